// The browsing path at scale: the station grid, the area navigator and the filter bar over
// the station data, wired as the main window wires them, on the shipped table "ALL DATA"
// and on generated tables of 100,000 and 1,000,000 rows. Each case stands beside a floor
// measured in the same run:
//
//   Repaint   one page of the grid (about 40 rows) painted offscreen, while the result set
//             holds the whole table. The delegate runs the photo-presence statement for
//             every painted station number. Floors: the same statements through plain
//             SQLite, each stepped to its first row as the test needs ("PhotoSql"), and
//             the same grid painted by Qt's plain delegate ("PlainPaint").
//   County, Filter, TitleSort
//             a handler of the main window, from its call until the result set (and with
//             it the grid's model) holds the rows: choosing the first county in the
//             navigator (TVChange), executing "AADT >= 50000" from the filter bar over all
//             counties (goSpBtnClick) and a click on the AADT title over all counties
//             (RzDBGrid1TitleClick). Floor: one plain SQLite loop over the same statement
//             text, reading every column.
//   BackgroundRead
//             the whole table selected (the root of the navigator) and read to its last row
//             while the grid shows it and the event loop runs, as in the program; the
//             counter "longest_wait_ms" is the longest an event waited meanwhile (a batch of
//             rows and the grid taking them), the longest the window could keep a user waiting.
//   FilterColumn
//             picking AADT in the filter bar's column box, which fills the value box with
//             the column's distinct values. Floor: the same statement through plain SQLite.
//   Navigator filling the area navigator with the counties and their municipalities.
//             Floor: the same statements through plain SQLite.
//   StationList
//             the map tab's station list and AADT chart (StationMapWidget, laid out as in
//             the main window) over all counties: FillStationList until the list and the
//             chart have painted their first screen ("Fill"), and the pointer moving
//             between two station nodes of the list ("ListPointer") or two bars of the
//             chart ("ChartPointer"), each move until the list and the chart have
//             repainted. No floor: the goal is a fixed budget (a fill under 100 ms).
//             "Follow" queries the whole table again and fills the list while the
//             rows are still being read, until every row is read and shown; its floor
//             "Follow_NoList" is the same query with nothing filled.
//   Memory    the resident size that a fresh process gains from opening the database to
//             the first screen of the whole table, to holding all of it, and after the
//             navigator is filled and the grid painted once, measured in a child process
//             of this program: all resident memory ("rss") and the process's private
//             memory ("anon", without the pages of the mapped database file).
//
// Run: build/bench/bench_browsing --benchmark_enable_random_interleaving=true
//          --benchmark_repetitions=3

#include "benchsupport.h"
#include "data/areatree.h"
#include "data/querycomposer.h"
#include "data/resultsetmodel.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "data/widgets/areanavigator.h"
#include "data/widgets/filterbar.h"
#include "data/widgets/stationgrid.h"
#include "map/mapbrowser.h"
#include "map/widgets/aadtchartwidget.h"
#include "map/widgets/stationlistwidget.h"
#include "map/widgets/stationmapwidget.h"
#include "platform/recordingseams.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int PageRows = 40;
constexpr int GridWidth = 1000;

QString databaseOf(long long rows)
{
    return rows == 0 ? BenchSupport::shippedDatabase() : BenchSupport::largeDatabase(rows);
}

