// Checks the station database that the program embeds against what the program and
// its users rely on: schema, row counts, value forms and the particular rows.

#include "data/cursor.h"
#include "data/database.h"
#include "data/querycomposer.h"
#include "data/stationschema.h"
#include "dbresource.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Runs a Qt Test suite against a private copy of the embedded station database, reading every
// query result through one Cursor helper that the smaller value, count, column and plan helpers
// build on. initTestCase must run first, because every other slot uses the connection it opens.
// The data slots cover the file format, each table's shape, the way "all data" relates to the two
// year tables, and the form of each text and number column. One slot builds all the statements the
// program issues, once against each real table and once against an index-free copy, and compares
// their results row by row.
class TestStationDb : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Database m_db;

    // Opens a cursor on the statement and copies every field of every row, in the engine's order,
    // into a list of rows; a statement with no rows gives an empty list.
    QList<QVariantList> rows(const QString& sql)
    {
        Cursor cursor(m_db);
        cursor.setSql(sql);
        QList<QVariantList> out;
        for (cursor.open(); !cursor.eof(); cursor.next()) {
            QVariantList row;
            for (int i = 0; i < cursor.fieldCount(); ++i)
                row << cursor.value(i);
            out << row;
        }
        return out;
    }
    // The engine's plan for a statement, its steps joined by "; ".
    QString plan(const QString& sql)
    {
        QStringList steps;
        // In SQLite's EXPLAIN QUERY PLAN output the fourth column is the text of the step, such as
        // "SCAN ..." or "SEARCH ... USING INDEX ...".
        for (const QVariantList& r : rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            steps << r.value(3).toString();
        return steps.join(QStringLiteral("; "));
    }
    // The first field of the first row; with no rows this is an invalid QVariant, so count() then
    // returns 0.
    QVariant value(const QString& sql) { return rows(sql).value(0).value(0); }
    qlonglong count(const QString& sql) { return value(sql).toLongLong(); }
    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const QVariantList& r : rows(sql))
            out << r.value(0).toString();
        return out;
    }

    // Every statement the program prepares for the table: the lists of the navigator, each
    // area, filters with title-click sorts both ways (on columns with many equal values),
    // and the photo test of every station.
    QStringList programStatements(const QString& table, const QString& rowsOf)
    {
        QStringList out{QueryComposer::countiesStatement(table)};
        // composeFilter and composeTitleSort take no table, so they build on what this composer
        // holds from its earlier calls; the order of calls below therefore matters.
        QueryComposer composer;
        out << composer.composeArea(table, AreaKind::AllCounties, {}, {});
        for (const char* sorted : {"County", "Municipality", "AADT", "Station Number"}) {
            out << composer.composeTitleSort(QLatin1String(sorted));
            out << composer.composeTitleSort(QLatin1String(sorted));
        }
        // The counties come from rowsOf, not table, so the indexed run and the reference run walk
        // the same counties in the same order.
        for (const QString& county : column(QueryComposer::countiesStatement(rowsOf))) {
            out << QueryComposer::municipalitiesStatement(table, county);
            out << composer.composeArea(table, AreaKind::County, county, {});
            out << composer.composeFilter(AreaKind::County, QStringLiteral("AADT"),
                                          QStringLiteral(">="), QStringLiteral("5000"));
            out << composer.composeTitleSort(QStringLiteral("Municipality"));
            out << composer.composeTitleSort(QStringLiteral("Municipality"));
            // A fresh composer for each county is first given an all-counties area, whose
            // statement is not kept, so its county filter and sorts start from the whole table.
            QueryComposer everywhere;
            everywhere.composeArea(table, AreaKind::AllCounties, {}, {});
            out << everywhere.composeFilter(AreaKind::AllCounties, QStringLiteral("County"),
                                            QStringLiteral("="), county);
            out << everywhere.composeTitleSort(QStringLiteral("County"));
            out << everywhere.composeTitleSort(QStringLiteral("County"));
            for (const QString& place :
                 column(QueryComposer::municipalitiesStatement(rowsOf, county)))
                out << composer.composeArea(table, AreaKind::Municipality, county, place);
        }
        // One photo test for each stored station number, so the statement count grows with the
        // table's rows.
        for (const QString& station :
             column(QStringLiteral("SELECT SI_STATION_NUM FROM \"%1\"").arg(rowsOf)))
            out << QueryComposer::photoPresenceStatement(table, station);
        // The area statement is dropped; the call only resets the composer before the
        // station-number filter that follows.
        composer.composeArea(table, AreaKind::AllCounties, {}, {});
        out << composer.composeFilter(AreaKind::AllCounties, QStringLiteral("Station Number"),
                                      QStringLiteral("like"), QStringLiteral("-1"));
        out << composer.composeTitleSort(QStringLiteral("Station Number"));
        out << composer.composeTitleSort(QStringLiteral("Station Number"));
        return out;
    }

