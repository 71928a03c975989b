/*
 * Tests StationListController against a recording list view and a recording chart view, over a
 * SQLite fixture built once in a temporary directory. Each test gets a fresh controller, fresh
 * fakes and the three-station query from init, then drives FillStationList, the pointer and click
 * handlers, and compares the recorded nodes, bars, colours, title, focus and markers. The fake
 * list reads nodes only through the model's reset and row-insert signals, so a test can tell the
 * one-batch fill apart from rows followed later while the result set is still loading. The "many"
 * table has more rows than the first batch, so a fill on it starts while rows are still being
 * read.
 */
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "map/aadtchartview.h"
#include "map/stationlistcontroller.h"
#include "map/stationlistview.h"
#include "support/fixturedb.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Registers StationMarker with the meta-type system so QList<StationMarker> can be a QTest data
// column in click_data.
Q_DECLARE_METATYPE(StationMarker)

namespace {
// The list and the chart record what the rules do to them; focus goes to one of them.
struct Views
{
    // Name of the view that last took the focus, "list" or "chart"; init clears it, so an empty
    // string means neither did.
    QString focus;
};

// Stands in for the tree view: it keeps each node as its image index and text, and counts resets
// so a test can tell a one-shot fill from rows appended afterwards.
class FakeList final : public StationListView
{
public:
    explicit FakeList(Views& views)
        : m_views(views)
    {
    }
    // Records the nodes as the model tells them: a reset is one batch of changes, shown
    // with one repaint.
    void showNodes(QAbstractItemModel* model) override
    {
        // The tester checks every signal the model sends for consistency and fails the running
        // test through QtTest on a breach.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Formats a row as "<ImageIndexRole> <display text>", e.g. "15 Station number 2-2-201";
        // the index is printed in base 10 with no padding.
        const auto node = [model](int row) {
            const QModelIndex index = model->index(row, 0);
            return QStringLiteral("%1 %2")
                .arg(index.data(StationListModel::ImageIndexRole).toInt(), 0, 10)
                .arg(index.data().toString());
        };
        // Every connection uses m_context as its context, so all of them are cut when this fake is
        // destroyed.
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &m_context,
                         [this] { ++batches, inBatch = true; });
        // A reset rebuilds the whole node list from the model's rows and clears the selection.
        QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, [this, model, node] {
            inBatch = false;
            nodes.clear();
            for (int row = 0; row < model->rowCount(); ++row)
                nodes << node(row);
            selected = -1;
        });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this, node](const QModelIndex&, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 nodes << node(row);
                             // Rows inserted between about-to-reset and reset belong to the batch;
                             // any others are rows followed while loading. E.g. rows 5 to 9
                             // inserted outside a batch add 5.
                             addsOutsideBatch += inBatch ? 0 : last - first + 1;
                         });
    }
    int selectedIndex() const override { return selected; }
    void selectNode(int index) override { selected = index; }
    void takeFocus() override { m_views.focus = QStringLiteral("list"); }

    // Node texts in model order; index 0 is the header node.
    QStringList nodes; // "icon text"
    // Node index chosen by the controller or set by a test; -1 means no selection, which is also
    // the state after each reset.
    int selected = -1;
    // Counts modelAboutToBeReset signals, that is, fills that rebuilt the list.
    int batches = 0;
    // True between modelAboutToBeReset and modelReset; a finished fill must leave it false.
    bool inBatch = false;
    int addsOutsideBatch = 0;

private:
    Views& m_views;
    QObject m_context;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Stands in for the AADT chart: keeps bar values, the colour calls in order and the title, so