// The browsing widgets over one database, assembled and started as the main window does
// at its creation: first table of the catalogue, navigator filled, all counties loaded,
// the filter bar's columns from the grid's titles.
class Browser
{
public:
    explicit Browser(const QString& path)
    {
        QObject::connect(&data, &StationData::queryRan, &grid, [this] { grid.layoutColumns(); });
        QObject::connect(&grid, &StationGrid::titleClicked, &grid,
                         [this](const QString& field) { RzDBGrid1TitleClick(field); });
        data.open(path);
        data.setCurrentTable(data.tableCatalog().value(0));
        grid.setRowShading(true);
        navigator.build(AreaTree::build(data, data.currentTable()));
        showAllCounties();
        QStringList fields;
        for (int position : FilterBarState::ColumnPositions)
            fields << grid.resultModel()->headerData(position - 1, Qt::Horizontal).toString();
        filterBar.fillColumns(fields);

        // A page of PageRows rows, as wide as the grid panel of the main window.
        grid.resize(GridWidth, 400);
        grid.show();
        QCoreApplication::processEvents();
        const int rowHeight = grid.verticalHeader()->defaultSectionSize();
        grid.resize(GridWidth, grid.height() + PageRows * rowHeight - grid.viewport()->height());
        QCoreApplication::processEvents();
    }

    // The main window's handlers, as far as they concern the grid (the station list of
    // the map does nothing while the grid's page is showing).
    void TVChange(QTreeWidgetItem* node)
    {
        const AreaKind kind = AreaNavigator::kindOf(node);
        const QString municipality = kind == AreaKind::Municipality ? node->text(0) : QString();
        data.runQuery(data.composeArea(kind, AreaNavigator::countyOf(node), municipality));
        filterBar.reset();
    }
    void goSpBtnClick()
    {
        const FilterBarState& filter = filterBar.state();
        const QTreeWidgetItem* node = navigator.currentItem();
        const AreaKind area = node ? AreaNavigator::kindOf(node) : AreaKind::County;
        data.runQuery(data.composer().composeFilter(area, filter.columnText(),
                                                    filter.operatorText(), filter.valueText()));
    }
    void RzDBGrid1TitleClick(const QString& field)
    {
        data.runQuery(data.composer().composeTitleSort(field));
    }

    // The root selected and the whole table loaded, unless that is what the grid shows.
    void showAllCounties()
    {
        if (m_showsAllCounties)
            return;
        if (navigator.currentItem() == navigator.root())
            TVChange(navigator.root());
        else
            navigator.setCurrentItem(navigator.root()); // TVChange through nodeChanged
        data.resultSet().fetchAll();
        m_showsAllCounties = true;
    }
    // A handler changed what the grid shows.
    void leftAllCounties() { m_showsAllCounties = false; }

    QString table() const { return data.currentTable(); }

    StationData data;
    StationGrid grid{data, {}};
    AreaNavigator navigator;
    RecordingMessageSink messages;
    FilterBar filterBar{data, messages};

private:
    bool m_showsAllCounties = false;
    QMetaObject::Connection m_nodeChanged =
        QObject::connect(&navigator, &AreaNavigator::nodeChanged, &grid,
                         [this](QTreeWidgetItem* node) { TVChange(node); });
};

// One browser per database for the whole run, made on first use.
std::map<long long, std::unique_ptr<Browser>> browsers;

Browser& browserOf(long long rows)
{
    auto& b = browsers[rows];
    if (!b)
        b = std::make_unique<Browser>(databaseOf(rows));
    return *b;
}

