/*
 * Checks QueryComposer's SQL text by exact string comparison, so any change in spacing, quoting or
 * order of clauses fails a row. The static helpers (selectHead, areaKind and the lookup
 * statements) are compared directly. The stateful part is driven in the order the interface uses
 * it: composeArea sets the base query and drops any filter; composeFilter builds the current query
 * on that base; composeTitleSort appends an order to the current query and flips one direction
 * flag shared by all columns. Apostrophes in values and double quotes in names are doubled, which
 * several rows check.
 */
#include "data/querycomposer.h"

#include <QTest>

// Registering AreaKind lets QTest keep it in data columns and lets QFETCH and QTEST read it back.
Q_DECLARE_METATYPE(AreaKind)

namespace {
// Every composed statement starts with this head, so the expected strings are built as H plus a
// tail; it must match the composer character for character, spacing included.
const QString H = QStringLiteral(
    "SELECT si_station_num as \"Station Number\", si_street_name as \"Street-Route Name\", "
    "SI_location  as \"Location\", si_mp as \"Mile Post\",aadt as \"AADT\",report as \"AADT "
    "Report\",si_sri as \"SRI\",municipality_descr as \"Municipality\", county_descr as "
    "\"County\", si_lat as \"Latitude\", si_lon as \"Longitude\",imagenames as \"Images\" FROM "
    "\"ALL DATA\"");
}

class TestQueryComposer : public QObject
{
    Q_OBJECT

private slots:
    // Given only a table name, selectHead returns the whole head with the name in double quotes,
    // as H shows for "ALL DATA".
    void selectHead() { QCOMPARE(QueryComposer::selectHead(QStringLiteral("ALL DATA")), H); }

    // A root is AllCounties whether or not it has children; below the root, having children makes
    // a County and having none makes a Municipality.
    void nodeKinds_data()
    {
        QTest::addColumn<bool>("isRoot");
        QTest::addColumn<bool>("hasChildren");
        QTest::addColumn<AreaKind>("kind");
        QTest::newRow("root") << true << false << AreaKind::AllCounties;
        QTest::newRow("root with children") << true << true << AreaKind::AllCounties;
        QTest::newRow("county") << false << true << AreaKind::County;
        QTest::newRow("municipality") << false << false << AreaKind::Municipality;
    }
    void nodeKinds()
    {
        QFETCH(bool, isRoot);
        QFETCH(bool, hasChildren);
        QFETCH(AreaKind, kind);
        QCOMPARE(QueryComposer::areaKind(isRoot, hasChildren), kind);
    }

    void areaComposition_data()
    {
        QTest::addColumn<AreaKind>("kind");
        QTest::addColumn<QString>("county");
        QTest::addColumn<QString>("municipality");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("area");

        // With all counties the area clause is empty, the base is the bare head, and the statement
        // only adds the county and municipality order.
        QTest::newRow("all counties")
            << AreaKind::AllCounties << ""
            << "" << H + " order by county_descr, municipality_descr" << H << "";
        // The three forms space the same clause differently: two spaces after "where" in the
        // statement, three in the base and one in the area clause.
        QTest::newRow("county")
            << AreaKind::County << "Bramton"
            << "" << H + " where  county_descr='Bramton' order by county_descr, municipality_descr"
            << H + " where   county_descr='Bramton'"
            << " where county_descr='Bramton'";
        QTest::newRow("municipality")
            << AreaKind::Municipality << "Bramton"
            << "Town"
            << H + " where  county_descr = 'Bramton' and municipality_descr ='Town' order by si_street_name"
            << H + " where  county_descr = 'Bramton' and municipality_descr ='Town'"
            << " where county_descr = 'Bramton' and municipality_descr ='Town'";
        // An apostrophe is doubled inside the quoted literal, so O'Hara becomes 'O''Hara' and
        // cannot end the string early.
        QTest::newRow("county with an apostrophe")
            << AreaKind::County << "O'Hara"
            << "" << H + " where  county_descr='O''Hara' order by county_descr, municipality_descr"
            << H + " where   county_descr='O''Hara'"
            << " where county_descr='O''Hara'";
        QTest::newRow("municipality with apostrophes")
            << AreaKind::Municipality << "O'Hara"
            << "Ship's Landing"
            << H + " where  county_descr = 'O''Hara' and municipality_descr ='Ship''s Landing' order by si_street_name"
            << H + " where  county_descr = 'O''Hara' and municipality_descr ='Ship''s Landing'"
            << " where county_descr = 'O''Hara' and municipality_descr ='Ship''s Landing'";
    }
    // A county area and an AADT filter are set first; the checks show the later composeArea result
    // holding no filter, and currentQuery equal to baseQuery, so the area change reset the filter.
    void areaComposition()
    {
        QFETCH(AreaKind, kind);
        QFETCH(QString, county);
        QFETCH(QString, municipality);
        QueryComposer c;
        // A filter before the area change is dropped by it.
        c.composeArea(QStringLiteral("ALL DATA"), AreaKind::County, QStringLiteral("X"), {});
        c.composeFilter(AreaKind::County, QStringLiteral("AADT"), QStringLiteral(">"),
                        QStringLiteral("5"));
        QTEST(c.composeArea(QStringLiteral("ALL DATA"), kind, county, municipality), "statement");
        QTEST(c.baseQuery(), "base");
        QTEST(c.currentQuery(), "base");
        QTEST(c.areaClause(), "area");
    }