// tests see exactly which bars were recoloured and in what order.
class FakeChart final : public AadtChartView
{
public:
    explicit FakeChart(Views& views)
        : m_views(views)
    {
    }
    void clearBars() override { bars.clear(); }
    void addBar(double value) override { bars << value; }
    int barCount() const override { return int(bars.size()); }
    double barValue(int index) const override { return bars.at(index); }
    void setBarColour(int index, BarColour colour) override
    {
        // QVERIFY returns from this method on failure, so an out-of-range index fails the test and
        // records no colour.
        QVERIFY(index >= 0 && index < bars.size());
        colours << QStringLiteral("%1 %2").arg(index).arg(colour == BarColour::Red ? "red"
                                                                                   : "yellow");
    }
    void setTitle(const QString& text) override { title = text; }
    void takeFocus() override { m_views.focus = QStringLiteral("chart"); }

    QList<double> bars;
    QStringList colours; // "index colour", in the order they were set
    // Starts as a marker text, so fill can show that the controller set the title even when it
    // leaves the nodes alone.
    QString title = QStringLiteral("(form title)");

private:
    Views& m_views;
};

// Table the three fixture stations are inserted into.
const QString Table = QStringLiteral("all data");
// A table of more rows than the result set reads at once: station "M<i>" has AADT
// i * 37 % 5000.
const QString Many = QStringLiteral("many");
// Two full first batches plus 123 rows, so at least one more batch must follow the first; e.g. if
// FirstBatchRows were 1000 this would be 2123 rows.
constexpr int ManyRows = 2 * ResultSet::FirstBatchRows + 123;
} // namespace

class TestStationList : public QObject
{
    Q_OBJECT

private:
    // Holds the fixture database file for the whole run; the directory is removed together with
    // the test object.
    QTemporaryDir m_dir;
    // Opened once in initTestCase; its single result set is shared with every controller built in
    // init, so the last query run is what the next fill reads.
    StationData m_data;
    Views m_views;
    std::unique_ptr<FakeList> m_list;
    std::unique_ptr<FakeChart> m_chart;
    // Read by the controller's tab predicate; fill sets it false to check what a hidden map tab
    // skips.
    bool m_mapTabShowing = true;
    // Markers handed to the controller's placement callback, in call order.
    QList<StationMarker> m_markers;
    // Recreated in init with fresh fakes, so no highlight or selection carries over between tests.
    std::unique_ptr<StationListController> m_rules;