// A plain SQLite connection to the browser's database, opened as the program opens its own.
class PlainConnection
{
public:
    explicit PlainConnection(long long rows)
    {
        sqlite3_open_v2(databaseOf(rows).toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(m_db, Database::ReadingPragmas, nullptr, nullptr, nullptr);
    }
    ~PlainConnection() { sqlite3_close(m_db); }
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;

    // Steps through the statement reading every column of every row (or only up to the
    // first row); returns the rows read. The texts of the first column are appended to
    // firstColumn when given.
    long long run(const QByteArray& sql, bool firstRowOnly = false,
                  std::vector<QByteArray>* firstColumn = nullptr)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr);
        long long rows = 0;
        std::size_t sum = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    sum += std::size_t(sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    sum += std::size_t(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_NULL:
                    break;
                default: {
                    const auto* text = sqlite3_column_text(stmt, i);
                    const int bytes = sqlite3_column_bytes(stmt, i);
                    if (firstColumn && i == 0)
                        firstColumn->emplace_back(reinterpret_cast<const char*>(text), bytes);
                    benchmark::DoNotOptimize(text);
                    sum += std::size_t(bytes);
                }
                }
            }
            ++rows;
            if (firstRowOnly)
                break;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

// ---------------------------------------------------------------------------------------
// Repaint of one page

int paintedRows(const StationGrid& grid)
{
    const int first = grid.rowAt(0);
    int last = grid.rowAt(grid.viewport()->height() - 1);
    if (last < 0)
        last = grid.resultModel()->rowCount() - 1;
    return first < 0 ? 0 : last - first + 1;
}

void prepareRepaint(Browser& b)
{
    b.showAllCounties();
    b.grid.scrollToTop();
    benchmark::DoNotOptimize(b.grid.grab()); // the layout that follows a reload
}

int countStatement(unsigned, void* count, void*, void*)
{
    ++*static_cast<int*>(count);
    return 0;
}

void Repaint(benchmark::State& state, long long rows)
{
    Browser& b = browserOf(rows);
    prepareRepaint(b);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.grid.grab());
    // The statements that one repaint runs on the program's connection.
    int statements = 0;
    sqlite3* db = b.data.database().handle();
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, countStatement, &statements);
    benchmark::DoNotOptimize(b.grid.grab());
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    state.counters["statements"] = statements;
    state.counters["rows"] = b.data.resultSet().recordCount();
    state.counters["painted_rows"] = paintedRows(b.grid);
}

void RepaintPlainPaint(benchmark::State& state, long long rows)
{
    Browser& b = browserOf(rows);
    prepareRepaint(b);
    QAbstractItemDelegate* own = b.grid.itemDelegate();
    QStyledItemDelegate plain;
    b.grid.setItemDelegate(&plain);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.grid.grab());
    b.grid.setItemDelegate(own);
    state.counters["rows"] = b.data.resultSet().recordCount();
    state.counters["painted_rows"] = paintedRows(b.grid);
}

void RepaintPhotoSql(benchmark::State& state, long long rows)
{
    Browser& b = browserOf(rows);
    prepareRepaint(b);
    const int painted = paintedRows(b.grid);
    const int first = b.grid.rowAt(0);
    const int stationColumn = StationField::column(StationField::StationNumber);
    std::vector<QByteArray> statements;
    for (int row = first; row < first + painted; ++row)
        statements.push_back(QueryComposer::photoPresenceStatement(
                                 b.table(), b.data.resultSet().text(row, stationColumn))
                                 .toUtf8());
    PlainConnection plain(rows);
    long long found = 0;
    for (auto _ : state) {
        found = 0;
        for (const QByteArray& sql : statements)
            found += plain.run(sql, true);
    }
    state.counters["rows"] = b.data.resultSet().recordCount();
    state.counters["painted_rows"] = painted;
    state.counters["with_photos"] = double(found);
}

// ---------------------------------------------------------------------------------------
// Handlers, from the call to their first screen: the first rows in the model and the
// grid's page painted (the rest of a large result is read later, in the background)

void County(benchmark::State& state, long long rows)
{
    Browser& b = browserOf(rows);
    QTreeWidgetItem* county = b.navigator.topLevelItem(1);
    b.leftAllCounties();
    for (auto _ : state) {
        b.TVChange(county);
        b.grid.viewport()->repaint();
    }
    b.data.resultSet().fetchAll();
    state.counters["rows"] = b.grid.resultModel()->rowCount();
}

QString countyStatement(Browser& b)
{
    QueryComposer c;
    return c.composeArea(b.table(), AreaKind::County, b.navigator.topLevelItem(1)->text(0), {});
}

// The filter bar driven as the user drives it: AADT in the column box, ">=" in the
// operator box, "50000" typed in the value box.
void chooseAadtColumn(Browser& b)
{
    auto* columns = b.filterBar.findChild<QComboBox*>(QStringLiteral("columnsCB"));
    const int aadt = columns->findText(QStringLiteral("AADT"));
    columns->setCurrentIndex(aadt);
    emit columns->activated(aadt);
}

