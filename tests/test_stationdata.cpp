/*
 * Exercises the station data layer against SQLite fixture files built in a temporary folder.
 * StationData opens a file, composes area and filter statements through its QueryComposer for the
 * current table, and runs them into a ResultSet. It also answers lookups such as table catalogs,
 * distinct values and photo checks. Cursor walks a statement row by row, and ResultSetModel shows
 * the result set to a grid. Large results arrive in two parts: a first batch when runQuery
 * returns, then the rest appended while events are processed, ending in one queryRan or one
 * queryFailed. Errors surface as StradexError exceptions carrying SQLite's message.
 */
#include "data/cursor.h"
#include "data/database.h"
#include "data/resultsetmodel.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "platform/stradexerror.h"
#include "support/fixturedb.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

// Registers the two enum types so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(FieldType)
Q_DECLARE_METATYPE(AreaKind)

using namespace FixtureDb;

class TestStationData : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_stations; // a small "all data" table
    QString m_years;    // two years' tables that differ in stations, values and photos

    // Every fixture file lives in the temporary folder and is removed with the test object.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A file with one table "n" of the numbers 1..count in column i.
    QString numbersFile(int count)
    {
        // Files are named by their count, so a later test asking for the same count reuses the
        // existing file. For count 3, the recursive query yields i = 1, 2 and 3, stopping once i
        // reaches 3.
        const QString file = path(QStringLiteral("numbers-%1.db").arg(count));
        if (!QFile::exists(file))
            create(file, {QStringLiteral("CREATE TABLE n (i INTEGER)"),
                          QStringLiteral("INSERT INTO n WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL "
                                         "SELECT i + 1 FROM c WHERE i < %1) SELECT i FROM c")
                              .arg(count)});
        return file;
    }