    // All three stations (one per county, in county order), or none.
    void query(bool empty = false)
    {
        QString sql = m_data.composer().composeArea(QStringLiteral("ALL DATA"),
                                                    AreaKind::AllCounties, {}, {});
        // Inserting " where 0" before " order by" keeps the same columns but returns no rows; if
        // the composed text had no " order by", the replace would change nothing.
        if (empty)
            sql.replace(QStringLiteral(" order by"), QStringLiteral(" where 0 order by"));
        m_data.runQuery(sql);
    }
    void queryCounty(const QString& county)
    {
        // Limits the all-data query to one county; for "Birch" the fixture has exactly one
        // station, 2-2-201.
        m_data.runQuery(m_data.composer().composeArea(QStringLiteral("ALL DATA"), AreaKind::County,
                                                      county, {}));
    }
    void fillAll(const QString& caption = QStringLiteral("All Counties"))
    {
        // Names each node by the station number column, the fill that most tests use after a
        // query.
        m_rules->FillStationList(StationField::column(StationField::StationNumber), caption);
    }
    // The rows of the large table, in order; the result set reads the first at once and
    // the rest while events are processed.
    void queryMany(const QString& extraColumn = QStringLiteral("0"))
    {
        // extraColumn is appended to every row; ORDER BY rowid keeps row i as station M<i>, so
        // manyNodes and manyBars can predict the output.
        m_data.runQuery(
            QStringLiteral("SELECT *, %1 FROM \"%2\" ORDER BY rowid").arg(extraColumn, Many));
    }
    // The nodes and bars of the first rows of the large table.
    static QStringList manyNodes(int rows)
    {
        // The header node uses image index 17 and each station node 15; e.g. manyNodes(2) is the
        // header, "15 Station number M1" and "15 Station number M2".
        QStringList nodes{QStringLiteral("17 Stations in Many")};
        for (int i = 1; i <= rows; ++i)
            nodes << QStringLiteral("15 Station number M%1").arg(i);
        return nodes;
    }
    static QList<double> manyBars(int rows)
    {
        QList<double> bars;
        // Mirrors the fixture's AADT of i * 37 % 5000: row 1 gives 37, row 200 gives 7400 % 5000 =
        // 2400.
        for (int i = 1; i <= rows; ++i)
            bars << double(i * 37 % 5000);
        return bars;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString file = m_dir.filePath(QStringLiteral("stations.db"));
        using namespace FixtureDb;
        // Stations are inserted out of county order (Cedar first), so the expected nodes prove the
        // query's county order wins over insertion order. The update gives 2-2-201 the position,
        // route, milepost and street that click_data expects, and the recursive insert writes
        // ManyRows rows.
        create(file,
               {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
                station(Table, "3-3-301", "Cedar", "Glenmont", 1234567),
                station(Table, "1-1-101", "Alder", "Town", 500, "'1-1-101a-08,1-1-101b-08'"),
                station(Table, "2-2-201", "Birch", "Eastham", 32495),
                QStringLiteral(
                    "UPDATE \"all data\" SET SI_LAT=41.5, SI_LON=-75.25, SI_SRI='00000099N_', "
                    "SI_MP=7, SI_STREET_NAME='OAK AVE' WHERE SI_STATION_NUM='2-2-201'"),
                QStringLiteral("CREATE TABLE \"%1\" ").arg(Many) + stationColumns(),
                QStringLiteral("INSERT INTO \"%1\" WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL "
                               "SELECT i + 1 FROM c WHERE i < %2) SELECT 'M' || i, '00000202__', "
                               "1, 'MAIN ST', 'x', 40.5, -74.5, i * 37 % 5000, 'r', 'Town', "
                               "'Alder', NULL FROM c")
                    .arg(Many)
                    .arg(ManyRows)});
        m_data.open(file);
    }

    void init()
    {
        m_list = std::make_unique<FakeList>(m_views);
        m_chart = std::make_unique<FakeChart>(m_views);
        m_views.focus.clear();
        m_markers.clear();
        m_mapTabShowing = true;
        // The controller gets the shared result set, both fakes, a callback that records markers
        // and a predicate that reads m_mapTabShowing.
        m_rules = std::make_unique<StationListController>(
            m_data.resultSet(), *m_list, *m_chart,
            [this](const StationMarker& s) { m_markers << s; }, [this] { return m_mapTabShowing; });
        // The US English locale fixes grouping in the titles, e.g. 32495 shown as 32,495.
        m_rules->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Every test starts with the three stations queried.
        query();
    }

