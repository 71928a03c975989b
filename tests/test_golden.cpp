// The golden-file helper that the format tests compare with: it must name the first
// difference it finds, never pass a missing file, and rewrite a file only when asked.

#include "support/golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestGolden : public QObject
{
    Q_OBJECT

private:
    // Holds one subdirectory per mismatch row, named by its data tag, so rows never see each
    // other's golden files.
    QTemporaryDir m_dir;

    // Returns the marker "(unreadable)" when the file cannot be opened, so an after value of
    // "(unreadable)" means the call left no file behind.
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Runs after each row, so the update variable set by one mismatch row does not carry into the
    // next.
    void cleanup() { qunsetenv("STRADEX_UPDATE_GOLDEN"); }

    void firstDifference_data()
    {
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QStringList>("shown"); // lines the report holds; none when equal
        QTest::newRow("equal") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n")
                               << QStringList();
        QTest::newRow("both empty") << QByteArray() << QByteArray() << QStringList();
        QTest::newRow("a changed byte")
            << QByteArray("<a>\r\n<b>x</b>\r\n<c/>\r\n")
            << QByteArray("<a>\r\n<b>y</b>\r\n<c/>\r\n")
            << QStringList{"line 2, column 4 (byte 8)", "line before: \"<a>\\r\\n\"",
                           "expected:    \"<b>x</b>\\r\\n\"", "actual:      \"<b>y</b>\\r\\n\"",
                           "expected 21 bytes, actual 21 bytes"};
        // The first three bytes agree, so the expected carriage return meets the actual line feed
        // at byte 3, column 4.
        QTest::newRow("line end LF for CR LF")
            << QByteArray("one\r\ntwo\r\n") << QByteArray("one\ntwo\n")
            << QStringList{"line 1, column 4 (byte 3)", "expected:    \"one\\r\\n\"",
                           "actual:      \"one\\n\""};
        // The actual text runs past the expected end at byte 4, so the expected side is reported
        // as the end of file.
        QTest::newRow("a line more")
            << QByteArray("a\nb\n") << QByteArray("a\nb\nc\n")
            << QStringList{"line 3, column 1 (byte 4)", "expected:    (end of file)",
                           "actual:      \"c\\n\""};
        // Here the actual text ends first, and its last line is shown without a line end.
        QTest::newRow("cut short") << QByteArray("a\nbc\n") << QByteArray("a\nb")
                                   << QStringList{"line 2, column 2 (byte 3)",
                                                  "expected:    \"bc\\n\"", "actual:      \"b\""};
        // The quote and "caf" take bytes 0 to 3, so the difference is at column 5. Bytes beyond
        // ASCII appear as lowercase hex escapes and quotes are escaped.
        QTest::newRow("bytes beyond ASCII and quotes")
            << QByteArray("\"caf\xC3\xA9\"") << QByteArray("\"cafe\"")
            << QStringList{"column 5", "expected:    \"\\\"caf\\xc3\\xa9\\\"\""};
        // The b replaces byte 300, which is column 301. The report shows only bytes 240 to 359,
        // with an ellipsis on each side of the cut line.
        const QByteArray longLine = QByteArray(500, 'a');
        QTest::newRow("long line shown around the difference")
            << longLine << QByteArray(longLine).replace(300, 1, "b")
            << QStringList{"column 301", "...\"" + QString(60, QLatin1Char('a')) + "b" +
                                             QString(59, QLatin1Char('a')) + "\"..."};
    }
    void firstDifference()
    {
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, actual);
        QFETCH(QStringList, shown);
        const QString report = Golden::firstDifference(expected, actual);
        // An empty report means equal input. Each expected line is checked only as a substring,
        // and a failure prints the whole report.
        QCOMPARE(report.isEmpty(), shown.isEmpty());
        for (const QString& part : std::as_const(shown))
            QVERIFY2(report.contains(part), qPrintable(report));
    }

    void mismatch_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("result"); // part of the result; empty for a match
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("match") << true << QByteArray("same\n") << QByteArray("same\n") << false
                               << "" << QByteArray("same\n");
        QTest::newRow("differs") << true << QByteArray("old\n") << QByteArray("new\n") << false
                                 << "first difference at line 1" << QByteArray("old\n");
        // A missing file fails with a hint and is not created. The next row shows that this holds
        // even for empty output.
        QTest::newRow("missing") << false << QByteArray() << QByteArray("new\n") << false
                                 << "is missing: run the test with STRADEX_UPDATE_GOLDEN=1"
                                 << QByteArray("(unreadable)");
        QTest::newRow("empty output, missing file")
            << false << QByteArray() << QByteArray() << false << "is missing"
            << QByteArray("(unreadable)");
        // With the update variable set, the call reports nothing and the file ends up holding the
        // actual output, whether it differed or was missing.
        QTest::newRow("differs, rewritten") << true << QByteArray("old\n") << QByteArray("new\n")
                                            << true << "" << QByteArray("new\n");
        QTest::newRow("missing, written")
            << false << QByteArray() << QByteArray("new\n") << true << "" << QByteArray("new\n");
    }
    void mismatch()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, actual);
        QFETCH(bool, update);
        QFETCH(QString, result);
        QFETCH(QByteArray, after);
        const QString path =
            m_dir.filePath(QStringLiteral("%1/golden.txt").arg(QTest::currentDataTag()));
        if (exists) {
            // The row's subdirectory does not exist yet, so it is made first. Missing rows skip
            // this, so the update row must get its file without the test making the directory.
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The QFile closes when the block ends, so the stored bytes are on disk before
            // mismatch reads them.
            f.write(stored);
        }
        if (update)
            qputenv("STRADEX_UPDATE_GOLDEN", "1");

        const QString found = Golden::mismatch(path, actual);
        if (result.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.contains(result) && found.contains(path), qPrintable(found));
        // Reading the file afterwards shows that a differing file stays untouched unless the
        // update variable was set.
        QCOMPARE(readAll(path), after);
    }

    void namesAreUnderTheTestData()
    {
        // The name is joined under the test data directory, which the STRADEX_TEST_DATA string
        // macro gives at build time.
        QCOMPARE(Golden::path(QStringLiteral("export/packet.xml")),
                 QStringLiteral(STRADEX_TEST_DATA "/export/packet.xml"));
        QVERIFY(Golden::read(QStringLiteral("export/packet.xml")).startsWith("<?xml"));
    }
};

QTEST_GUILESS_MAIN(TestGolden)
#include "test_golden.moc"
