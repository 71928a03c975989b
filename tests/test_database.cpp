// The connection's writing side, used by the tools that make station databases: values
// keep their storage class, and every failure says what failed.

#include "data/cursor.h"
#include "data/database.h"
#include "data/tablewriter.h"
#include "platform/stradexerror.h"

#include <QTemporaryDir>
#include <QTest>

class TestDatabase : public QObject
{
    Q_OBJECT

private:
    // Holds each test's database file; each test uses its own file name.
    QTemporaryDir m_dir;

    // Makes a new file with table t (a without a type, b NUMERIC) and a table whose name contains
    // a space. The Database goes out of scope before the path is returned, so callers open the
    // file with their own Database.
    QString freshFile(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        Database db;
        db.create(path);
        // One execute() call runs both statements; tableNames() later finds both tables.
        db.execute(QStringLiteral("CREATE TABLE t (a, b NUMERIC); CREATE TABLE \"two words\" (x)"));
        return path;
    }

private slots:
    void valuesKeepTheirStorageClass_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("null") << QVariant() << QVariant();
        // Integers come back as qlonglong whatever size they were written at; 1 shifted by 40
        // shows no truncation to 32 bits.
        QTest::newRow("int") << QVariant(7) << QVariant(qlonglong(7));
        QTest::newRow("large integer")
            << QVariant(qlonglong(1) << 40) << QVariant(qlonglong(1) << 40);
        QTest::newRow("double") << QVariant(40.6704) << QVariant(40.6704);
        QTest::newRow("text") << QVariant(QStringLiteral("Wâyne's \"A\" & B"))
                              << QVariant(QStringLiteral("Wâyne's \"A\" & B"));
        // Empty but non-null text stays text, distinct from the null row.
        QTest::newRow("empty text")
            << QVariant(QString(QLatin1String(""))) << QVariant(QString(QLatin1String("")));
        // Column a declares no type, so digits written as text stay text and keep their leading
        // zeros, unlike column b.
        QTest::newRow("digits as text")
            << QVariant(QStringLiteral("0012")) << QVariant(QStringLiteral("0012"));
    }
    void valuesKeepTheirStorageClass()
    {
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        Database db;
        db.open(freshFile(QStringLiteral("values.db")));
        // The writer takes a table name and a column count; as a temporary it is destroyed at the
        // end of this statement, before the read.
        TableWriter(db, QStringLiteral("t"), 2).append({written, QStringLiteral("12")});

        Cursor rows(db);
        rows.setSql(QStringLiteral("SELECT a, b FROM t"));
        rows.open();
        // The type is compared separately, since QVariant equality alone would accept 7 as int
        // against 7 as qlonglong.
        QCOMPARE(rows.value(0).typeId(), read.typeId());
        QCOMPARE(rows.value(0), read);
        // A text of digits in a NUMERIC column becomes a number, as the engine does.
        QCOMPARE(rows.value(1), QVariant(qlonglong(12)));
        rows.next();
        QVERIFY(rows.eof());
    }

    void parametersAreBoundWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("O'Hara \"x\"");
        // A NUL in the middle: the whole length of 3 must be bound, or the text would match the
        // row holding only its first character.
        QTest::newRow("NUL inside") << QString(QStringLiteral("a\0b").data(), 3);
        QTest::newRow("a statement's text") << QStringLiteral("x' or '1'='1");
    }
    void parametersAreBoundWhole()
    {
        QFETCH(QString, text);
        Database db;
        db.open(freshFile(QStringLiteral("parameters.db")));
        TableWriter rows(db, QStringLiteral("t"), 2);
        rows.append({text, 1});
        // Rows 2 and 3 are near misses, a one-character prefix and a plain value; only row 1 may
        // match.
        rows.append({text.left(1), 2});
        rows.append({QStringLiteral("x"), 3});

        Cursor query(db);
        // Bound as a parameter, text such as x' or '1'='1 is compared as a string and matches only
        // row 1.
        query.setSql(QStringLiteral("SELECT b FROM t WHERE a = ?"), {text});
        query.open();
        QCOMPARE(query.value(0), QVariant(qlonglong(1)));
        query.next();
        QVERIFY(query.eof());

        // A parameter the statement does not have is refused by the engine.
        query.setSql(QStringLiteral("SELECT b FROM t"), {text});
        QVERIFY_THROWS_EXCEPTION(StradexError, query.open());
        // After the refused open the cursor is left closed.
        QVERIFY(!query.isOpen());
    }

    void tableNamesAreTheFilesTables()
    {
        Database db;
        db.open(freshFile(QStringLiteral("names.db")));
        // The names come back unquoted, t before "two words".
        QCOMPARE(db.tableNames(), QStringList({"t", "two words"}));
    }

    void failuresNameWhatFailed()
    {
        Database db;
        db.open(freshFile(QStringLiteral("failures.db")));
        // Runs the action and returns the StradexError message, or "no error" if nothing was
        // thrown.
        auto message = [](auto&& action) {
            try {
                action();
            } catch (const StradexError& e) {
                return e.message();
            }
            return QStringLiteral("no error");
        };
        // The engine's message is passed on with the failing statement appended after " in: ".
        QCOMPARE(message([&] { db.execute(QStringLiteral("CREATE TABLE t (a)")); }),
                 QStringLiteral("table t already exists in: CREATE TABLE t (a)"));
        // Constructing a writer for a missing table fails at once, before any row is appended.
        QCOMPARE(message([&] { TableWriter(db, QStringLiteral("none"), 1); }),
                 QStringLiteral("no such table: none"));
        // A row whose number of values differs from the column count is refused with both counts.
        QCOMPARE(message([&] { TableWriter(db, QStringLiteral("t"), 2).append({1}); }),
                 QStringLiteral("A row of 1 values for a table of 2 columns"));
        db.execute(QStringLiteral("CREATE TABLE k (a PRIMARY KEY)"));
        TableWriter keyed(db, QStringLiteral("k"), 1);
        keyed.append({1});
        QCOMPARE(message([&] { keyed.append({1}); }),
                 QStringLiteral("UNIQUE constraint failed: k.a"));
        // After the duplicate key is refused the same writer takes the next distinct key; t, "two
        // words" and k make 3 tables.
        keyed.append({2}); // the writer goes on after a refused row
        QCOMPARE(db.tableNames().size(), 3);

        // A Database that was never opened: creating a file in a missing directory fails with a
        // message that names the station database, and execute() reports that it is not open.
        Database none;
        QVERIFY(message([&] {
                    none.create(m_dir.filePath(QStringLiteral("no/such/dir.db")));
                }).startsWith(QStringLiteral("Cannot open the station database")));
        QCOMPARE(message([&] { none.execute(QStringLiteral("SELECT 1")); }),
                 QStringLiteral("The station database is not open"));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