    void filterComposition_data()
    {
        QTest::addColumn<AreaKind>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("current");

        // Only the exact lowercase "like" wraps the value in percent signs; with all counties
        // nothing separates "where" from the quoted column name.
        QTest::newRow("like for all counties")
            << AreaKind::AllCounties << "Station Number"
            << "like"
            << "20" << H + " where\"Station Number\" like '%20%' order by \"Station Number\""
            << H + " where\"Station Number\" like '%20%'";
        // On a county the filter joins the base's area clause with " and"; the statement orders by
        // the filtered column.
        QTest::newRow("comparison on a county")
            << AreaKind::County << "AADT"
            << ">="
            << "50000"
            << H + " where   county_descr='Bramton' and \"AADT\" >= '50000' order by \"AADT\""
            << H + " where   county_descr='Bramton' and \"AADT\" >= '50000'";
        QTest::newRow("equals on a municipality")
            << AreaKind::Municipality << "SRI"
            << "="
            << "00000202__"
            << H + " where  county_descr = 'Bramton' and municipality_descr ='Town' and \"SRI\" = '00000202__' order by \"SRI\""
            << H + " where  county_descr = 'Bramton' and municipality_descr ='Town' and \"SRI\" = '00000202__'";
        QTest::newRow("LIKE in capitals is not like")
            << AreaKind::AllCounties << "County"
            << "LIKE"
            << "B" << H + " where\"County\" LIKE 'B' order by \"County\""
            << H + " where\"County\" LIKE 'B'";
        // Each apostrophe in the value is doubled, so the whole text stays one literal and the
        // comparison gets no second condition.
        QTest::newRow("a value that tries to rewrite the statement")
            << AreaKind::AllCounties << "County"
            << "="
            << "x' or '1'='1" << H + " where\"County\" = 'x'' or ''1''=''1' order by \"County\""
            << H + " where\"County\" = 'x'' or ''1''=''1'";
        // A double quote inside a column name is doubled, keeping the identifier in one pair of
        // quotes.
        QTest::newRow("a column name with a double quote")
            << AreaKind::AllCounties << "Odd\"Name"
            << "="
            << "1" << H + " where\"Odd\"\"Name\" = '1' order by \"Odd\"\"Name\""
            << H + " where\"Odd\"\"Name\" = '1'";
    }
    // The same county and municipality are passed for every kind; with AllCounties they leave no
    // trace, as the base is then the bare head.
    void filterComposition()
    {
        QFETCH(AreaKind, kind);
        QFETCH(QString, column);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QueryComposer c;
        c.composeArea(QStringLiteral("ALL DATA"), kind, QStringLiteral("Bramton"),
                      QStringLiteral("Town"));
        const QString base = c.baseQuery();
        // A second filter replaces the first.
        c.composeFilter(kind, QStringLiteral("County"), QStringLiteral("="),
                        QStringLiteral("first"));
        QTEST(c.composeFilter(kind, column, op, value), "statement");
        QTEST(c.currentQuery(), "current");
        QCOMPARE(c.baseQuery(), base);
    }