bool prepareFilter(Browser& b)
{
    b.showAllCounties();
    chooseAadtColumn(b);
    auto* operators = b.filterBar.findChild<QComboBox*>(QStringLiteral("operatorsCB"));
    const int atLeast = operators->findText(QStringLiteral(">="));
    operators->setCurrentIndex(atLeast);
    emit operators->activated(atLeast);
    auto* values = b.filterBar.findChild<QComboBox*>(QStringLiteral("valuesCB"));
    values->setEditText(QStringLiteral("50000"));
    emit values->lineEdit()->textEdited(QStringLiteral("50000"));
    return b.filterBar.state().executeEnabled();
}

void Filter(benchmark::State& state, long long rows)
{
    Browser& b = browserOf(rows);
    if (!prepareFilter(b)) {
        state.SkipWithError("the filter bar is not ready to execute");
        return;
    }
    b.leftAllCounties();
    for (auto _ : state) {
        b.goSpBtnClick();
        b.grid.viewport()->repaint();
    }
    b.data.resultSet().fetchAll();
    state.counters["rows"] = b.grid.resultModel()->rowCount();
}

QString allCountiesStatement(Browser& b)
{
    QueryComposer c;
    return c.composeArea(b.table(), AreaKind::AllCounties, {}, {});
}

QString filterStatement(Browser& b)
{
    QueryComposer c;
    c.composeArea(b.table(), AreaKind::AllCounties, {}, {});
    return c.composeFilter(AreaKind::AllCounties, QStringLiteral("AADT"), QStringLiteral(">="),
                           QStringLiteral("50000"));
}

void FilterColumn(benchmark::State& state, long long rows)
{
    Browser& b = browserOf(rows);
    b.showAllCounties();
    for (auto _ : state) {
        // The user picks a column in a bar that the last area choice emptied.
        state.PauseTiming();
        b.filterBar.reset();
        state.ResumeTiming();
        chooseAadtColumn(b);
    }
    state.counters["values"] = b.filterBar.state().values().size() - 1;
    b.filterBar.reset();
}

QString filterColumnStatement(Browser& b)
{
    return QueryComposer::distinctValuesStatement(FilterBarState::databaseColumn(6), b.table(), {});
}

void TitleSort(benchmark::State& state, long long rows)
{
    Browser& b = browserOf(rows);
    b.showAllCounties();
    QHeaderView* titles = b.grid.horizontalHeader();
    const int aadt = StationField::column(StationField::Aadt);
    b.leftAllCounties();
    for (auto _ : state) {
        emit titles->sectionClicked(aadt);
        b.grid.viewport()->repaint();
    }
    b.data.resultSet().fetchAll();
    state.counters["rows"] = b.grid.resultModel()->rowCount();
}

QString titleSortStatement(Browser& b)
{
    QueryComposer c;
    c.composeArea(b.table(), AreaKind::AllCounties, {}, {});
    return c.composeTitleSort(QStringLiteral("AADT"));
}

// The whole table selected and read in the background while the grid is shown. A timer
// that ticks as often as it can stands for the user's input: the longest gap between its
// ticks is the longest the window would have kept the user waiting.
void BackgroundRead(benchmark::State& state, long long rows)
{
    Browser& b = browserOf(rows);
    ResultSet& rs = b.data.resultSet();
    double longest = 0;
    QTimer probe;
    probe.setInterval(1);
    QElapsedTimer sinceTick;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
    });
    for (auto _ : state) {
        b.TVChange(b.navigator.root());
        QEventLoop loop;
        QObject::connect(&rs, &ResultSet::loadFinished, &loop, &QEventLoop::quit);
        sinceTick.start();
        probe.start();
        if (rs.isLoading())
            loop.exec();
        probe.stop();
    }
    b.leftAllCounties();
    state.counters["rows"] = b.grid.resultModel()->rowCount();
    state.counters["longest_wait_ms"] = longest;
}

