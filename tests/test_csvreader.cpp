// Reading count tables as CSV: the forms agencies' exports take, read through buffers of
// every size, and the malformed text that must stop a build with file and line.

#include "csvreader.h"
#include "platform/stradexerror.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCsvReader : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves the whole test object; write() reuses the same t.csv each
    // time.
    QTemporaryDir m_dir;

    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("t.csv"));
        QFile f(path);
        // Truncate discards the previous row's fixture; a short write stops the run, since the
        // test data would be wrong.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return path;
    }

    // Every record as "LINE:field|field|...".
    QStringList read(const QString& path, qsizetype buffer)
    {
        // The second argument is the reader's buffer size in bytes.
        CsvReader csv(path, buffer);
        QStringList out;
        while (csv.next()) {
            QStringList fields;
            for (qsizetype i = 0; i < csv.fieldCount(); ++i)
                fields << QString::fromUtf8(csv.field(i).data(), qsizetype(csv.field(i).size()));
            // line() is the line where the record starts: after a quoted value that spans two
            // lines, the next record is numbered 4.
            out << QString::number(csv.line()) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    void records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("plain, LF") << QByteArray("a,b\n1,2\n") << QStringList{"1:a|b", "2:1|2"};
        QTest::newRow("CR LF, no line end at the end")
            << QByteArray("a,b\r\n1,2") << QStringList{"1:a|b", "2:1|2"};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "a,b\n1,2\n")
                                         << QStringList{"1:a|b", "2:1|2"};
        // With only semicolons on the header line, the semicolon is the separator and the comma in
        // 1,5 is data.
        QTest::newRow("semicolons, commas in values")
            << QByteArray("a;b\n1,5;2\n") << QStringList{"1:a|b", "2:1,5|2"};
        QTest::newRow("semicolons after blank lines")
            << QByteArray("\r\n\na;b\n1,5;2\n") << QStringList{"3:a|b", "4:1,5|2"};
        // One comma and one semicolon: on equal counts the comma is chosen and the semicolon stays
        // in the value.
        QTest::newRow("comma wins a tie") << QByteArray("a,b;c\n") << QStringList{"1:a|b;c"};
        QTest::newRow("quoted separator and doubled quotes")
            << QByteArray("a,b\n\"x,y\",\"say \"\"hi\"\"\"\n")
            << QStringList{"1:a|b", "2:x,y|say \"hi\""};
        QTest::newRow("line break in quotes counts lines")
            << QByteArray("a,b\n\"one\ntwo\",2\n3,4\n")
            << QStringList{"1:a|b", "2:one\ntwo|2", "4:3|4"};
        // CR LF inside quotes counts as one line break and is kept in the value unchanged.
        QTest::newRow("CR LF line break in quotes counts one line")
            << QByteArray("a,b\r\n\"one\r\ntwo\",2\r\n3,4\r\n")
            << QStringList{"1:a|b", "2:one\r\ntwo|2", "4:3|4"};
        QTest::newRow("CR line ends, and a CR line break in quotes")
            << QByteArray("a,b\r\"one\rtwo\",2\r3,4\r")
            << QStringList{"1:a|b", "2:one\rtwo|2", "4:3|4"};
        // Blank lines, LF or CR LF, give no record, including the one at the end, yet still
        // advance the line count.
        QTest::newRow("blank lines skipped, counted")
            << QByteArray("a,b\n\n\r\n1,2\n\n") << QStringList{"1:a|b", "4:1|2"};
        // Values are not trimmed, and empty fields between separators are kept.
        QTest::newRow("empty values, blanks kept")
            << QByteArray("a,b,c\n, x ,\n") << QStringList{"1:a|b|c", "2:| x |"};
        // A quote in the middle of an unquoted value is plain text.
        QTest::newRow("quote inside an unquoted value")
            << QByteArray("a\nO\"Neil\n") << QStringList{"1:a", "2:O\"Neil"};
        QTest::newRow("UTF-8 text") << QByteArray("a\nK\xC3\xB6ln \xE2\x82\xAC\n")
                                    << QStringList{"1:a", QStringLiteral("2:K\u00f6ln \u20ac")};
    }
    void records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, records);
        const QString path = write(bytes);
        // Buffers of a few bytes make every record, quote and line end cross a boundary.
        for (qsizetype buffer : {4, 5, 7, 1 << 20})
            QCOMPARE(read(path, buffer), records);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("unclosed quote")
            << QByteArray("a,b\n1,2\n3,\"four\n5,6\n") << "line 3: the quote opened on this line";
        QTest::newRow("text after a closing quote")
            << QByteArray("a,b\n\"1\"x,2\n") << "line 2: text after the closing quote";
        QTest::newRow("not UTF-8")
            << QByteArray("a,b\n1,2\n3,\xFF\n") << "line 3: bytes that are not";
        // The message gives the value's number, counting from 1, and the valid text before the
        // first bad byte, here "Caf".
        QTest::newRow("Windows-1252")
            << QByteArray("a,b\n1,\"Caf\xE9, au lait\"\n")
            << "line 2: bytes that are not UTF-8 (the first in value 2 after \"Caf\"; save the "
               "file as UTF-8)";
        // When the bad byte opens the value, there is no preceding text, so the message says "at
        // the start of value 2".
        QTest::newRow("Windows-1252 at the start of a value")
            << QByteArray("a,b\n1,2\n3,\x80 5\n")
            << "line 3: bytes that are not UTF-8 (the first at the start of value 2; save the file "
               "as UTF-8)";
        // The literal holds zero bytes, so its length, 10, is given explicitly; a UTF-16
        // byte-order mark gets its own explanation in the message.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE"
                                              "a\0,\0b\0\n\0",
                                              10)
                                << "line 1: bytes that are not UTF-8 (the file is UTF-16; save "
                                   "it as UTF-8)";
        QTest::newRow("UTF-16, big-endian")
            << QByteArray("\xFE\xFF\0a\0,\0b", 8)
            << "line 1: bytes that are not UTF-8 (the file is UTF-16; save it as UTF-8)";
        // Overlong forms, characters cut off by the end of the file and encoded surrogates all
        // fail as not UTF-8; these rows check only the message's beginning.
        QTest::newRow("overlong form")
            << QByteArray("a\n\xC0\xAF\n") << "line 2: bytes that are not";
        QTest::newRow("cut character") << QByteArray("a\n\xE2\x82") << "line 2: bytes that are not";
        QTest::newRow("surrogate")
            << QByteArray("a\n\xED\xA0\x80\n") << "line 2: bytes that are not";
    }
    void malformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = write(bytes);
        // A small and a large buffer must give the same message, each starting with the file's
        // path and ", line".
        for (qsizetype buffer : {4, 1 << 20}) {
            try {
                read(path, buffer);
                QFAIL("read without an error");
            } catch (const StradexError& e) {
                QVERIFY2(e.message().startsWith(path + QStringLiteral(", line")),
                         qPrintable(e.message()));
                QVERIFY2(e.message().contains(error), qPrintable(e.message()));
            }
        }
    }

    // The buffer grows for a long record, up to a limit: an unclosed quote in a large file
    // stops there instead of taking the whole file into memory.
    void recordLongerThanTheBuffer()
    {
        // A 100000-byte value read through a 16-byte buffer: the buffer must grow to hold the
        // whole record.
        const QByteArray value(100000, 'x');
        const QStringList expected{QStringLiteral("1:a"), QStringLiteral("2:") + value};
        QCOMPARE(read(write("a\n" + value + "\n"), 16), expected);

        QByteArray endless = "a\n\"";
        endless.append(QByteArray(CsvReader::MaxRecordBytes + 10, 'y'));
        const QString path = write(endless);
        try {
            read(path, 1 << 20);
            QFAIL("read without an error");
        } catch (const StradexError& e) {
            QVERIFY2(e.message().contains(QLatin1String("line 2: a record longer than")),
                     qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestCsvReader)
#include "test_csvreader.moc"