private slots:
    void initTestCase()
    {
        // The database is copied into a temporary directory so the tests never open the embedded
        // file itself, and the copy is given owner read and write permission before it is opened.
        const QString file = m_dir.filePath(QStringLiteral("zarn.db"));
        QVERIFY(QFile::copy(stationDatabaseResource(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        m_db.open(file);
    }

    void fileFormat()
    {
        // The page size and the encoding are properties of the stored file.
        QCOMPARE(count(QStringLiteral("PRAGMA page_size")), 1024);
        QCOMPARE(value(QStringLiteral("PRAGMA encoding")).toString(), QStringLiteral("UTF-8"));
        QCOMPARE(column(QStringLiteral(
                     "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")),
                 QStringList({"aadt 2007", "aadt 2008", "all data"}));
        // The sqlite_autoindex names are created for a PRIMARY KEY or UNIQUE constraint, and only
        // the two year tables have one, which matches keyed being false for "all data".
        QCOMPARE(column(QStringLiteral(
                     "SELECT name FROM sqlite_master WHERE type='index' ORDER BY name")),
                 QStringList({"aadt 2007 county", "aadt 2008 county", "all data county",
                              "all data station", "sqlite_autoindex_aadt 2007_1",
                              "sqlite_autoindex_aadt 2008_1"}));
    }

    void tables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("keyed");
        QTest::newRow("aadt 2007") << "aadt 2007" << 957 << true;
        QTest::newRow("aadt 2008") << "aadt 2008" << 1040 << true;
        // 957 + 1040 = 1997, so "all data" has exactly as many rows as the two year tables
        // together, as allDataHoldsEveryYearRow relies on.
        QTest::newRow("all data") << "all data" << 1997 << false;
    }
    void tables()
    {
        QFETCH(QString, table);
        QFETCH(int, rows);
        QFETCH(bool, keyed);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)), rows);
        QStringList names, types;
        int keyColumns = 0;
        // this-> is needed because the fetched int rows hides the rows() member.
        for (const QVariantList& r :
             this->rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
            names << r.at(1).toString();
            types << r.at(2).toString();
            keyColumns += r.at(5).toInt() > 0;
            if (r.at(5).toInt() > 0)
                QCOMPARE(r.at(1).toString(), QStringLiteral("SI_STATION_NUM"));
        }
        QCOMPARE(names, QStringList({"SI_STATION_NUM", "SI_SRI", "SI_MP", "SI_STREET_NAME",
                                     "SI_LOCATION", "SI_LAT", "SI_LON", "AADT", "REPORT",
                                     "municipality_descr", "county_descr", "IMAGENAMES"}));
        QCOMPARE(types, QStringList({"TEXT", "TEXT", "NUMERIC", "TEXT", "TEXT", "NUMERIC",
                                     "NUMERIC", "INTEGER", "TEXT", "TEXT", "TEXT", "TEXT"}));
        QCOMPARE(keyColumns, keyed ? 1 : 0);
        // The key column is also checked to hold no duplicate, so its distinct count equals the
        // row count.
        if (keyed)
            QCOMPARE(
                count(
                    QStringLiteral("SELECT count(DISTINCT SI_STATION_NUM) FROM \"%1\"").arg(table)),
                rows);

        // 21 counties in every table, appearing in an order that is not alphabetical.
        const QStringList counties =
            column(QStringLiteral("SELECT DISTINCT county_descr FROM \"%1\"").arg(table));
        QCOMPARE(counties.size(), 21);
        QStringList sorted = counties;
        sorted.sort();
        // The DISTINCT result must differ from its sorted copy.
        QVERIFY(counties != sorted);
    }

    // The indexes only speed the program's statements up: each gives the same rows in the
    // same order as from a copy of the table without them, and the statements that name a
    // station or a county find their rows through them.
    void indexesKeepEveryResultAndItsOrder()
    {
        QFETCH(QString, table);
        QFETCH(bool, keyed);
        // An index-free copy of the table, built from the StationSchema columns for a keyed or
        // unkeyed table.
        m_db.execute(QStringLiteral("CREATE TEMP TABLE unindexed ") +
                     StationSchema::columns(keyed));
        m_db.execute(QStringLiteral("INSERT INTO unindexed SELECT * FROM \"%1\"").arg(table));
        // SQLite matches table names without regard to case, so the upper-cased name reaches the
        // same indexed table.
        const QStringList indexed = programStatements(table.toUpper(), table);
        const QStringList reference = programStatements(QStringLiteral("unindexed"), table);
        QCOMPARE(indexed.size(), reference.size());
        // Checks that the comparison really covered the program's statements and not just a
        // handful of them.
        QVERIFY(indexed.size() > 1000);
        for (int i = 0; i < indexed.size(); ++i) {
            const QList<QVariantList> expected = rows(reference.at(i));
            // QList equality compares the rows in order, so a different order counts as a failure
            // just like different rows.
            if (rows(indexed.at(i)) != expected)
                QFAIL(qPrintable(QStringLiteral("other rows from: ") + indexed.at(i)));
        }
        // Dropped so that the next data row can create the temp table again under the same name.
        m_db.execute(QStringLiteral("DROP TABLE temp.unindexed"));

        const QString station = column(QStringLiteral("SELECT SI_STATION_NUM FROM \"%1\" "
                                                      "LIMIT 1")
                                           .arg(table))
                                    .value(0);
        const QString county = column(QueryComposer::countiesStatement(table)).value(0);
        QueryComposer composer;
        // Each of these plans must name an index, which shows the lookup by station or county goes
        // through one.
        QVERIFY(plan(QueryComposer::photoPresenceStatement(table, station))
                    .contains(QLatin1String("USING INDEX")));
        QVERIFY(plan(composer.composeArea(table, AreaKind::County, county, {}))
                    .contains(QLatin1String("USING INDEX")));
        QVERIFY(plan(QueryComposer::municipalitiesStatement(table, county))
                    .contains(QLatin1String("USING INDEX")));
        // The list of counties reads the table in stored order: first rows first.
        QVERIFY(plan(QueryComposer::countiesStatement(table)).startsWith(QLatin1String("SCAN")));
    }
    // Runs this test for each of the three tables, with the same rows as tables().
    void indexesKeepEveryResultAndItsOrder_data() { tables_data(); }

    void allDataHoldsEveryYearRow()
    {
        const QString both =
            QStringLiteral("SELECT * FROM \"aadt 2007\" UNION ALL SELECT * FROM \"aadt 2008\"");
        // Each EXCEPT must come out empty in both directions, so the union of the year tables and
        // "all data" hold the same distinct rows; the row counts checked in tables() cover the
        // duplicates.
        QCOMPARE(
            count(QStringLiteral(
                      "SELECT count(*) FROM (SELECT * FROM (%1) EXCEPT SELECT * FROM \"all data\")")
                      .arg(both)),
            0);
        QCOMPARE(
            count(QStringLiteral(
                      "SELECT count(*) FROM (SELECT * FROM \"all data\" EXCEPT SELECT * FROM (%1))")
                      .arg(both)),
            0);
        // Stations listed in both years; in "all data" each of them must occur exactly twice.
        const qlonglong twice = count(QStringLiteral(
            "SELECT count(*) FROM \"aadt 2007\" a JOIN \"aadt 2008\" b USING (SI_STATION_NUM)"));
        QVERIFY2(twice >= 200 && twice <= 900, qPrintable(QString::number(twice)));
        QCOMPARE(
            count(QStringLiteral(
                "SELECT count(*) FROM (SELECT SI_STATION_NUM FROM \"all data\" GROUP BY 1 HAVING count(*) = 2)")),
            twice);
    }

    void namesOfPlaces()
    {
        // Each comparison yields 1 when the longest name fits, and 0 otherwise.
        QCOMPARE(count(QStringLiteral("SELECT max(length(county_descr)) <= 10 FROM \"all data\"")),
                 1);
        QCOMPARE(
            count(QStringLiteral("SELECT max(length(municipality_descr)) <= 25 FROM \"all data\"")),
            1);
        // In the SQL literal '' stands for one apostrophe, so this counts names that contain one,
        // plus municipalities left empty.
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) FROM \"all data\" WHERE county_descr LIKE '%''%' "
                     "OR municipality_descr LIKE '%''%' OR municipality_descr IS NULL")),
                 0);
        // At least two municipality names occur in more than one county, so a municipality is only
        // identified together with its county.
        QVERIFY(count(QStringLiteral(
                    "SELECT count(*) FROM (SELECT municipality_descr FROM \"all data\" "
                    "GROUP BY 1 HAVING count(DISTINCT county_descr) > 1)")) >= 2);
        // A county starting with B with an n after it, and one without.
        QVERIFY(
            count(QStringLiteral(
                "SELECT count(DISTINCT county_descr) FROM \"all data\" WHERE county_descr LIKE 'B%n%'")) >=
            1);
        // SQLite's LIKE ignores ASCII case by default, so 'B%n%' also matches a capital N.
        QVERIFY(count(QStringLiteral(
                    "SELECT count(DISTINCT county_descr) FROM \"all data\" "
                    "WHERE county_descr LIKE 'B%' AND county_descr NOT LIKE 'B%n%'")) >= 1);
    }

    void stationNumbersAndRoutes()
    {
        const QStringList numbers =
            column(QStringLiteral("SELECT SI_STATION_NUM FROM \"all data\""));
        // usual is one digit, a dash, one digit, a dash and three digits; other is six or seven
        // capital letters or digits.
        const QRegularExpression usual(QStringLiteral("^\\d-\\d-\\d{3}$"));
        const QRegularExpression other(QStringLiteral("^[A-Z0-9]{6,7}$"));
        int usualCount = 0;
        for (const QString& n : numbers) {
            QVERIFY2(usual.match(n).hasMatch() || other.match(n).hasMatch(), qPrintable(n));
            usualCount += usual.match(n).hasMatch();
        }
        // Most station numbers, but not all of them, have the usual form.
        QVERIFY(usualCount > numbers.size() / 2 && usualCount < numbers.size());

        // Eight digits followed by any two characters, so exactly ten characters; more than 1500
        // of the 1997 rows must fit it.
        QVERIFY(
            count(QStringLiteral(
                "SELECT count(*) FROM \"all data\" WHERE SI_SRI GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]?"
                "?'")) > 1500);
        QVERIFY(count(QStringLiteral(
                    "SELECT count(*) FROM \"all data\" WHERE length(SI_SRI) < 10")) > 0);
        QVERIFY(count(QStringLiteral(
                    "SELECT count(*) FROM \"all data\" WHERE SI_SRI = 'Private Road'")) > 0);
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM \"all data\" WHERE SI_SRI IS NULL")) >
                0);
    }

    void numbers()
    {
        // SI_MP has NUMERIC affinity, so both whole and fractional mileposts are stored, as
        // integers and as reals.
        QVERIFY(count(QStringLiteral(
                    "SELECT count(*) FROM \"all data\" WHERE typeof(SI_MP) = 'integer'")) > 0);
        QVERIFY(count(QStringLiteral(
                    "SELECT count(*) FROM \"all data\" WHERE typeof(SI_MP) = 'real'")) > 0);
        // Every latitude is above zero and every longitude below zero.
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) FROM \"all data\" WHERE SI_LON >= 0 OR SI_LAT <= 0")),
                 0);
        for (const QVariantList& r :
             rows(QStringLiteral("SELECT SI_LAT, SI_LON FROM \"all data\""))) {
            for (const QVariant& v : r) {
                // Coordinates carry at most four decimals: 40.1234 scales to 401234.0, within 1e-6
                // of a whole number. A NULL becomes 0 and passes.
                const double scaled = v.toDouble() * 10000.0;
                QVERIFY(qAbs(scaled - qRound64(scaled)) < 1e-6);
            }
        }
        QVERIFY(count(QStringLiteral("SELECT min(AADT) FROM \"all data\"")) < 1000);
        QVERIFY(count(QStringLiteral("SELECT max(AADT) FROM \"all data\"")) > 100000);
    }

    void streetsAndLocations()
    {
        QCOMPARE(
            count(QStringLiteral(
                "SELECT max(length(SI_STREET_NAME)) <= 50 AND max(length(SI_LOCATION)) <= 73 FROM \"all data\"")),
            1);
        // Leading spaces in street names and trailing spaces in locations are kept as stored, so
        // the program must not trim them.
        QVERIFY(count(QStringLiteral(
                    "SELECT count(*) FROM \"all data\" WHERE SI_STREET_NAME LIKE ' %'")) > 0);
        QVERIFY(count(QStringLiteral(
                    "SELECT count(*) FROM \"all data\" WHERE SI_LOCATION LIKE '% '")) > 0);
        QVERIFY(count(QStringLiteral(
                    "SELECT count(*) FROM \"all data\" WHERE SI_LOCATION LIKE 'BET % & %'")) > 10);
    }

    void reports()
    {
        // The group \2 repeats the first two-digit group just before the extension; group 1, ahead
        // of "-wrpt-", is compared with the station number.
        const QRegularExpression form(
            QStringLiteral("^(.+)-wrpt-(\\d\\d)_(\\d\\d)_(\\d\\d)_\\2\\.(html|xls|pdf|rtf|txt)$"));
        QMap<QString, int> extensions;
        int misnamed = 0;
        for (const QVariantList& r :
             rows(QStringLiteral("SELECT SI_STATION_NUM, REPORT FROM \"all data\""))) {
            const QRegularExpressionMatch m = form.match(r.at(1).toString());
            QVERIFY2(m.hasMatch(), qPrintable(r.at(1).toString()));
            ++extensions[m.captured(5)];
            misnamed += m.captured(1) != r.at(0).toString();
        }
        // Exactly 9 reports begin with something other than their own station number.
        QCOMPARE(misnamed, 9);
        QVERIFY(extensions.value(QStringLiteral("html")) > 1500);
        for (const char* ext : {"xls", "pdf", "rtf", "txt"})
            QVERIFY2(extensions.value(QLatin1String(ext)) > 0, ext);
    }

    void imageNames()
    {
        QVERIFY(count(QStringLiteral(
                    "SELECT count(*) FROM \"all data\" WHERE IMAGENAMES IS NULL")) > 300);
        // A station with no photos holds NULL, never an empty string.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"all data\" WHERE IMAGENAMES = ''")),
                 0);
        int most = 0;
        for (
            const QVariantList& r : rows(QStringLiteral(
                "SELECT SI_STATION_NUM, IMAGENAMES FROM \"all data\" WHERE IMAGENAMES IS NOT NULL"))) {
            const QString station = r.at(0).toString();
            const QStringList names = r.at(1).toString().split(QLatin1Char(','));
            // Comma-separated names, at least 1 and at most 13 per station, matching the 13
            // letters a to m.
            QVERIFY(names.size() >= 1 && names.size() <= 13);
            most = qMax(most, int(names.size()));
            // The station number is escaped before it is put into the pattern; each name is that
            // number, a letter a to m or "sketch", then -07 or -08.
            const QRegularExpression name(QStringLiteral("^%1([a-m]|sketch)-0[78]$")
                                              .arg(QRegularExpression::escape(station)));
            for (const QString& n : names)
                QVERIFY2(name.match(n).hasMatch(), qPrintable(n));
        }
        QVERIFY(most >= 10);
        // Stations with photos in one year's table and none in the other's.
        QVERIFY(
            count(QStringLiteral(
                "SELECT count(*) FROM \"aadt 2007\" a JOIN \"aadt 2008\" b USING (SI_STATION_NUM) "
                "WHERE (a.IMAGENAMES IS NULL) <> (b.IMAGENAMES IS NULL)")) > 10);
    }

    void noQuotesBackslashesOrLineBreaks()
    {
        for (const char* c : {"SI_STATION_NUM", "SI_SRI", "SI_STREET_NAME", "SI_LOCATION", "REPORT",
                              "municipality_descr", "county_descr", "IMAGENAMES"}) {
            const QString col = QLatin1String(c);
            // instr returns 0 when the character is absent, so any match makes the WHERE true. In
            // SQL, '\\' here is one backslash, and char(10) and char(13) are line feed and
            // carriage return.
            QCOMPARE(
                count(
                    QStringLiteral(
                        "SELECT count(*) FROM \"all data\" WHERE instr(%1, '\"') OR instr(%1, '\\') "
                        "OR instr(%1, char(10)) OR instr(%1, char(13)) OR length(%1) > 160")
                        .arg(col)),
                0);
        }
        // max() over a column that is NULL in every row gives NULL, and the comparison then yields
        // 0 instead of 1.
        QCOMPARE(count(QStringLiteral("SELECT max(length(IMAGENAMES)) <= 160 FROM \"all data\"")),
                 1);
    }
};

// Builds main() with a QCoreApplication, so the suite needs no GUI.
QTEST_GUILESS_MAIN(TestStationDb)
#include "test_stationdb.moc"