// A plain loop over the statement a handler runs.
void PlainStatement(benchmark::State& state, long long rows, QString (*statement)(Browser&))
{
    const QByteArray sql = statement(browserOf(rows)).toUtf8();
    PlainConnection plain(rows);
    long long read = 0;
    for (auto _ : state)
        read = plain.run(sql);
    state.counters["rows"] = double(read);
}

// ---------------------------------------------------------------------------------------
// Area navigator

void Navigator(benchmark::State& state, long long rows)
{
    Browser& b = browserOf(rows);
    for (auto _ : state)
        b.navigator.build(AreaTree::build(b.data, b.table()));
    // The root selected again without a reload: the grid still shows what it showed.
    {
        const QSignalBlocker blocker(b.navigator);
        b.navigator.setCurrentItem(b.navigator.root());
    }
    int municipalities = 0;
    for (int i = 1; i < b.navigator.topLevelItemCount(); ++i)
        municipalities += b.navigator.topLevelItem(i)->childCount();
    state.counters["counties"] = b.navigator.topLevelItemCount() - 1;
    state.counters["municipalities"] = municipalities;
}

void NavigatorPlain(benchmark::State& state, long long rows)
{
    const QString table = browserOf(rows).table();
    PlainConnection plain(rows);
    const QByteArray countiesSql = QueryComposer::countiesStatement(table).toUtf8();
    long long municipalities = 0;
    for (auto _ : state) {
        std::vector<QByteArray> counties;
        plain.run(countiesSql, false, &counties);
        municipalities = 0;
        for (const QByteArray& county : counties)
            municipalities += plain.run(
                QueryComposer::municipalitiesStatement(table, QString::fromUtf8(county)).toUtf8());
    }
    state.counters["municipalities"] = double(municipalities);
}

// ---------------------------------------------------------------------------------------
// Station list and AADT chart

// A map browser that does nothing: the cases never touch the map itself.
class IdleMapBrowser final : public MapBrowser
{
public:
    void navigate(const QString&) override {}
    void setFullScreen(bool) override {}
    int readyState() const override { return Complete; }
    void processMessages() override {}
    bool hasDocument() const override { return true; }
    bool hasHtmlDocument() override { return true; }
    void loadDocument(const QByteArray&) override {}
    ScriptOutcome runScript(const QString&, const QString&) override { return {}; }
    std::optional<QList<PageElement>> bodyElements(const QString&, const QString&) override
    {
        return QList<PageElement>();
    }
};

// The map tab of one database's browser, shown as the main window shows it.
class MapTab
{
public:
    explicit MapTab(Browser& browser)
    {
        StationMapEnvironment env;
        env.messages = &messages;
        env.data = &browser.data;
        env.mapTabShowing = [] { return true; };
        env.browser = &mapBrowser;
        env.connectionCheck = [] { return true; };
        sheet = std::make_unique<StationMapWidget>(env);
        sheet->resize(1000, 700);
        sheet->show();
        QCoreApplication::processEvents();
    }

    // The station list filled as the navigator's handlers fill it, and painted.
    void fill()
    {
        sheet->FillStationList(StationField::column(StationField::StationNumber),
                               QStringLiteral("All Counties"));
        QCoreApplication::processEvents();
    }

    // The pointer moved to a point of a widget, and what it changed repainted.
    static void movePointer(QWidget* viewport, const QPoint& point)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), viewport->mapToGlobal(QPointF(point)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QCoreApplication::processEvents();
    }

    IdleMapBrowser mapBrowser;
    RecordingMessageSink messages;
    std::unique_ptr<StationMapWidget> sheet;
};

std::map<long long, std::unique_ptr<MapTab>> mapTabs;

MapTab& mapTabOf(long long rows)
{
    Browser& b = browserOf(rows);
    b.showAllCounties();
    auto& tab = mapTabs[rows];
    if (!tab)
        tab = std::make_unique<MapTab>(b);
    return *tab;
}