    void fill_data()
    {
        QTest::addColumn<bool>("mapTabShowing");
        QTest::addColumn<bool>("emptyResult");
        QTest::addColumn<int>("nameField");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QList<double>>("bars");
        // Old contents let a row show whether the fill replaced the list and the chart.
        const QStringList old = {"15 old node"};
        // With the map tab hidden, the list and chart keep their old contents and only the title
        // changes.
        QTest::newRow("grid tab showing: only the title")
            << false << false << 1 << "Alder" << old << QList<double>{9};
        QTest::newRow("navigator's node")
            << true << false << 1 << "All Counties"
            << QStringList{"17 Stations in All Counties", "15 Station number 1-1-101",
                           "15 Station number 2-2-201", "15 Station number 3-3-301"}
            << QList<double>{500, 32495, 1234567};
        // The caption is used verbatim, leading space included, so the header text contains two
        // spaces.
        QTest::newRow("filter bar's caption")
            << true << false << 1 << " query result"
            << QStringList{"17 Stations in  query result", "15 Station number 1-1-101",
                           "15 Station number 2-2-201", "15 Station number 3-3-301"}
            << QList<double>{500, 32495, 1234567};
        QTest::newRow("another naming column")
            << true << false << int(StationField::Municipality) << "x"
            << QStringList{"17 Stations in x", "15 Station number Town",
                           "15 Station number Eastham", "15 Station number Glenmont"}
            << QList<double>{500, 32495, 1234567};
        // A numeric naming column is shown as its plain value, with no group separators.
        QTest::newRow("numeric naming column")
            << true << false << int(StationField::Aadt) << "x"
            << QStringList{"17 Stations in x", "15 Station number 500", "15 Station number 32495",
                           "15 Station number 1234567"}
            << QList<double>{500, 32495, 1234567};
        // An empty result still gets the header node, and the chart ends with no bars.
        QTest::newRow("empty result set") << true << true << 1 << "Alder"
                                          << QStringList{"17 Stations in Alder"} << QList<double>{};
    }
    void fill()
    {
        QFETCH(bool, mapTabShowing);
        QFETCH(bool, emptyResult);
        QFETCH(int, nameField);
        QFETCH(QString, caption);
        QFETCH(QStringList, nodes);
        QFETCH(QList<double>, bars);
        // Preset contents, so a fill that skips the list leaves them in place.
        m_list->nodes = {"15 old node"};
        m_chart->bars = {9};
        query(emptyResult);
        m_mapTabShowing = mapTabShowing;
        // Counts current-record changes caused by the fill itself.
        QSignalSpy moves(&m_data.resultSet(), &ResultSet::currentChanged);

        m_rules->FillStationList(StationField::column(StationField::Number(nameField)), caption);

        QCOMPARE(m_list->nodes, nodes);
        QCOMPARE(m_chart->bars, bars);
        QCOMPARE(m_chart->title, QStringLiteral("AADT Chart"));
        // A fully read result delivers every node inside its single reset.
        QCOMPARE(m_list->addsOutsideBatch, 0);
        // A hidden map tab must not reset the list at all.
        QCOMPARE(m_list->batches, mapTabShowing ? 1 : 0);
        QVERIFY(!m_list->inBatch);
        if (mapTabShowing && !emptyResult) {
            // The walk ends past the last record, which the grid then shows once.
            QVERIFY(m_data.resultSet().eof());
            // Three records, so the last one is number 2.
            QCOMPARE(m_data.resultSet().recNo(), 2);
            QCOMPARE(moves.size(), 1);
        }
    }