    // The first sort gives DESC and each later sort flips the direction, whatever column it names.
    void titleSortAlternatesAndKeepsTheFilter()
    {
        QueryComposer c;
        c.composeArea(QStringLiteral("ALL DATA"), AreaKind::AllCounties, {}, {});
        QCOMPARE(c.composeTitleSort(QStringLiteral("AADT")), H + " order by \"AADT\" DESC");
        QCOMPARE(c.composeTitleSort(QStringLiteral("AADT")), H + " order by \"AADT\" ASC");
        // One toggle for all columns: another column continues the alternation.
        QCOMPARE(c.composeTitleSort(QStringLiteral("County")), H + " order by \"County\" DESC");
        const QString filtered = H + " where\"AADT\" > '100'";
        c.composeFilter(AreaKind::AllCounties, QStringLiteral("AADT"), QStringLiteral(">"),
                        QStringLiteral("100"));
        // The sort is appended to the filtered query, yet currentQuery afterwards still ends at
        // the filter, so sorting leaves the current query as it was.
        QCOMPARE(c.composeTitleSort(QStringLiteral("Location")),
                 filtered + " order by \"Location\" ASC");
        QCOMPARE(c.currentQuery(), filtered);
        // An area change after a sort sorts the new area, and the toggle is not reset.
        c.composeArea(QStringLiteral("ALL DATA"), AreaKind::County, QStringLiteral("Calder"), {});
        // The direction was ASC before the area change, so this sort gives DESC on the new
        // county's base.
        QCOMPARE(c.composeTitleSort(QStringLiteral("AADT")),
                 H + " where   county_descr='Calder' order by \"AADT\" DESC");
    }

    // These statements are built when the rows are added, so the test body only compares two
    // strings.
    void lookupStatements_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("table catalog")
            << QueryComposer::tableCatalogStatement()
            << "select upper(name) from sqlite_master where type=\"table\" order by name desc";
        QTest::newRow("counties") << QueryComposer::countiesStatement(QStringLiteral("ALL DATA"))
                                  << "select distinct(county_descr) from \"ALL DATA\"";
        QTest::newRow("municipalities")
            << QueryComposer::municipalitiesStatement(QStringLiteral("ALL DATA"),
                                                      QStringLiteral("O'Hara"))
            << "select distinct(municipality_descr) from \"ALL DATA\" where county_descr='O''Hara'";
        // The area clause is appended after a space: an empty clause leaves a trailing space, and
        // a clause with its own leading space gives two.
        QTest::newRow("distinct values, all counties")
            << QueryComposer::distinctValuesStatement(QStringLiteral("si_sri"),
                                                      QStringLiteral("AADT 2007"), QString())
            << "select distinct(si_sri) from \"AADT 2007\" ";
        QTest::newRow("distinct values, a county")
            << QueryComposer::distinctValuesStatement(
                   QStringLiteral("aadt"), QStringLiteral("AADT 2007"),
                   QStringLiteral(" where county_descr='Calder'"))
            << "select distinct(aadt) from \"AADT 2007\"  where county_descr='Calder'";
        QTest::newRow("photo presence")
            << QueryComposer::photoPresenceStatement(QStringLiteral("AADT 2008"),
                                                     QStringLiteral("1-4-201"))
            << "select imagenames from \"AADT 2008\" where length(imagenames)>0 and si_station_num='1-4-201'";
        QTest::newRow("table name with a double quote")
            << QueryComposer::countiesStatement(QStringLiteral("A\"B"))
            << "select distinct(county_descr) from \"A\"\"B\"";
        // stationCountText is status text rather than SQL; it is kept here because it is another
        // static string helper.
        QTest::newRow("station count")
            << QueryComposer::stationCountText(1997) << "Number of stations: 1997";
    }
    void lookupStatements()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// No widgets are needed, so the test runs with a core application only.
QTEST_GUILESS_MAIN(TestQueryComposer)
#include "test_querycomposer.moc"