void StationListFill(benchmark::State& state, long long rows)
{
    MapTab& tab = mapTabOf(rows);
    for (auto _ : state)
        tab.fill();
    state.counters["rows"] = browserOf(rows).data.resultSet().recordCount();
}

void StationListPointer(benchmark::State& state, long long rows)
{
    MapTab& tab = mapTabOf(rows);
    tab.fill();
    StationListWidget* list = tab.sheet->stationTV();
    const QPoint nodes[] = {list->visualRect(list->model()->index(1, 0)).center(),
                            list->visualRect(list->model()->index(2, 0)).center()};
    int moves = 0;
    for (auto _ : state)
        MapTab::movePointer(list->viewport(), nodes[moves++ % 2]);
    state.counters["rows"] = browserOf(rows).data.resultSet().recordCount();
    state.counters["highlighted"] = tab.sheet->stationList().highlightedBar();
}

void StationChartPointer(benchmark::State& state, long long rows)
{
    MapTab& tab = mapTabOf(rows);
    tab.fill();
    // Two points just above the value axis's zero, each on the first bar found from the
    // left edge of one half of the plot.
    AadtChartWidget* chart = tab.sheet->Chart1();
    const QRectF plot = chart->chart()->plotArea();
    const QPoint bottomLeft = chart->mapFromScene(chart->chart()->mapToScene(plot.bottomLeft()));
    const int width = int(plot.width());
    QPoint bars[2];
    for (int half = 0; half < 2; ++half) {
        for (int x = half * width / 2; x < width; ++x) {
            bars[half] = bottomLeft + QPoint(x, -2);
            if (chart->barAt(bars[half]) >= 0)
                break;
        }
    }
    int moves = 0;
    for (auto _ : state)
        MapTab::movePointer(chart->viewport(), bars[moves++ % 2]);
    state.counters["rows"] = browserOf(rows).data.resultSet().recordCount();
    state.counters["selected_node"] = tab.sheet->stationTV()->selectedIndex();
}