    // A fill while the result set still reads rows: the list and the chart show the rows
    // read so far at once and follow the rest as they arrive; the walk ends past the last
    // row, and the grid is told once, when every row is read.
    void fillWhileLoadingFollowsTheRows()
    {
        queryMany();
        ResultSet& rs = m_data.resultSet();
        QVERIFY(rs.isLoading());
        // Rows read so far: the first batch, fewer than the table holds.
        const int first = rs.recordCount();
        QVERIFY(first > 0 && first < ManyRows);
        QSignalSpy moves(&rs, &ResultSet::currentChanged);
        QSignalSpy finished(&rs, &ResultSet::loadFinished);

        fillAll(QStringLiteral("Many"));
        QCOMPARE(m_list->nodes, manyNodes(first));
        QCOMPARE(m_chart->bars, manyBars(first));
        QCOMPARE(m_chart->title, QStringLiteral("AADT Chart"));
        // While rows are still arriving, the current record stays on the first one and no move is
        // signalled.
        QCOMPARE(rs.recNo(), 0);
        QVERIFY(moves.isEmpty());

        // Ten seconds bounds the wait for the remaining rows.
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_list->nodes, manyNodes(ManyRows));
        QCOMPARE(m_chart->bars, manyBars(ManyRows));
        QCOMPARE(m_list->batches, 1);
        // Every row after the first batch reaches the list as an insert outside the reset batch.
        QCOMPARE(m_list->addsOutsideBatch, ManyRows - first);
        QVERIFY(rs.eof());
        QCOMPARE(rs.recNo(), ManyRows - 1);
        QCOMPARE(moves.size(), 1);
        // The single move reports the last row, ManyRows - 1.
        QCOMPARE(moves.at(0).at(0).toInt(), ManyRows - 1);
    }

    // What ends following a load: the rows of a later load, without a fill, reach neither
    // the list nor the chart and do not move the current record.
    void followingEnds_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("stations");   // station nodes and bars at the end
        QTest::addColumn<int>("recNo");      // the current record at the end
        QTest::addColumn<int>("movesAfter"); // moves told after the action
        const int first = ResultSet::FirstBatchRows;
        // A reload without a fill leaves only the first batch shown by the earlier fill, and the
        // current record stays at 0.
        QTest::newRow("reload without a fill") << "reload" << first << 0 << 0;
        // Closing before the reload gives the same result as a plain reload.
        QTest::newRow("close, then reload") << "close" << first << 0 << 0;
        // A new fill of a large result follows the new load to its end, and the walk moves once
        // when loading finishes.
        QTest::newRow("new fill of a large result")
            << "fill large" << ManyRows << ManyRows - 1 << 1;
        // The small result is fully read, so the fill's move happens before the spy exists and
        // none follow.
        QTest::newRow("new fill of a small result") << "fill small" << 3 << 2 << 0;
    }
    void followingEnds()
    {
        QFETCH(QString, then);
        QFETCH(int, stations);
        QFETCH(int, recNo);
        QFETCH(int, movesAfter);
        ResultSet& rs = m_data.resultSet();
        // Starts a large load and fills while it runs, so its later rows would normally reach the
        // list.
        queryMany();
        fillAll(QStringLiteral("Many"));
        QVERIFY(rs.isLoading());

        if (then == QLatin1String("close"))
            rs.close();
        if (then == QLatin1String("fill small"))
            query();
        else
            queryMany();
        if (then.startsWith(QLatin1String("fill")))
            fillAll(QStringLiteral("Many"));
        // Created after the actions, so it counts only moves that arrive while the new load
        // finishes.
        QSignalSpy moves(&rs, &ResultSet::currentChanged);
        QTRY_VERIFY(!rs.isLoading());
        // A short wait lets late queued row signals arrive before the counts are checked.
        QTest::qWait(20);

        QCOMPARE(m_list->nodes.size(), 1 + stations);
        QCOMPARE(m_chart->bars.size(), stations);
        QCOMPARE(rs.recNo(), recNo);
        QCOMPARE(moves.size(), movesAfter);
    }

    // A load that fails after some rows: the list and the chart keep the rows read, and
    // the walk ends past the last of them.
    void fillWhileALoadFails()
    {
        // More rows than one first batch, so the failure comes after the fill has started
        // following the load.
        const int good = ResultSet::FirstBatchRows + 1000;
        // abs() of the smallest integer overflows, from row good + 1 on.
        queryMany(QStringLiteral("CASE WHEN rowid <= %1 THEN 0 ELSE "
                                 "abs(rowid - rowid - 9223372036854775807 - 1) END")
                      .arg(good));
        ResultSet& rs = m_data.resultSet();
        QVERIFY(rs.isLoading());
        // Spy on loadFailed, used to wait for the load to stop on the overflowing row.
        QSignalSpy failed(&rs, &ResultSet::loadFailed);
        fillAll(QStringLiteral("Many"));
        QVERIFY(failed.wait(10000));
        QCOMPARE(m_list->nodes, manyNodes(good));
        QCOMPARE(m_chart->bars, manyBars(good));
        QVERIFY(rs.eof());
        // The walk still ends past the last row read, so the current record is good - 1.
        QCOMPARE(rs.recNo(), good - 1);
    }

    void pointerOverList_data()
    {
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<QStringList>("colours");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("highlighted");
        // Node 0 is the header and -1 is empty space: neither recolours, and the highlight stays
        // on its starting bar 0.
        QTest::newRow("header and empty space")
            << QList<int>{0, -1} << QStringList{} << "AADT Chart" << 0;
        // Node n stands for bar n - 1; the previously highlighted bar is set back to red before
        // the new one turns yellow.
        QTest::newRow("one station")
            << QList<int>{2} << QStringList{"0 red", "1 yellow"} << "AADT Volume: 32,495" << 1;
        // Node 3 gives 0 red and 2 yellow; node 1 then gives 2 red and 0 yellow.
        QTest::newRow("station k, then m")
            << QList<int>{3, 1} << QStringList{"0 red", "2 yellow", "2 red", "0 yellow"}
            << "AADT Volume: 500" << 0;
        // Moving to the header keeps the last highlight and title.
        QTest::newRow("a station, then the header")
            << QList<int>{3, 0} << QStringList{"0 red", "2 yellow"} << "AADT Volume: 1,234,567"
            << 2;
    }
    void pointerOverList()
    {
        QFETCH(QList<int>, moves);
        QFETCH(QStringList, colours);
        QFETCH(QString, title);
        QFETCH(int, highlighted);
        fillAll();
        for (int node : moves)
            m_rules->stationTVMouseMove(node);
        QCOMPARE(m_chart->colours, colours);
        QCOMPARE(m_chart->title, title);
        QCOMPARE(m_rules->highlightedBar(), highlighted);
        // Pointing neither selects nor takes the focus.
        QCOMPARE(m_list->selected, -1);
        QCOMPARE(m_views.focus, QString());
    }

    void pointerOverChart_data()
    {
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<QStringList>("colours");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("focus");
        // Empty chart space gives the chart the focus but selects nothing.
        QTest::newRow("empty chart space")
            << QList<int>{-1} << QStringList{} << "AADT Chart" << -1 << "chart";
        // Bar b selects node b + 1 and gives the list the focus.
        QTest::newRow("a bar") << QList<int>{1} << QStringList{"0 red", "1 yellow"}
                               << "AADT Volume: 32,495" << 2 << "list";
        // Leaving for empty space keeps the selection and colours but moves the focus back to the
        // chart.
        QTest::newRow("a bar, then empty space")
            << QList<int>{2, -1} << QStringList{"0 red", "2 yellow"} << "AADT Volume: 1,234,567"
            << 3 << "chart";
    }
    void pointerOverChart()
    {
        QFETCH(QList<int>, moves);
        QFETCH(QStringList, colours);
        QFETCH(QString, title);
        QFETCH(int, selected);
        QFETCH(QString, focus);
        fillAll();
        for (int bar : moves)
            m_rules->Chart1MouseMove(bar);
        QCOMPARE(m_chart->colours, colours);
        QCOMPARE(m_chart->title, title);
        QCOMPARE(m_list->selected, selected);
        QCOMPARE(m_views.focus, focus);
    }

    void highlightSurvivesAFillAndIsRestoredOnlyWhileItsBarExists()
    {
        fillAll();
        // Node 3 highlights bar 2.
        m_rules->stationTVMouseMove(3);
        queryCounty(QStringLiteral("Birch"));
        fillAll(QStringLiteral("Birch"));
        QCOMPARE(m_chart->title, QStringLiteral("AADT Chart"));
        // The refill resets the title but keeps the highlighted index, although Birch has only bar
        // 0.
        QCOMPARE(m_rules->highlightedBar(), 2);
        m_chart->colours.clear();
        m_rules->Chart1MouseMove(0); // bar 2 is gone: only the new bar is coloured
        QCOMPARE(m_chart->colours, QStringList{"0 yellow"});

        query();
        fillAll();
        m_chart->colours.clear();
        m_rules->stationTVMouseMove(2); // the old index 0 exists again
        QCOMPARE(m_chart->colours, QStringList({"0 red", "1 yellow"}));
    }

    void click_data()
    {
        QTest::addColumn<bool>("emptyResult");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("record");
        // Matches the fixture update of 2-2-201; its last field is empty because that station was
        // inserted without the extra value 1-1-101 has.
        StationMarker second{"41.5",    "-75.25", "2-2-201", "00000099N_", "7", "Eastham",
                             "OAK AVE", "32495",  ""};
        StationMarker first{"40.6704",    "-74.6438", "1-1-101",
                            "00000202__", "31.28",    "Town",
                            "MAIN ST",    "500",      "1-1-101a-08,1-1-101b-08"};
        QTest::addColumn<QList<StationMarker>>("markers");
        // Node n makes record n - 1 current and hands out its marker once.
        QTest::newRow("first station") << false << 1 << 0 << QList<StationMarker>{first};
        QTest::newRow("second station") << false << 2 << 1 << QList<StationMarker>{second};
        // The header and no selection place nothing and leave the record where the fill's walk
        // ended, 2.
        QTest::newRow("header") << false << 0 << 2 << QList<StationMarker>{};
        QTest::newRow("no selection") << false << -1 << 2 << QList<StationMarker>{};
        // With no records the walk leaves record -1.
        QTest::newRow("empty result set, header") << true << 0 << -1 << QList<StationMarker>{};
    }
    void click()
    {
        QFETCH(bool, emptyResult);
        QFETCH(int, selected);
        QFETCH(int, record);
        QFETCH(QList<StationMarker>, markers);
        query(emptyResult);
        fillAll();
        m_list->selected = selected;
        m_rules->stationTVClick();
        QCOMPARE(m_data.resultSet().recNo(), record);
        QCOMPARE(m_markers.size(), markers.size());
        // Markers are compared through their script() text.
        for (qsizetype i = 0; i < markers.size(); ++i)
            QCOMPARE(m_markers.at(i).script(), markers.at(i).script());
    }

    void clickBeforeAnyFillPlacesNothing()
    {
        // A selection with no fill before it must place no marker.
        m_list->selected = 1;
        m_rules->stationTVClick();
        QVERIFY(m_markers.isEmpty());
    }

    void clickOnANodeWithoutRecordPlacesNothing()
    {
        fillAll();
        queryCounty(QStringLiteral("Birch")); // the list is now out of step: one record
        // Node 3 would be record 2, which the one-record query does not have.
        m_list->selected = 3;
        m_rules->stationTVClick();
        QVERIFY(m_markers.isEmpty());
        m_list->selected = 1;
        m_rules->stationTVClick();
        // value(0) yields a default marker if none was placed, so the test fails on the compare
        // instead of on a bad index.
        QCOMPARE(m_markers.value(0).stationNumber, QStringLiteral("2-2-201"));
    }

    void axisFormat_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        QTest::newRow("32495") << us << 32495.0 << "32,495";
        QTest::newRow("zero") << us << 0.0 << "0";
        QTest::newRow("millions") << us << 1234567.0 << "1,234,567";
        QTest::newRow("up to three decimals") << us << 1234.5 << "1,234.5";
        // Values round to three decimals with trailing zeros dropped: 2.50049 becomes 2.500 and is
        // shown as 2.5.
        QTest::newRow("rounded to three decimals") << us << 2.50049 << "2.5";
        // 999.9996 rounds to 1000.000, so a group separator appears: 1,000.
        QTest::newRow("rounds up to a whole number") << us << 999.9996 << "1,000";
        QTest::newRow("negative") << us << -1500.25 << "-1,500.25";
        // Separators come from the locale: German groups with a dot and writes decimals after a
        // comma.
        QTest::newRow("German separators") << de << 1234.5 << "1.234,5";
    }
    void axisFormat()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(StationListController::formatValue(value, locale), text);
    }
};

// Runs without a GUI application, because only fakes stand in for the views.
QTEST_GUILESS_MAIN(TestStationList)
#include "test_stationlist.moc"