private slots:
    // m_stations holds five stations in three counties. 2-2-202 then gets a NULL SRI and a
    // whole-number mile post of 31, which the grid test reads.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_stations = path(QStringLiteral("stations.db"));
        const QString t = QStringLiteral("all data");
        create(
            m_stations,
            {QStringLiteral("CREATE TABLE \"all data\" ") +
                 stationColumns().replace(QStringLiteral(" PRIMARY KEY"), QString()),
             station(t, QStringLiteral("1-1-101"), QStringLiteral("O'Hara"),
                     QStringLiteral("Ship's Landing"), 500, QStringLiteral("'1-1-101a-08'")),
             station(t, QStringLiteral("1-1-102"), QStringLiteral("O'Hara"), QStringLiteral("Town"),
                     70000),
             station(t, QStringLiteral("2-2-201"), QStringLiteral("Bramton"),
                     QStringLiteral("Town"), 1200),
             station(t, QStringLiteral("2-2-202"), QStringLiteral("Bramton"),
                     QStringLiteral("Eastham"), 30000),
             station(t, QStringLiteral("3-3-301"), QStringLiteral("Calder"),
                     QStringLiteral("Glenmont"), 65000),
             QStringLiteral(
                 "UPDATE \"all data\" SET SI_SRI=NULL, SI_MP=31 WHERE SI_STATION_NUM='2-2-202'")});

        // m_years: 2008 holds four stations and 2007 three. 4-4-401 is only in 2007, and 1-1-102
        // and 2-2-201 are only in 2008. 1-1-101 has image names in 2008 and an empty string in
        // 2007; 3-3-301 has names only in 2007; 1-1-102 has a NULL SRI in 2008.
        m_years = path(QStringLiteral("years.db"));
        const QString y8 = QStringLiteral("aadt 2008");
        const QString y7 = QStringLiteral("aadt 2007");
        create(m_years, {QStringLiteral("CREATE TABLE \"aadt 2008\" ") + stationColumns(),
                         QStringLiteral("CREATE TABLE \"aadt 2007\" ") + stationColumns(),
                         station(y8, "1-1-101", "O'Hara", "Ship's Landing", 500, "'1-1-101a-08'"),
                         station(y8, "1-1-102", "O'Hara", "Town", 70000),
                         station(y8, "2-2-201", "Bramton", "Town", 1200),
                         station(y8, "3-3-301", "Calder", "Glenmont", 65000),
                         QStringLiteral(
                             "UPDATE \"aadt 2008\" SET SI_SRI=NULL WHERE SI_STATION_NUM='1-1-102'"),
                         station(y7, "1-1-101", "O'Hara", "Ship's Landing", 480, "''"),
                         station(y7, "3-3-301", "Calder", "Glenmont", 64000, "'3-3-301a-07'"),
                         station(y7, "4-4-401", "Dunmore", "Eastham", 900)});
    }

    void tableCatalogListsEveryTableUpperCasedDescending()
    {
        const QString file = path(QStringLiteral("catalog.db"));
        QStringList statements;
        // The view and the index must not appear in the catalog; only tables are listed.
        for (const char* name : {"aadt 2007", "aadt 2008", "all data", "zeta", "Beta", "_x"})
            statements << QStringLiteral("CREATE TABLE \"%1\" %2")
                              .arg(QLatin1String(name), stationColumns());
        statements << QStringLiteral("CREATE VIEW v AS SELECT 1")
                   << QStringLiteral("CREATE INDEX ix ON zeta(AADT)");
        create(file, statements);
        StationData data;
        data.open(file);
        // The expected order matches the stored names compared byte by byte, descending, and then
        // upper-cased. "_x" (underscore 0x5F) therefore ranks above "Beta" (B is 0x42). Compared
        // after upper-casing, "_X" would instead rank above "ZETA".
        QCOMPARE(data.tableCatalog(),
                 QStringList({"ZETA", "ALL DATA", "AADT 2008", "AADT 2007", "_X", "BETA"}));
        // Reading the catalog leaves the lookup query open and at its end.
        QVERIFY(data.lookupQuery().isOpen());
        QVERIFY(data.lookupQuery().eof());
    }

    // Declared types map by SQLite's affinity rules: a name containing INT gives Integer; CHAR,
    // CLOB or TEXT gives Text; BLOB gives Blob; REAL, FLOA or DOUB gives Float. Any other name,
    // such as NUMERIC or DATE, has numeric affinity and is expected as Float. Expression columns
    // have no declared type, so the first row's value decides, and NULL falls to Text.
    void fieldTypesFollowAffinity_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<FieldType>("type");
        QTest::newRow("INTEGER") << "a_integer" << FieldType::Integer;
        QTest::newRow("BIGINT") << "a_bigint" << FieldType::Integer;
        QTest::newRow("VARCHAR(10)") << "a_varchar" << FieldType::Text;
        QTest::newRow("CLOB") << "a_clob" << FieldType::Text;
        QTest::newRow("TEXT") << "a_text" << FieldType::Text;
        QTest::newRow("BLOB") << "a_blob" << FieldType::Blob;
        QTest::newRow("REAL") << "a_real" << FieldType::Float;
        QTest::newRow("FLOAT") << "a_float" << FieldType::Float;
        QTest::newRow("DOUBLE") << "a_double" << FieldType::Float;
        QTest::newRow("NUMERIC") << "a_numeric" << FieldType::Float;
        QTest::newRow("DATE") << "a_date" << FieldType::Float;
        QTest::newRow("expression, integer value") << "e_int" << FieldType::Integer;
        QTest::newRow("expression, real value") << "e_real" << FieldType::Float;
        QTest::newRow("expression, text value") << "e_text" << FieldType::Text;
        QTest::newRow("expression, NULL value") << "e_null" << FieldType::Text;
    }
    void fieldTypesFollowAffinity()
    {
        QFETCH(QString, column);
        QFETCH(FieldType, type);
        const QString file = path(QStringLiteral("types.db"));
        // The file is built on the first data row only; later rows reuse it.
        if (!QFile::exists(file))
            create(
                file,
                {QStringLiteral(
                     "CREATE TABLE t (a_integer INTEGER, a_bigint BIGINT, a_varchar VARCHAR(10), "
                     "a_clob CLOB, a_text TEXT, a_blob BLOB, a_real REAL, a_float FLOAT, "
                     "a_double DOUBLE, a_numeric NUMERIC, a_date DATE)"),
                 QStringLiteral(
                     "INSERT INTO t VALUES (1, 2, 'v', 'c', 't', x'00', 1.5, 2.5, 3.5, 4, 5)")});
        StationData data;
        data.open(file);
        data.runQuery(QStringLiteral(
            "SELECT *, 1 AS e_int, 1.5 AS e_real, 'x' AS e_text, NULL AS e_null FROM t"));
        const ResultSet& rs = data.resultSet();
        const int i = rs.fieldIndex(column);
        QVERIFY(i >= 0);
        QCOMPARE(rs.field(i).type, type);
        // Text fields report a size of 255, the same limit textValuesKeepAtMost255Characters
        // checks; every other type reports 0.
        QCOMPARE(rs.field(i).size, type == FieldType::Text ? 255 : 0);
    }

    void expressionWithoutRowsIsText()
    {
        StationData data;
        data.open(m_stations);
        // WHERE 0 returns no rows, so the expression column has no value to be typed by and falls
        // to Text.
        data.runQuery(QStringLiteral("SELECT 1 AS n FROM \"all data\" WHERE 0"));
        QCOMPARE(data.resultSet().recordCount(), 0);
        QCOMPARE(data.resultSet().field(0).type, FieldType::Text);
    }

    // A walk over a cursor reads every value of the current row in place, converted as
    // SQLite converts it; opening the cursor again runs the statement anew.
    void cursorReadsTheCurrentRowInPlace_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("null");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<QByteArray>("utf8");
        // Expected reads follow SQLite's conversions. "-2.5" read as an integer truncates toward
        // zero to -2. '12.5 km' yields its leading number, 12 and 12.5. Text without a leading
        // number reads as 0. The largest integer read as a double becomes 2^63. The zero-byte row
        // expects three bytes, so the read uses the stored length rather than stopping at the NUL.
        QTest::newRow("NULL") << "NULL" << true << qint64(0) << 0.0 << QByteArray();
        QTest::newRow("integer") << "42" << false << qint64(42) << 42.0 << QByteArray("42");
        QTest::newRow("largest integer")
            << "9223372036854775807" << false << qint64(9223372036854775807)
            << 9223372036854775807.0 << QByteArray("9223372036854775807");
        QTest::newRow("real") << "-2.5" << false << qint64(-2) << -2.5 << QByteArray("-2.5");
        QTest::newRow("text") << "'Café Ωmega'" << false << qint64(0) << 0.0
                              << QByteArray("Café Ωmega");
        QTest::newRow("text with a leading number")
            << "'12.5 km'" << false << qint64(12) << 12.5 << QByteArray("12.5 km");
        QTest::newRow("empty text") << "''" << false << qint64(0) << 0.0 << QByteArray();
        QTest::newRow("zero byte inside")
            << "CAST(x'610062' AS TEXT)" << false << qint64(0) << 0.0 << QByteArray("a\0b", 3);
    }
    void cursorReadsTheCurrentRowInPlace()
    {
        QFETCH(QString, value);
        StationData data;
        data.open(m_stations);
        Cursor query(data.database());
        // The second row checks that next() replaces the values read in place. The loop opens the
        // same cursor twice, so the statement must restart from its first row rather than stay at
        // its end.
        query.setSql(QStringLiteral("SELECT %1 AS v UNION ALL SELECT 'second'").arg(value));
        for (int run = 0; run < 2; ++run) {
            query.open();
            QVERIFY(!query.eof());
            QTEST(query.isNull(0), "null");
            QTEST(query.integer(0), "integer");
            QTEST(query.real(0), "real");
            QTEST(query.utf8(0).toByteArray(), "utf8");
            query.next();
            QCOMPARE(query.utf8(0), QByteArrayView("second"));
            query.next();
            QVERIFY(query.eof());
        }
        query.close();
        // After close there is no row, and the read gives an empty value, not the last row's text.
        QVERIFY(query.utf8(0).isEmpty());
    }

    void textValuesKeepAtMost255Characters_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        const QString a255(255, QLatin1Char('a'));
        QTest::newRow("exactly 255") << a255 << a255;
        QTest::newRow("300 cut to 255")
            << QString(300, QLatin1Char('b')) << QString(255, QLatin1Char('b'));
        QTest::newRow("blanks kept") << "  MAIN ST "
                                     << "  MAIN ST ";
        // The cut counts UTF-16 characters, not UTF-8 bytes. 200 "é" take 400 bytes in UTF-8 but
        // count as 200, leaving room for 55 of the 100 "x".
        QTest::newRow("non-ASCII counted in characters")
            << QString(200, QChar(0x00E9)) + QString(100, QLatin1Char('x'))
            << QString(200, QChar(0x00E9)) + QString(55, QLatin1Char('x'));
        // The emoji takes two UTF-16 units, at positions 255 and 256. Cutting at 255 would split
        // the pair, so both units are dropped and 254 characters remain.
        QTest::newRow("surrogate pair not cut in two")
            << QString(254, QLatin1Char('c')) + QStringLiteral("\U0001F697")
            << QString(254, QLatin1Char('c'));
    }
    void textValuesKeepAtMost255Characters()
    {
        QFETCH(QString, stored);
        const QString file = path(QStringLiteral("long.db"));
        create(file,
               {QStringLiteral("CREATE TABLE t (v TEXT)"),
                QStringLiteral("INSERT INTO t VALUES (?)")
                    .replace(QLatin1Char('?'), QLatin1Char('\'') + stored + QLatin1Char('\''))});
        StationData data;
        data.open(file);
        data.runQuery(QStringLiteral("SELECT v FROM t"));
        QTEST(data.resultSet().text(0, 0), "read");
        // The lookup query keeps the full length.
        QCOMPARE(data.lookupColumn(QStringLiteral("SELECT v FROM t")), QStringList{stored});
    }

    void stationValuesReadAsTheGridShowsThem()
    {
        StationData data;
        data.open(m_stations);
        data.runQuery(data.composer().composeArea(QStringLiteral("ALL DATA"), AreaKind::County,
                                                  QStringLiteral("Bramton"), {}));
        const ResultSet& rs = data.resultSet();
        QCOMPARE(rs.fieldCount(), StationField::Count);
        // Both Bramton rows come back in an order the test does not fix, so the row is picked by
        // station number.
        const int row = rs.text(0, 0) == QLatin1String("2-2-202") ? 0 : 1;
        using namespace StationField;
        // NULL cells report as null and read as empty text.
        QVERIFY(rs.isNull(row, column(Sri)));
        QCOMPARE(rs.text(row, column(Sri)), QString());
        QVERIFY(rs.isNull(row, column(Images)));
        QCOMPARE(rs.text(row, column(Images)), QString());
        // The whole-number mile post reads "31", with no decimal part, beside the other row's
        // 31.28.
        QCOMPARE(rs.text(row, column(MilePost)), QStringLiteral("31"));
        QCOMPARE(rs.text(1 - row, column(MilePost)), QStringLiteral("31.28"));
        QCOMPARE(rs.text(row, column(Latitude)), QStringLiteral("40.6704"));
        QCOMPARE(rs.text(row, column(Longitude)), QStringLiteral("-74.6438"));
        QCOMPARE(rs.integer(row, column(Aadt)), 30000);
        QCOMPARE(rs.field(column(Aadt)).type, FieldType::Integer);
        QCOMPARE(rs.field(column(MilePost)).type, FieldType::Float);
        QCOMPARE(rs.text(row, column(Location)), QStringLiteral("BET OAK RD & ELM ST"));
    }

    // The area statement, the filter's value list and the photo test read the table
    // that the table choice set.
    void distinctValuesFollowTableAndArea_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<AreaKind>("kind");
        QTest::addColumn<QString>("county");
        QTest::addColumn<QString>("municipality");
        QTest::addColumn<int>("stations");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("values");
        // Values are expected in the order their rows were inserted, not sorted: O'Hara, Bramton,
        // Calder for 2008 and O'Hara, Calder, Dunmore for 2007.
        QTest::newRow("all counties")
            << "AADT 2008" << AreaKind::AllCounties << QString() << QString() << 4 << "county_descr"
            << QStringList({"O'Hara", "Bramton", "Calder"});
        QTest::newRow("a county") << "AADT 2008" << AreaKind::County << "O'Hara" << QString() << 2
                                  << "municipality_descr"
                                  << QStringList({"Ship's Landing", "Town"});
        QTest::newRow("a municipality") << "AADT 2008" << AreaKind::Municipality << "O'Hara"
                                        << "Town" << 1 << "aadt" << QStringList({"70000"});
        // The NULL SRI of 1-1-102 comes back as a null QString next to the other O'Hara station's
        // value.
        QTest::newRow("NULL among the values")
            << "AADT 2008" << AreaKind::County << "O'Hara" << QString() << 2 << "si_sri"
            << QStringList({"00000202__", QString()});
        QTest::newRow("other table, all counties")
            << "AADT 2007" << AreaKind::AllCounties << QString() << QString() << 3 << "county_descr"
            << QStringList({"O'Hara", "Calder", "Dunmore"});
        QTest::newRow("other table, a county")
            << "AADT 2007" << AreaKind::County << "Calder" << QString() << 1 << "aadt"
            << QStringList({"64000"});
        // Bramton has no station in 2007, so the area has no rows and no values.
        QTest::newRow("area without stations in the table")
            << "AADT 2007" << AreaKind::County << "Bramton" << QString() << 0 << "aadt"
            << QStringList();
    }
    void distinctValuesFollowTableAndArea()
    {
        QFETCH(QString, table);
        QFETCH(AreaKind, kind);
        QFETCH(QString, county);
        QFETCH(QString, municipality);
        QFETCH(QString, column);
        StationData data;
        data.open(m_years);
        data.setCurrentTable(table);
        QCOMPARE(data.currentTable(), table);
        const QString statement = data.composeArea(kind, county, municipality);
        // The area statement StationData builds must be the same text the composer builds for the
        // current table.
        QCOMPARE(statement,
                 QueryComposer().composeArea(table, kind, county, municipality)); // same text
        QTEST(data.runQuery(statement), "stations");
        QTEST(data.distinctValues(column), "values");
        // A distinct-values read closes the lookup query when it finishes.
        QVERIFY(!data.lookupQuery().isOpen());
    }

    void hasPhotosReadsTheCurrentTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("station");
        QTest::addColumn<bool>("photos");
        QTest::newRow("names") << "AADT 2008"
                               << "1-1-101" << true;
        QTest::newRow("NULL names") << "AADT 2008"
                                    << "1-1-102" << false;
        QTest::newRow("names in the other table only") << "AADT 2008"
                                                       << "3-3-301" << false;
        QTest::newRow("other table, names") << "AADT 2007"
                                            << "3-3-301" << true;
        QTest::newRow("other table, empty names") << "AADT 2007"
                                                  << "1-1-101" << false;
        QTest::newRow("station not in the table") << "AADT 2007"
                                                  << "2-2-201" << false;
        // A number containing quotes matches no row, because the quote stays part of the value
        // instead of ending the literal.
        QTest::newRow("quotes in the number") << "AADT 2008"
                                              << "x' or '1'='1" << false;
    }
    void hasPhotosReadsTheCurrentTable()
    {
        QFETCH(QString, table);
        QFETCH(QString, station);
        StationData data;
        data.open(m_years);
        data.setCurrentTable(table);
        QTEST(data.hasPhotos(station), "photos");
    }

    // A change of table reaches the next call at once, without a new area; the area
    // clause stays the composer's.
    void tableIsReadAtEveryCall()
    {
        StationData data;
        data.open(m_years);
        // A freshly opened file has no current table.
        QCOMPARE(data.currentTable(), QString());
        data.setCurrentTable(QStringLiteral("AADT 2008"));
        QCOMPARE(data.runQuery(data.composeArea(AreaKind::County, QStringLiteral("Calder"), {})),
                 1);
        QCOMPARE(data.distinctValues(QStringLiteral("aadt")), QStringList{"65000"});
        QVERIFY(data.hasPhotos(QStringLiteral("1-1-101")));

        data.setCurrentTable(QStringLiteral("AADT 2007"));
        QCOMPARE(data.distinctValues(QStringLiteral("aadt")), QStringList{"64000"});
        QVERIFY(!data.hasPhotos(QStringLiteral("1-1-101")));
        QVERIFY(data.hasPhotos(QStringLiteral("3-3-301")));
        // After the switch, the composer's stored statement still names 2008, while distinctValues
        // and hasPhotos already read 2007. Only a new composeArea updates the stored statement.
        QVERIFY(data.composer().currentQuery().contains(QStringLiteral("FROM \"AADT 2008\"")));
        QCOMPARE(data.runQuery(data.composeArea(AreaKind::AllCounties, {}, {})), 3);
        QVERIFY(data.composer().currentQuery().contains(QStringLiteral("FROM \"AADT 2007\"")));

        // Returns true only when the call throws a StradexError with SQLite's message for the
        // missing table, which keeps the name exactly as it was set. A call that returns normally
        // counts as false, and other exceptions pass through.
        const auto failsOnTheTable = [](const std::function<void()>& call) {
            try {
                call();
            } catch (const StradexError& e) {
                return e.message().contains(QLatin1String("no such table: NO SUCH TABLE"));
            }
            return false;
        };
        data.setCurrentTable(QStringLiteral("NO SUCH TABLE"));
        QVERIFY(failsOnTheTable([&] { data.distinctValues(QStringLiteral("aadt")); }));
        QVERIFY(failsOnTheTable([&] { data.hasPhotos(QStringLiteral("3-3-301")); }));
    }

    void queriesWithQuotesAreSafe()
    {
        StationData data;
        data.open(m_stations);
        QueryComposer& c = data.composer();
        QCOMPARE(data.runQuery(c.composeArea(QStringLiteral("ALL DATA"), AreaKind::County,
                                             QStringLiteral("O'Hara"), {})),
                 2);
        QCOMPARE(data.runQuery(c.composeArea(QStringLiteral("ALL DATA"), AreaKind::Municipality,
                                             QStringLiteral("O'Hara"),
                                             QStringLiteral("Ship's Landing"))),
                 1);
        QCOMPARE(data.lookupColumn(QueryComposer::municipalitiesStatement(
                     QStringLiteral("ALL DATA"), QStringLiteral("O'Hara"))),
                 QStringList({"Ship's Landing", "Town"}));

        // composeArea is called only to set the area that composeFilter builds on; its statement
        // is not run.
        c.composeArea(QStringLiteral("ALL DATA"), AreaKind::AllCounties, {}, {});
        // "x' or '1'='1" is compared as a single county value, so the filter finds 0 rows rather
        // than all five.
        QCOMPARE(
            data.runQuery(c.composeFilter(AreaKind::AllCounties, QStringLiteral("County"),
                                          QStringLiteral("="), QStringLiteral("x' or '1'='1"))),
            0);
        // With "like", "'s L" is found only in "Ship's Landing".
        QCOMPARE(
            data.runQuery(c.composeFilter(AreaKind::AllCounties, QStringLiteral("Municipality"),
                                          QStringLiteral("like"), QStringLiteral("'s L"))),
            1);
    }

    // A NUL character in a name read from the table: the name is shown whole, and its
    // area, its municipalities, its filtered stations and its photos are found. A filter
    // value with one is refused before any statement is made.
    void namesWithANulCharacter()
    {
        const QString file = path(QStringLiteral("nul.db"));
        QFile::remove(file);
        QVERIFY(QFile::copy(m_stations, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The Database is scoped to its own block so that it is closed before StationData
            // opens the same file.
            Database db;
            db.open(file);
            // char(0) puts a NUL inside the county, the municipality and the station number of
            // 3-3-301, which also gets image names so hasPhotos can find it.
            db.execute(QStringLiteral(
                "UPDATE \"all data\" SET county_descr = 'Cal' || char(0) || 'der', "
                "municipality_descr = 'Glen' || char(0) || 'mont', si_station_num = '3-3' || "
                "char(0) || '-301', imagenames = '3-3-301a-08' WHERE si_station_num = '3-3-301'"));
        }
        const QString county = QStringLiteral("Cal") + QChar(0) + QStringLiteral("der");
        const QString town = QStringLiteral("Glen") + QChar(0) + QStringLiteral("mont");
        StationData data;
        data.open(file);
        QueryComposer& c = data.composer();
        const QString table = QStringLiteral("ALL DATA");
        data.setCurrentTable(table);
        QVERIFY(data.lookupColumn(QueryComposer::countiesStatement(table)).contains(county));
        QCOMPARE(data.lookupColumn(QueryComposer::municipalitiesStatement(table, county)),
                 QStringList{town});
        QCOMPARE(data.runQuery(c.composeArea(table, AreaKind::County, county, {})), 1);
        QCOMPARE(data.runQuery(c.composeFilter(AreaKind::County, QStringLiteral("AADT"),
                                               QStringLiteral(">="), QStringLiteral("0"))),
                 1);
        QCOMPARE(data.runQuery(c.composeArea(table, AreaKind::Municipality, county, town)), 1);
        const QString station = data.resultSet().text(0, 0);
        // The station number must be read whole: "3-3", the NUL and "-301" make 3 + 1 + 4 = 8
        // characters.
        QCOMPARE(station.size(), 8);
        QVERIFY(data.hasPhotos(station));
        // "3-3", the part before the NUL, must not match, so the photo check compares the full
        // value.
        QVERIFY(!data.hasPhotos(QStringLiteral("3-3")));

        QVERIFY(QueryComposer::searchable(QStringLiteral("Bramton")));
        QVERIFY(QueryComposer::searchable(QString()));
        // Empty text passes; only the name with a NUL is refused.
        QVERIFY(!QueryComposer::searchable(county));
    }

    void runnerOrdersAndFilters()
    {
        StationData data;
        data.open(m_stations);
        // queryRan carries the number of records found as its first argument.
        QSignalSpy ran(&data, &StationData::queryRan);
        QueryComposer& c = data.composer();
        QCOMPARE(
            data.runQuery(c.composeArea(QStringLiteral("ALL DATA"), AreaKind::AllCounties, {}, {})),
            5);
        QCOMPARE(ran.takeFirst().at(0).toInt(), 5);
        // rs refers to the same object across later runQuery calls, so each read below sees the
        // newest result.
        const ResultSet& rs = data.resultSet();
        QStringList counties;
        for (int r = 0; r < rs.recordCount(); ++r)
            counties << rs.text(r, StationField::column(StationField::County));
        // Rows come back ordered by county.
        QCOMPARE(counties, QStringList({"Bramton", "Bramton", "Calder", "O'Hara", "O'Hara"}));

        // A numeric filter compares numbers although the value is quoted.
        QCOMPARE(data.runQuery(c.composeFilter(AreaKind::AllCounties, QStringLiteral("AADT"),
                                               QStringLiteral(">="), QStringLiteral("50000"))),
                 2);
        // Only 65000 and 70000 pass. In county order, Calder's 3-3-301 comes before O'Hara's
        // 1-1-102, and the AADT title sort then puts the 70000 row first.
        QCOMPARE(rs.text(0, 0), QStringLiteral("3-3-301"));
        QCOMPARE(rs.text(1, 0), QStringLiteral("1-1-102"));
        QCOMPARE(data.runQuery(c.composeTitleSort(QStringLiteral("AADT"))), 2);
        QCOMPARE(rs.text(0, 0), QStringLiteral("1-1-102"));

        // "like" matches anywhere in the value, ignoring case.
        QCOMPARE(
            data.runQuery(c.composeFilter(AreaKind::AllCounties, QStringLiteral("Station Number"),
                                          QStringLiteral("like"), QStringLiteral("20"))),
            2);
        QCOMPARE(data.runQuery(c.composeFilter(AreaKind::AllCounties, QStringLiteral("County"),
                                               QStringLiteral("like"), QStringLiteral("bram"))),
                 2);
        QCOMPARE(data.runQuery(c.composeFilter(AreaKind::AllCounties, QStringLiteral("County"),
                                               QStringLiteral("="), QStringLiteral("nowhere"))),
                 0);
        // An empty result still leaves the set open, with record number -1 and eof true.
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.recNo(), -1);
        QVERIFY(rs.eof());
    }

    void rejectedStatementLeavesTheResultSetClosed()
    {
        StationData data;
        data.open(m_stations);
        data.runQuery(
            data.composer().composeArea(QStringLiteral("ALL DATA"), AreaKind::AllCounties, {}, {}));
        QSignalSpy ran(&data, &StationData::queryRan);
        try {
            data.runQuery(QStringLiteral("SELECT * FROM \"no such table\""));
            QFAIL("a rejected statement must raise an error");
        } catch (const StradexError& e) {
            QVERIFY2(e.message().contains(QLatin1String("no such table")), qPrintable(e.message()));
        }
        // The failed statement closes the result set and drops the earlier query's rows, and no
        // queryRan is emitted.
        QVERIFY(!data.resultSet().isOpen());
        QCOMPARE(data.resultSet().recordCount(), 0);
        QCOMPARE(ran.count(), 0);
    }

    // The grid's model over the result set stays consistent, and announces each change,
    // while loads, empty results, rejected statements and closes replace what it shows.
    void resultSetModelFollowsEveryLoad()
    {
        StationData data;
        data.open(m_years);
        data.setCurrentTable(QStringLiteral("AADT 2008"));
        ResultSetModel model(data.resultSet());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        qsizetype seen = 0;
        // The model was reset since the last look and now shows the result set.
        const auto shows = [&](int rows, int columns) {
            // Each call compares the number of modelReset signals with the number seen at the
            // previous call, so every call needs a reset of its own. After that, the row and
            // column counts, every header and every cell must match the result set as text.
            const bool announced = resets.size() > seen;
            seen = resets.size();
            const ResultSet& rs = data.resultSet();
            if (!announced || model.rowCount() != rows || model.columnCount() != columns)
                return false;
            for (int c = 0; c < columns; ++c)
                if (model.headerData(c, Qt::Horizontal).toString() != rs.field(c).name)
                    return false;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    if (model.index(r, c).data().toString() != rs.text(r, c))
                        return false;
            return true;
        };
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);

        // The 2008 table shows 4 stations, then Calder's one. A filter that matches nothing gives
        // no rows but keeps the full set of columns.
        data.runQuery(data.composeArea(AreaKind::AllCounties, {}, {}));
        QVERIFY(shows(4, StationField::Count));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Station Number"));
        data.runQuery(data.composeArea(AreaKind::County, QStringLiteral("Calder"), {}));
        QVERIFY(shows(1, StationField::Count));
        data.runQuery(data.composer().composeFilter(AreaKind::County, QStringLiteral("County"),
                                                    QStringLiteral("="),
                                                    QStringLiteral("nowhere")));
        QVERIFY(shows(0, StationField::Count));
        // A raw statement changes the columns to its own two.
        data.runQuery(QStringLiteral("SELECT si_station_num, aadt FROM \"aadt 2008\""));
        QVERIFY(shows(4, 2));
        // A rejected statement empties the model to no rows and no columns, as close() does later.
        QVERIFY_THROWS_EXCEPTION(StradexError,
                                 data.runQuery(QStringLiteral("SELECT * FROM \"no such table\"")));
        QVERIFY(shows(0, 0));
        data.setCurrentTable(QStringLiteral("AADT 2007"));
        data.runQuery(data.composeArea(AreaKind::AllCounties, {}, {}));
        QVERIFY(shows(3, StationField::Count));
        data.resultSet().close();
        QVERIFY(shows(0, 0));
    }

    // A result larger than the first batch: its first rows are there when the runner
    // returns, the rest arrive in order while events are processed, and the count is told
    // once, when it is final.
    void largeResultArrivesInBatches()
    {
        // The total is larger than the first batch, so rows must keep arriving after runQuery
        // returns.
        const int total = 3 * ResultSet::FirstBatchRows + 17;
        const QString file = numbersFile(total);
        StationData data;
        data.open(file);
        ResultSetModel model(data.resultSet());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy ran(&data, &StationData::queryRan);
        QSignalSpy loading(&data, &StationData::queryLoading);
        QSignalSpy appended(&data.resultSet(), &ResultSet::rowsAppended);
        const QString statement = QStringLiteral("SELECT i, 'row ' || i FROM n ORDER BY i DESC");

        // runQuery returns the size of the first batch, not the total, and the model already shows
        // those rows. The final count arrives later through queryRan.
        QCOMPARE(data.runQuery(statement), ResultSet::FirstBatchRows);
        ResultSet& rs = data.resultSet();
        QVERIFY(rs.isLoading());
        QCOMPARE(model.rowCount(), ResultSet::FirstBatchRows);
        QCOMPARE(loading.count(), 1);
        QCOMPARE(ran.count(), 0);
        QVERIFY(ran.wait(10000));
        QVERIFY(!rs.isLoading());
        // Once loading ends, the statement that read the rest is closed.
        QVERIFY(!data.stationQuery().isOpen());
        QCOMPARE(ran.count(), 1);
        QCOMPARE(ran.at(0).at(0).toInt(), total);
        QCOMPARE(model.rowCount(), total);
        // Batches follow each other without gaps or overlaps.
        int next = ResultSet::FirstBatchRows;
        // Each rowsAppended carries the first and last new row. The first batch after the initial
        // one must start at FirstBatchRows, each later batch right after the previous last row,
        // and the final batch must end at total - 1, which leaves next at total.
        for (const QList<QVariant>& batch : appended) {
            QCOMPARE(batch.at(0).toInt(), next);
            next = batch.at(1).toInt() + 1;
        }
        QCOMPARE(next, total);
        // Every row, in the statement's order.
        for (int r = 0; r < total; ++r) {
            // The order is descending, so row r holds total - r: row 0 holds total and "row
            // <total>".
            if (rs.integer(r, 0) != total - r ||
                rs.text(r, 1) != QStringLiteral("row %1").arg(total - r))
                QFAIL(qPrintable(QStringLiteral("row %1 reads %2").arg(r).arg(rs.text(r, 1))));
        }
    }

    // What needs every row gets it at once, and a wish for the last record waits for it.
    void readingTheRestOnDemand()
    {
        const int total = 2 * ResultSet::FirstBatchRows + 5;
        StationData data;
        data.open(numbersFile(total));
        ResultSet& rs = data.resultSet();
        const QString statement = QStringLiteral("SELECT i FROM n ORDER BY i");
        QSignalSpy ran(&data, &StationData::queryRan);

        data.runQuery(statement);
        // While loading, the move to the last record waits with the record at 0. fetchAll then
        // reads the rest at once, and the waiting move lands on total - 1.
        rs.last();
        QCOMPARE(rs.recNo(), 0);
        QVERIFY(rs.fetchAll());
        QVERIFY(!rs.isLoading());
        QCOMPARE(rs.recordCount(), total);
        QCOMPARE(rs.recNo(), total - 1);
        QCOMPARE(ran.count(), 1);
        QVERIFY(rs.fetchAll()); // nothing left: no second count
        QCOMPARE(ran.count(), 1);

        // Read in slices with a say before each: stopped, the load goes on in the
        // background; carried on, every row is there and the count is told once.
        data.runQuery(statement);
        QList<int> asked;
        // Returning false stops at the first question, asked at FirstBatchRows rows read. The rest
        // keeps loading in the background, so queryRan still arrives.
        const auto stopAtOnce = [&](int rowsRead) {
            asked << rowsRead;
            return false;
        };
        QCOMPARE(rs.fetchAll(stopAtOnce), ResultSet::FetchOutcome::Stopped);
        QCOMPARE(asked, QList<int>{ResultSet::FirstBatchRows});
        QVERIFY(rs.isLoading());
        QVERIFY(ran.wait(10000));
        QCOMPARE(rs.recordCount(), total);
        data.runQuery(statement);
        ran.clear();
        asked.clear();
        // Returning true lets fetchAll read to the end. The row counts passed to the callback must
        // never go down.
        const auto carryOn = [&](int rowsRead) {
            asked << rowsRead;
            return true;
        };
        QCOMPARE(rs.fetchAll(carryOn), ResultSet::FetchOutcome::Complete);
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.first(), ResultSet::FirstBatchRows);
        QVERIFY(std::is_sorted(asked.cbegin(), asked.cend()));
        QCOMPARE(rs.recordCount(), total);
        QCOMPARE(ran.count(), 1);

        // A move made while the rest is read cancels the wish.
        data.runQuery(statement);
        rs.last();
        // setRecNo(3) replaces the waiting move to the last record, so the record stays at 3 once
        // loading ends.
        rs.setRecNo(3);
        QVERIFY(ran.wait(10000));
        QCOMPARE(rs.recNo(), 3);

        // A new query ends the old load: none of the old rows and no old count arrive.
        data.runQuery(statement);
        ran.clear();
        QSignalSpy appended(&rs, &ResultSet::rowsAppended);
        // The small statement finishes inside runQuery, so its single queryRan, carrying 10, is
        // there at once. The 50 ms wait gives any leftover batch of the old load a chance to
        // arrive, and none may.
        data.runQuery(QStringLiteral("SELECT i FROM n WHERE i <= 10"));
        QCOMPARE(ran.count(), 1);
        QCOMPARE(ran.at(0).at(0).toInt(), 10);
        QTest::qWait(50);
        QCOMPARE(appended.count(), 0);
        QCOMPARE(rs.recordCount(), 10);
    }

    // A statement that fails after some rows: the failure is told once, the rows read so
    // far stay, and no count is told.
    void failureWhileReadingTheRestKeepsTheRowsRead()
    {
        // good is larger than the first batch, so the failure happens while the rest loads in the
        // background. For rows past good, i - i - 9223372036854775807 - 1 equals
        // -9223372036854775808, the smallest 64-bit integer.
        const int good = ResultSet::FirstBatchRows + 1000;
        StationData data;
        data.open(numbersFile(2 * ResultSet::FirstBatchRows));
        QSignalSpy ran(&data, &StationData::queryRan);
        QSignalSpy failed(&data, &StationData::queryFailed);
        // abs() of the smallest integer overflows, from row good + 1 on.
        data.runQuery(QStringLiteral("SELECT i, CASE WHEN i <= %1 THEN i ELSE "
                                     "abs(i - i - 9223372036854775807 - 1) END FROM n")
                          .arg(good));
        // queryFailed carries the message and the number of rows kept. The 50 ms wait checks that
        // no second failure follows.
        QVERIFY(failed.wait(10000));
        QTest::qWait(50);
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed.at(0).at(0).toString().contains(QLatin1String("integer overflow")),
                 qPrintable(failed.at(0).at(0).toString()));
        QCOMPARE(failed.at(0).at(1).toInt(), good);
        QCOMPARE(ran.count(), 0);
        const ResultSet& rs = data.resultSet();
        QVERIFY(!rs.isLoading());
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.recordCount(), good);
        // The last row kept holds i = good, whose second column took the THEN branch and reads
        // good.
        QCOMPARE(rs.integer(good - 1, 1), good);
        QVERIFY(!data.stationQuery().isOpen());
    }

    void openFailuresNameTheFile()
    {
        StationData data;
        const QString missing = path(QStringLiteral("missing/KORVAZARN.dat"));
        // Opening a file in a missing folder must throw with the path in the message and must not
        // create the file.
        try {
            data.open(missing);
            QFAIL("opening a missing file must fail");
        } catch (const StradexError& e) {
            QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(missing));

        const QString garbage = path(QStringLiteral("garbage.dat"));
        QFile f(garbage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
        f.close();
        // A file of 4096 'z' bytes opens without error; SQLite reports "not a database" only when
        // the first statement reads the file.
        data.open(garbage);
        try {
            data.tableCatalog();
            QFAIL("a file that is not a database must fail at the first statement");
        } catch (const StradexError& e) {
            QVERIFY2(e.message().contains(QLatin1String("not a database")),
                     qPrintable(e.message()));
        }
    }

    void currentRecordMovesAndNotifies()
    {
        StationData data;
        data.open(m_stations);
        data.runQuery(
            data.composer().composeArea(QStringLiteral("ALL DATA"), AreaKind::AllCounties, {}, {}));
        ResultSet& rs = data.resultSet();
        QCOMPARE(rs.recNo(), 0);
        QVERIFY(!rs.eof());
        QSignalSpy moved(&rs, &ResultSet::currentChanged);
        int visited = 0;
        // first() at record 0 does not move, and the last next() reaches eof without moving. Five
        // visits therefore produce four currentChanged signals, for the moves 0 to 1 through 3 to
        // 4.
        for (rs.first(); !rs.eof(); rs.next())
            ++visited;
        QCOMPARE(visited, 5);
        QCOMPARE(rs.recNo(), 4); // past the end, the current record is the last one
        QCOMPARE(moved.count(), 4);

        // While bound controls are suspended, moves are not announced; resuming tells
        // them where the record is now.
        moved.clear();
        rs.disableControls();
        rs.setRecNo(1);
        rs.setRecNo(2);
        QCOMPARE(moved.count(), 0);
        // Resuming emits one currentChanged for the record reached, 2, not one for each suppressed
        // move.
        rs.enableControls();
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.takeFirst().at(0).toInt(), 2);
        // A record number past the end is clamped to the last record, 4.
        rs.setRecNo(99);
        QCOMPARE(rs.recNo(), 4);
    }
};

// No widgets are used, so the test runs under a QCoreApplication; its event loop still delivers
// the background batches while the signal waits run.
QTEST_GUILESS_MAIN(TestStationData)
#include "test_stationdata.moc"