// The whole table queried again while the map tab shows, from the call until every row is
// read and shown: with the list and the chart filled at once and following the rows as
// they are read ("Follow"), and without them ("Follow_NoList", the floor).
void StationListFollow(benchmark::State& state, long long rows, bool fill)
{
    MapTab& tab = mapTabOf(rows);
    Browser& b = browserOf(rows);
    const QString statement = b.data.composeArea(AreaKind::AllCounties, {}, {});
    ResultSet& rs = b.data.resultSet();
    for (auto _ : state) {
        b.data.runQuery(statement);
        if (fill)
            tab.fill();
        while (rs.isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = rs.recordCount();
    if (fill)
        state.counters["nodes"] = tab.sheet->stationTV()->nodeCount();
}

// ---------------------------------------------------------------------------------------
// Memory

// In the child process: the growth of the resident size from an empty grid to the whole
// table loaded, and to the navigator filled and one page painted.
int measureResidentGrowth(const QString& path)
{
    StationData data;
    StationGrid grid(data, {});
    AreaNavigator navigator;
    QObject::connect(&data, &StationData::queryRan, &grid, [&grid] { grid.layoutColumns(); });
    grid.resize(GridWidth, 800);
    grid.show();
    QCoreApplication::processEvents();
    std::vector<double> figures;
    const double rssBefore = BenchSupport::statusBytes("VmRSS:");
    const double anonBefore = BenchSupport::statusBytes("RssAnon:");
    const auto measure = [&] {
        figures.push_back(BenchSupport::statusBytes("VmRSS:") - rssBefore);
        figures.push_back(BenchSupport::statusBytes("RssAnon:") - anonBefore);
    };
    data.open(path);
    data.setCurrentTable(data.tableCatalog().value(0));
    data.runQuery(data.composeArea(AreaKind::AllCounties, {}, {}));
    benchmark::DoNotOptimize(grid.grab());
    measure();
    data.resultSet().fetchAll();
    measure();
    navigator.build(AreaTree::build(data, data.currentTable()));
    benchmark::DoNotOptimize(grid.grab());
    measure();
    std::printf("%d", data.resultSet().recordCount());
    for (double f : figures)
        std::printf(" %.0f", f);
    std::printf("\n");
    return 0;
}

void Memory(benchmark::State& state, long long rows)
{
    const QString path = databaseOf(rows);
    QList<QByteArray> figures;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--resident-growth"), path});
        child.waitForFinished(-1);
        figures = child.readAllStandardOutput().simplified().split(' ');
        if (child.exitCode() != 0 || figures.size() != 7) {
            state.SkipWithError("the measuring process failed");
            return;
        }
    }
    constexpr double MB = 1024.0 * 1024.0;
    const char* names[] = {"first_screen", "table_read", "navigator_and_page"};
    state.counters["rows"] = figures[0].toDouble();
    for (int i = 0; i < 3; ++i) {
        state.counters[std::string("rss_MB_") + names[i]] = figures[1 + 2 * i].toDouble() / MB;
        state.counters[std::string("anon_MB_") + names[i]] = figures[2 + 2 * i].toDouble() / MB;
    }
}

// ---------------------------------------------------------------------------------------

void registerAll()
{
    struct Size
    {
        const char* name;
        long long rows;
    };
    const Size sizes[] = {{"AllData", 0}, {"100k", 100000}, {"1M", 1000000}};
    using Case = void (*)(benchmark::State&, long long);
    struct Named
    {
        const char* name;
        Case run;
    };
    const Named cases[] = {
        {"Repaint", Repaint},
        {"Repaint_PlainPaint", RepaintPlainPaint},
        {"Repaint_PhotoSql", RepaintPhotoSql},
        {"County", County},
        {"County_PlainSql",
         [](benchmark::State& s, long long r) { PlainStatement(s, r, countyStatement); }},
        {"Filter", Filter},
        {"Filter_PlainSql",
         [](benchmark::State& s, long long r) { PlainStatement(s, r, filterStatement); }},
        {"BackgroundRead", BackgroundRead},
        {"BackgroundRead_PlainSql",
         [](benchmark::State& s, long long r) { PlainStatement(s, r, allCountiesStatement); }},
        {"FilterColumn", FilterColumn},
        {"FilterColumn_PlainSql",
         [](benchmark::State& s, long long r) { PlainStatement(s, r, filterColumnStatement); }},
        {"TitleSort", TitleSort},
        {"TitleSort_PlainSql",
         [](benchmark::State& s, long long r) { PlainStatement(s, r, titleSortStatement); }},
        {"Navigator", Navigator},
        {"Navigator_PlainSql", NavigatorPlain},
        {"StationList_Fill", StationListFill},
        {"StationList_ListPointer", StationListPointer},
        {"StationList_ChartPointer", StationChartPointer},
        {"StationList_Follow",
         [](benchmark::State& s, long long r) { StationListFollow(s, r, true); }},
        {"StationList_Follow_NoList",
         [](benchmark::State& s, long long r) { StationListFollow(s, r, false); }},
        {"Memory", Memory},
    };
    for (const Named& c : cases) {
        for (const Size& size : sizes) {
            const std::string name = std::string(c.name) + "/" + size.name;
            const Case run = c.run;
            const long long rows = size.rows;
            auto* b = benchmark::RegisterBenchmark(
                name.c_str(), [run, rows](benchmark::State& s) { run(s, rows); });
            b->Unit(benchmark::kMillisecond);
            if (c.run == Memory)
                b->Iterations(1);
            else if (rows >= 1000000)
                b->Iterations(3);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--resident-growth") == 0) {
        QApplication app(argc, argv);
        return measureResidentGrowth(QString::fromLocal8Bit(argv[2]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    mapTabs.clear(); // the widgets go before the application
    browsers.clear();
    benchmark::Shutdown();
    return 0;
}
