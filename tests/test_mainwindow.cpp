/*
 * Drives the station database's main window with simulated keys, clicks and menu triggers, and
 * checks what it shows against the same database file read directly through Reference. Each test
 * slot gets a fresh window from init(), built over a copy of the packaged database and handed
 * recording objects for messages, opened addresses, save answers, update prompts and progress,
 * plus a fake map browser, so the tests can read back everything the window asked of the outside.
 * A QAbstractItemModelTester watches the grid's model for the whole life of each window. The
 * helpers turn user steps (typing, clicking an area, a column title or a filter) into events.
 * Slots ending in _data feed rows to the test of the same name.
 */
#include "app/recordingupdateprompts.h"
#include "app/widgets/commanddock.h"
#include "app/widgets/dockitem.h"
#include "app/widgets/fonts.h"
#include "app/widgets/uStradexMain.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/resultsetmodel.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "data/widgets/areanavigator.h"
#include "data/widgets/filterbar.h"
#include "data/widgets/recordnavigator.h"
#include "data/widgets/stationgrid.h"
#include "dbresource.h"
#include "export/exportcommands.h"
#include "map/widgets/stationlistwidget.h"
#include "map/widgets/stationmapwidget.h"
#include "photos/widgets/photopanel.h"
#include "platform/recordingseams.h"
#include "support/fakemapbrowser.h"
#include "support/fixturedb.h"
#include "support/userinput.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <utility>

namespace {

using UserInput::pick;

// Types text into a line edit key by key, any characters included.
void type(QWidget* edit, const QString& text)
{
    // Each character goes out as a press and a release that carry key code 0 and only the text, so
    // characters with no Qt::Key value, such as quotes, non-ASCII letters or a run of 600 letters,
    // still arrive as typed input.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// Reads the station database directly, to check what the window shows. Each "?" of a
// statement stands for the next of the values, put in as a quoted literal.
class Reference
{
public:
    // Opens a separate handle on the file the window uses, so expected values come from the stored
    // rows rather than from the window's own model.
    explicit Reference(const QString& path) { m_db.open(path); }

    // Returns the first field of every row as text. Example: "where county_descr = ?" with
    // {"O'Brien"} becomes "where county_descr = 'O''Brien'": each value has its single quotes
    // doubled and is wrapped in quotes.
    QStringList column(const QString& sql, const QStringList& values = {})
    {
        QString statement = sql;
        qsizetype at = 0;
        // The value is taken by copy because replace() changes it in place.
        for (QString value : values) {
            const QString literal = QLatin1Char('\'') +
                                    value.replace(QLatin1Char('\''), QLatin1String("\'\'")) +
                                    QLatin1Char('\'');
            // The search starts at 'at', which is moved past each inserted literal, so a '?'
            // inside an earlier value is never taken for the next placeholder.
            at = statement.indexOf(QLatin1Char('?'), at);
            statement.replace(at, 1, literal);
            at += literal.size();
        }
        Cursor rows(m_db);
        rows.setSql(statement);
        QStringList out;
        // Only field 0 of each row is kept, from open() until eof().
        for (rows.open(); !rows.eof(); rows.next())
            out << rows.fieldText(0);
        return out;
    }

    // An empty result gives 0: value(0) on an empty list is an empty string, and its toInt() is 0.
    int count(const QString& sql, const QStringList& values = {})
    {
        return column(sql, values).value(0).toInt();
    }

private:
    Database m_db;
};

// Text of one field for every record the window holds, mapped to its grid column by
// StationField::column. The tests use it to compare orderings and distinct counts.
QStringList gridColumn(const ResultSet& rs, StationField::Number field)
{
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out << rs.text(r, StationField::column(field));
    return out;
}

// Runs a function at a widget's first paint.
class FirstPaint final : public QObject
{
public:
    // The filter is installed at construction, so the object must exist before the widget is shown
    // if it is to see the first paint.
    FirstPaint(QWidget* widget, std::function<void()> atPaint)
        : m_atPaint(std::move(atPaint))
    {
        widget->installEventFilter(this);
    }

    // On the first Paint it removes itself and empties m_atPaint through std::exchange before
    // calling it, so the function runs once, even if it causes further paints. It returns false,
    // so the paint still reaches the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_atPaint) {
            watched->removeEventFilter(this);
            std::exchange(m_atPaint, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> m_atPaint;
};

// True when no string is greater than the one after it, by QString comparison; an empty or
// one-item list counts as sorted.
bool nonDecreasing(const QStringList& list)
{
    for (int i = 1; i < list.size(); ++i)
        if (list.at(i - 1) > list.at(i))
            return false;
    return true;
}

bool nonDecreasing(const QList<qint64>& list)
{
    return std::is_sorted(list.begin(), list.end());
}

// The AADT of every record as a 64-bit integer, so numeric order is checked instead of text order.
QList<qint64> aadtColumn(const ResultSet& rs)
{
    QList<qint64> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out << rs.integer(r, StationField::column(StationField::Aadt));
    return out;
}

} // namespace

// Keeps the temporary folder and the reference reader for the whole run, and builds a new window
// for each test in init().
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // The folder lives for the whole run, so derived files built in it (all-counties.dat, big.dat)
    // are made once and reused by later data rows and tests.
    QTemporaryDir m_dir;
    QString m_db;
    std::unique_ptr<Reference> m_ref;
    // These recorders outlive each window. Tests read their lists and set answers such as
    // m_saves.answer. Only m_messages and m_addresses are reset in init(); tests clear the other
    // parts they read.
    RecordingMessageSink m_messages;
    RecordingAddressOpener m_addresses;
    RecordingSaveDialog m_saves;
    RecordingUpdatePrompts m_prompts;
    RecordingProgressDialog m_progress;
    FakeMapBrowser m_browser;
    // The window under test, rebuilt by open().
    std::unique_ptr<TfrmMainStradex> m_w;
    // Refers to the current window's model, so it must be destroyed before that window.
    std::unique_ptr<QAbstractItemModelTester> m_gridModelTester;

    Config config() const
    {
        Config c = Config::defaults();
        c.reportServer = QStringLiteral("http://reports.test");
        return c;
    }

    // A new window over the file; the grid's model is checked while the tests change it.
    void open(const QString& path)
    {
        // The old tester goes first because it watches the old window's model, which the
        // assignment below destroys.
        m_gridModelTester.reset();
        m_w = std::make_unique<TfrmMainStradex>(
            MainWindowEnvironment{config(), &m_messages, &m_addresses, &m_saves, path, &m_prompts,
                                  &m_browser, [] { return true; }, &m_progress});
        // Fatal mode aborts at the first inconsistency the tester finds while later steps reload
        // or re-sort the grid.
        m_gridModelTester = std::make_unique<QAbstractItemModelTester>(
            m_w->RzDBGrid1()->resultModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void show()
    {
        m_w->show();
        // Clicks, hovers and grabs that follow need the window mapped and painted; a wait that
        // fails is recorded as a test failure.
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }

    // The result set held by the window's StationData, the records the grid shows.
    const ResultSet& rows() const { return m_w->stationData().resultSet(); }

    void clickNode(QTreeWidgetItem* node)
    {
        AreaNavigator* tv = m_w->TV();
        // The item is scrolled into view first, so the centre of its visual rectangle lies inside
        // the viewport that is clicked.
        tv->scrollToItem(node);
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(node).center());
    }

    void clickTitle(StationField::Number field)
    {
        QHeaderView* header = m_w->RzDBGrid1()->horizontalHeader();
        const int logical = StationField::column(field);
        // Scrolling row 0 of the column into view brings its header section on screen. The click
        // lands 20 pixels right of the section's left edge, at mid height, inside the section
        // rather than on a border.
        m_w->RzDBGrid1()->scrollTo(m_w->RzDBGrid1()->resultModel()->index(0, logical));
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(logical) + 20, header->height() / 2));
    }

    // Column, operator and value as the user picks and types them, then the button.
    void runFilter(int column, int op, const QString& value)
    {
        // runFilter's column and op are indexes into the combos. In columnsCB, 0 is the "select.."
        // prompt, 1 Station Number, 2 Street-Route Name, 3 Municipality, 4 County, 5 SRI and 6
        // AADT.
        FilterBar* bar = m_w->pnlSearch();
        pick(bar->columnsCB(), column);
        pick(bar->operatorsCB(), op);
        // Selecting everything first makes the new text replace whatever the value box held. An
        // empty value is made by deleting that selection, since typing nothing would send no keys.
        bar->valuesCB()->lineEdit()->selectAll();
        if (value.isEmpty())
            QTest::keyClick(bar->valuesCB()->lineEdit(), Qt::Key_Delete);
        else
            type(bar->valuesCB()->lineEdit(), value);
        // The button must be enabled for the click to run the filter; this check fails the test
        // before a click that would do nothing.
        QVERIFY(bar->goSpBtn()->isEnabled());
        QTest::mouseClick(bar->goSpBtn(), Qt::LeftButton);
    }

    // Runs a command that saves the selection to path, and checks that the file was
    // saved, begins with start, and that the progress window showed the one text.
    void checkExport(const std::function<void()>& command, const QString& path,
                     const QByteArray& start, const QString& progress)
    {
        // The save recorder answers with path, so the command saves there without a real dialog.
        m_saves.answer = path;
        // The spy is made before the command runs, so a finish signalled during command() is still
        // caught.
        QSignalSpy finished(m_w->exportCommands(), &ExportCommands::exportFinished);
        command();
        // If the export finished while command() ran, wait() times out and the emission already
        // recorded passes the size check.
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        QCOMPARE(m_messages.errors, QStringList());
        // Status panel 3 shows the save status and panel 1 the duration of the last operation.
        QCOMPARE(m_w->panelText(3), path + QStringLiteral(" saved"));
        QVERIFY(m_w->panelText(1).startsWith(QStringLiteral("Last operation duration: ")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.read(start.size()) == start, qPrintable(path));
        // The progress recorder must hold exactly the one text; callers clear it beforehand
        // because it outlives windows.
        QCOMPARE(m_progress.texts, QStringList{progress});
    }

private slots:
    void initTestCase()
    {
        // Fonts are registered before any window exists, so font checks and the logo's pixel
        // margins use the program's fonts.
        registerProgramFonts();
        m_db = m_dir.filePath(QStringLiteral("KORVAZARN.dat"));
        // The packaged database is copied into the temporary folder and made writable by its
        // owner; every window and derived file starts from this copy.
        QVERIFY(QFile::copy(stationDatabaseResource(), m_db));
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
        m_ref = std::make_unique<Reference>(m_db);
    }

    // Each test starts with empty message and address recorders and a new window over the shared
    // copy.
    void init()
    {
        m_messages = {};
        m_addresses = {};
        open(m_db);
    }

    void cleanup()
    {
        // The tester is reset before the window, for the reason given at open().
        m_gridModelTester.reset();
        m_w.reset();
    }

    // Checks the window right after construction and before show(); only the last step shows it.
    void formCreateEndState()
    {
        QCOMPARE(m_messages.errors, QStringList());
        QStringList tables;
        for (int i = 0; i < m_w->AADTCB()->count(); ++i)
            tables << m_w->AADTCB()->itemText(i);
        // The table list starts with ALL DATA, which is also the table the first load uses.
        QCOMPARE(tables, QStringList({"ALL DATA", "AADT 2008", "AADT 2007"}));
        QCOMPARE(m_w->currentTable(), QStringLiteral("ALL DATA"));

        // The navigator: the root, then the counties in the engine's order, collapsed.
        AreaNavigator* tv = m_w->TV();
        QCOMPARE(tv->currentItem(), tv->root());
        QCOMPARE(m_w->selectedNodeText(), QStringLiteral("All Counties"));
        // The root holds no children; the counties are its siblings at top level.
        QCOMPARE(tv->root()->childCount(), 0);
        // The reference query has no order clause, so this is the engine's own order, which the
        // tree must keep.
        const QStringList counties =
            m_ref->column(QStringLiteral("select distinct(county_descr) from \"all data\""));
        // One more than the counties, for the root at index 0; county i sits at top-level index i
        // + 1.
        QCOMPARE(tv->topLevelItemCount(), counties.size() + 1);
        for (int i = 0; i < counties.size(); ++i) {
            QTreeWidgetItem* county = tv->topLevelItem(i + 1);
            QCOMPARE(county->text(0), counties.at(i));
            QCOMPARE(AreaNavigator::kindOf(county), AreaKind::County);
            QVERIFY(!county->isExpanded());
            QStringList municipalities;
            for (int m = 0; m < county->childCount(); ++m) {
                municipalities << county->child(m)->text(0);
                QCOMPARE(AreaNavigator::kindOf(county->child(m)), AreaKind::Municipality);
            }
            // Municipalities of each county must match the distinct query for that county, in the
            // same order.
            QCOMPARE(
                municipalities,
                m_ref->column(QStringLiteral("select distinct(municipality_descr) from \"all data\""
                                             " where county_descr = ?"),
                              {counties.at(i)}));
        }
        QCOMPARE(AreaNavigator::kindOf(tv->root()), AreaKind::AllCounties);

        // The first load: all stations of ALL DATA, by county and municipality.
        QCOMPARE(rows().recordCount(), 1997);
        // The first query is the composer's head for ALL DATA plus ordering by county, then
        // municipality.
        QCOMPARE(m_w->stationData().stationQuery().sql(),
                 QueryComposer::selectHead(QStringLiteral("ALL DATA")) +
                     QStringLiteral(" order by county_descr, municipality_descr"));
        QCOMPARE(m_w->panelText(0), QStringLiteral("Number of stations: 1997"));
        QCOMPARE(m_w->panelText(1), QStringLiteral("Query Time:"));
        QCOMPARE(m_w->panelText(2), QStringLiteral("Tool Tip Hint:"));
        QCOMPARE(m_w->panelText(3), QStringLiteral("Save Status:"));

        StationGrid* grid = m_w->RzDBGrid1();
        QVERIFY(grid->alternatingRowColors());
        QVERIFY(grid->isColumnHidden(StationField::column(StationField::Images)));
        QCOMPARE(grid->columnWidth(StationField::column(StationField::Location)), 300);
        QCOMPARE(grid->columnWidth(StationField::column(StationField::AadtReport)), 200);
        QCOMPARE(grid->columnWidth(StationField::column(StationField::MilePost)), 100);

        QStringList columns;
        for (int i = 0; i < m_w->pnlSearch()->columnsCB()->count(); ++i)
            columns << m_w->pnlSearch()->columnsCB()->itemText(i);
        // The first entry is the prompt, so runFilter's column indexes count the real columns from
        // 1, and 6 is AADT.
        QCOMPARE(columns, QStringList({"select..", "Station Number", "Street-Route Name",
                                       "Municipality", "County", "SRI", "AADT"}));
        QCOMPARE(m_w->pnlSearch()->state().state(), FilterBarState::State::Idle);

        QTabWidget* pages = m_w->AdvPageControl1();
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), QStringLiteral(" Data Grid"));
        QCOMPARE(pages->tabText(1), QStringLiteral(" Station Map"));
        QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("mapsheet"));
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(m_w->mapContainer()->layout());

        CommandDock* dock = m_w->AdvSmoothDock1();
        // Ten dock items, with item 5 selected at start; item 6, the "spacer" row in
        // dockHover_data, is the only disabled one.
        QCOMPARE(dock->count(), 10);
        QCOMPARE(dock->selectedIndex(), 5);
        for (int i = 0; i < dock->count(); ++i)
            QCOMPARE(dock->item(i)->isEnabled(), i != 6);
        // The dock is hidden until the window is shown, then visible.
        QVERIFY(dock->isHidden());

        QCOMPARE(m_w->windowTitle(),
                 QStringLiteral("Korva Traffic Monitoring Station Database  - Version 3.0.0.0"));
        QCOMPARE(m_w->minimumSize(), QSize(1050, 700));
        QCOMPARE(m_w->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(m_w->font().pixelSize(), 11);

        show();
        QVERIFY(dock->isVisible());
    }

    // The logo's text keeps a margin to the right edge of its box, as wide as the
    // picture's on the left, with the program's fonts.
    void logoTextKeepsItsMargin()
    {
        const auto* logo = m_w->findChild<QLabel*>("Image1");
        QVERIFY(logo);
        const QImage image = logo->pixmap().toImage();
        QVERIFY(!image.isNull());
        // The colour of the logo's box. A pixel counts as box when the sum of its three channel
        // differences from this colour is under 30.
        const QColor box(0x46, 0x82, 0xb4);
        const auto isBox = [&](QColor c) {
            return std::abs(c.red() - box.red()) + std::abs(c.green() - box.green()) +
                       std::abs(c.blue() - box.blue()) <
                   30;
        };
        // Text pixels are near white: every channel above 200.
        const auto isText = [](QColor c) {
            return c.red() > 200 && c.green() > 200 && c.blue() > 200;
        };
        // On the middle row, boxLeft is the first box pixel and boxRight the last.
        const int middle = image.height() / 2;
        int boxLeft = -1, boxRight = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (isBox(image.pixelColor(x, middle))) {
                boxRight = x;
                if (boxLeft < 0)
                    boxLeft = x;
            }
        }
        // The text's right edge is the rightmost near-white pixel on any row.
        int textRight = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (isText(image.pixelColor(x, y)))
                    textRight = std::max(textRight, x);
            }
        }
        QVERIFY(boxLeft >= 0 && textRight > boxLeft);
        // At least 8 pixels must separate the text's right edge from the box's right edge; the
        // message gives both positions on failure.
        QVERIFY2(
            boxRight - textRight >= 8,
            qPrintable(QStringLiteral("text ends at %1, box at %2").arg(textRight).arg(boxRight)));
    }

    void layoutDesignSizes()
    {
        show();
        // Sizes are read after show(), when layouts have settled.
        QCOMPARE(m_w->size(), QSize(1251, 721));
        QCOMPARE(m_w->findChild<QWidget*>("PnlTreeview")->width(), 215);
        QCOMPARE(m_w->Splitter1()->handleWidth(), 4);
        QCOMPARE(m_w->Splitter2()->handleWidth(), 3);
        QCOMPARE(m_w->findChild<QWidget*>("pnlHeader")->height(), 93);
        QCOMPARE(m_w->pnlSearch()->height(), 45);
        QCOMPARE(m_w->statusBar()->height(), 19);
        const QWidget* logo = m_w->findChild<QWidget*>("Image1");
        QCOMPARE(logo->height(), 45);
        QVERIFY(logo->width() >= 213);
        // Four status panels, found by name sbMainPanel0 to sbMainPanel3, with these fixed widths
        // in order.
        const int widths[] = {160, 350, 200, 350};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_w->findChild<QWidget*>(QStringLiteral("sbMainPanel%1").arg(i))->width(),
                     widths[i]);
        // The splitters move: the left panel can be widened.
        m_w->Splitter1()->setSizes({300, 900});
        QCOMPARE(m_w->findChild<QWidget*>("PnlTreeview")->width(), 300);
        // The window keeps its minimum size.
        m_w->resize(800, 500);
        QCOMPARE(m_w->size(), QSize(1050, 700));
    }

    void navigatorSelectionAndClicks_data()
    {
        QTest::addColumn<QString>("action");
        // runs is the number of queryRan signals the action must cause.
        QTest::addColumn<int>("runs");
        QTest::newRow("keyboard to the first county") << "key" << 1;
        QTest::newRow("click on another county") << "click county" << 2;
        QTest::newRow("click on a municipality") << "click municipality" << 2;
        // A click on the root that is already selected runs one query, the same count as moving by
        // keyboard; the two clicks on other nodes run two.
        QTest::newRow("click on the selected root") << "click root" << 1;
    }

    void navigatorSelectionAndClicks()
    {
        QFETCH(QString, action);
        QFETCH(int, runs);
        show();
        AreaNavigator* tv = m_w->TV();
        QTreeWidgetItem* target = tv->root();
        // The spy is made after show(), so the first load does not count.
        QSignalSpy ran(&m_w->stationData(), &StationData::queryRan);
        if (action == QLatin1String("key")) {
            tv->setFocus();
            QTest::keyClick(tv, Qt::Key_Down);
            // Down from the root, which is current at start, moves to top-level item 1, the first
            // county.
            target = tv->topLevelItem(1);
        } else if (action == QLatin1String("click county")) {
            target = tv->topLevelItem(3);
            clickNode(target);
        } else if (action == QLatin1String("click municipality")) {
            // The county is expanded first so its second municipality has a row to click.
            tv->expandItem(tv->topLevelItem(2));
            target = tv->topLevelItem(2)->child(1);
            clickNode(target);
        } else {
            clickNode(target);
        }
        QCOMPARE(tv->currentItem(), target);
        QCOMPARE(ran.size(), runs);

        const QString table = QStringLiteral("\"all data\"");
        switch (AreaNavigator::kindOf(target)) {
        case AreaKind::AllCounties:
            QCOMPARE(rows().recordCount(), 1997);
            break;
        case AreaKind::County:
            // The count must match the reference count for the county.
            QCOMPARE(rows().recordCount(),
                     m_ref->count("select count(*) from " + table + " where county_descr = ?",
                                  {target->text(0)}));
            // removeDuplicates() returns how many it removed, so one shared county over n rows
            // gives n - 1. Example: 40 rows of one county remove 39.
            QCOMPARE(gridColumn(rows(), StationField::County).removeDuplicates(),
                     rows().recordCount() - 1);
            // Within a county the rows go by municipality; within a municipality, by street-route
            // name.
            QVERIFY(nonDecreasing(gridColumn(rows(), StationField::Municipality)));
            break;
        case AreaKind::Municipality:
            QCOMPARE(rows().recordCount(),
                     m_ref->count("select count(*) from " + table +
                                      " where county_descr = ? and municipality_descr = ?",
                                  {target->parent()->text(0), target->text(0)}));
            QVERIFY(nonDecreasing(gridColumn(rows(), StationField::StreetRouteName)));
            break;
        }
        // Status panel 0 follows the shown count in every case.
        QCOMPARE(m_w->panelText(0),
                 QStringLiteral("Number of stations: %1").arg(rows().recordCount()));
        QCOMPARE(m_w->pnlSearch()->state().state(), FilterBarState::State::Idle);
    }

    // A change of table re-runs the selected area against the new table; the tree keeps
    // the areas of the table it was built from.
    void tableChangeKeepsTheTree()
    {
        show();
        AreaNavigator* tv = m_w->TV();
        QStringList before;
        for (int i = 0; i < tv->topLevelItemCount(); ++i)
            before << tv->topLevelItem(i)->text(0);
        // The test clicks the first county's last municipality, then picks AADT in the filter bar
        // without running a filter.
        QTreeWidgetItem* county = tv->topLevelItem(1);
        tv->expandItem(county);
        QTreeWidgetItem* municipality = county->child(county->childCount() - 1);
        clickNode(municipality);
        pick(m_w->pnlSearch()->columnsCB(), 6);

        // Index 2 is AADT 2007 in the table list checked by formCreateEndState.
        pick(m_w->AADTCB(), 2);
        QCOMPARE(m_w->currentTable(), QStringLiteral("AADT 2007"));
        // The same municipality is queried against the new table.
        QCOMPARE(rows().recordCount(), m_ref->count("select count(*) from \"aadt 2007\" where "
                                                    "county_descr = ? and municipality_descr = ?",
                                                    {county->text(0), municipality->text(0)}));
        QStringList after;
        for (int i = 0; i < tv->topLevelItemCount(); ++i)
            after << tv->topLevelItem(i)->text(0);
        // Top-level names are unchanged and the clicked municipality stays current, since the tree
        // is not rebuilt for the new table.
        QCOMPARE(after, before);
        QCOMPARE(tv->currentItem(), municipality);
        // The column picked before the table change does not leave the filter bar in a state other
        // than Idle.
        QCOMPARE(m_w->pnlSearch()->state().state(), FilterBarState::State::Idle);
        QVERIFY(m_w->stationData().composer().currentQuery().contains(
            QStringLiteral("FROM \"AADT 2007\"")));
    }

    // AADT >= 50000 for all counties, ordered by AADT; title clicks sort the filtered
    // rows descending, then ascending; a click on the selected node drops the filter.
    void filterSortAndDrop()
    {
        show();
        // Column 6 is AADT and operator 5 is the >= that the reference count below uses.
        runFilter(6, 5, QStringLiteral("50000"));
        QCOMPARE(m_messages.errors, QStringList());
        const int expected =
            m_ref->count(QStringLiteral("select count(*) from \"all data\" where aadt >= 50000"));
        QVERIFY(expected > 0);
        QCOMPARE(rows().recordCount(), expected);
        QCOMPARE(m_w->panelText(0), QStringLiteral("Number of stations: %1").arg(expected));
        QList<qint64> aadt = aadtColumn(rows());
        // The filtered rows first come ordered by AADT, ascending.
        QVERIFY(nonDecreasing(aadt));
        QVERIFY(aadt.first() >= 50000);

        // The first title click sorts descending, the second ascending.
        clickTitle(StationField::Aadt);
        aadt = aadtColumn(rows());
        QCOMPARE(aadt.size(), expected);
        QVERIFY(std::is_sorted(aadt.rbegin(), aadt.rend()));
        clickTitle(StationField::Aadt);
        QVERIFY(nonDecreasing(aadtColumn(rows())));
        // One toggle for every column: a click on another column continues it.
        clickTitle(StationField::Aadt);
        clickTitle(StationField::StationNumber);
        QCOMPARE(rows().recordCount(), expected);
        QVERIFY(nonDecreasing(gridColumn(rows(), StationField::StationNumber)));
        // Pressing the button again runs the same filter.
        QTest::mouseClick(m_w->pnlSearch()->goSpBtn(), Qt::LeftButton);
        QCOMPARE(rows().recordCount(), expected);

        // A click on the root, the selected node, drops the filter: the current query returns to
        // the base query.
        clickNode(m_w->TV()->root());
        QCOMPARE(rows().recordCount(), 1997);
        QCOMPARE(m_w->stationData().composer().currentQuery(),
                 m_w->stationData().composer().baseQuery());
    }

    // A county and a municipality named like the root are areas like any other: each
    // shows its own stations, and a filter narrows them.
    void areasNamedLikeTheRoot()
    {
        // Built only when missing, so later runs in the same folder reuse it.
        const QString db = m_dir.filePath(QStringLiteral("all-counties.dat"));
        // Names and counts come from the unchanged shared copy. Only names change in the derived
        // file, so the counts stay the same.
        const QStringList counties =
            m_ref->column(QStringLiteral("select distinct(county_descr) from \"all data\""));
        // The first municipality of the second county, as the reference returns it.
        const QString municipality =
            m_ref
                ->column(QStringLiteral(
                             "select municipality_descr from \"all data\" where county_descr = ?"),
                         {counties.at(1)})
                .first();
        if (!QFile::exists(db)) {
            QVERIFY(QFile::copy(m_db, db));
            QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
            Database handle;
            handle.open(db);
            // The first county is renamed to the root's text.
            handle.execute(QStringLiteral("UPDATE \"all data\" SET county_descr = 'All Counties' "
                                          "WHERE county_descr = '%1'")
                               .arg(counties.at(0)));
            // That municipality of the second county is renamed to the root's text.
            handle.execute(QStringLiteral("UPDATE \"all data\" SET municipality_descr = 'All "
                                          "Counties' WHERE county_descr = '%1' AND "
                                          "municipality_descr = '%2'")
                               .arg(counties.at(1), municipality));
        }
        const int inCounty =
            m_ref->count(QStringLiteral("select count(*) from \"all data\" where county_descr = ?"),
                         {counties.at(0)});
        const int inMunicipality =
            m_ref->count(QStringLiteral("select count(*) from \"all data\" where county_descr = ? "
                                        "and municipality_descr = ?"),
                         {counties.at(1), municipality});
        // Both areas hold stations and together fewer than all 1997, so a node that fell back to
        // the root's selection would show a wrong count.
        QVERIFY(inCounty > 0 && inMunicipality > 0 && inCounty + inMunicipality < 1997);

        open(db);
        show();
        AreaNavigator* tv = m_w->TV();
        QTreeWidgetItem* county = tv->topLevelItem(1);
        // The renamed county is expected at top-level index 1, the place the first county held.
        QCOMPARE(county->text(0), QStringLiteral("All Counties"));
        QTreeWidgetItem* town = nullptr;
        // The renamed municipality is searched among the children of the second county.
        for (int i = 0; i < tv->topLevelItem(2)->childCount(); ++i)
            if (tv->topLevelItem(2)->child(i)->text(0) == QLatin1String("All Counties"))
                town = tv->topLevelItem(2)->child(i);
        QVERIFY(town);

        const QList<std::pair<QTreeWidgetItem*, int>> areas = {{county, inCounty},
                                                               {town, inMunicipality}};
        // Each area is clicked, then filtered with AADT >= 0, which must keep its own count and no
        // more.
        for (const auto& [node, count] : areas) {
            clickNode(node);
            QCOMPARE(rows().recordCount(), count);
            runFilter(6, 5, QStringLiteral("0")); // AADT >= 0: every station of the area
            QCOMPARE(m_messages.errors, QStringList());
            QCOMPARE(rows().recordCount(), count);
        }
        // The real root still shows every station.
        clickNode(tv->root());
        QCOMPARE(rows().recordCount(), 1997);
    }

    // The title of the column the last title click sorted shows the direction; a filter,
    // an area or a table change clears it.
    void sortedColumnShowsItsDirection()
    {
        show();
        const QHeaderView* titles = m_w->RzDBGrid1()->horizontalHeader();
        // "none" when no indicator shows; otherwise the section index and the arrow direction.
        const auto shown = [titles]() -> QString {
            if (!titles->isSortIndicatorShown())
                return QStringLiteral("none");
            // The arrow Qt draws: "sort down" for Qt::AscendingOrder.
            return QStringLiteral("%1 %2")
                .arg(titles->sortIndicatorSection())
                .arg(titles->sortIndicatorOrder() == Qt::AscendingOrder ? "down" : "up");
        };
        const int aadt = StationField::column(StationField::Aadt);
        const int number = StationField::column(StationField::StationNumber);
        QCOMPARE(shown(), QStringLiteral("none"));
        // Clicks go down, up, then down on Station Number: the direction alternates across
        // columns.
        clickTitle(StationField::Aadt);
        QCOMPARE(shown(), QStringLiteral("%1 down").arg(aadt));
        clickTitle(StationField::Aadt);
        QCOMPARE(shown(), QStringLiteral("%1 up").arg(aadt));
        clickTitle(StationField::StationNumber);
        QCOMPARE(shown(), QStringLiteral("%1 down").arg(number));
        // A filter hides the indicator.
        runFilter(6, 5, QStringLiteral("50000"));
        QCOMPARE(shown(), QStringLiteral("none"));
        // The alternation goes on after the filter: this fourth click shows "up".
        clickTitle(StationField::Aadt);
        QCOMPARE(shown(), QStringLiteral("%1 up").arg(aadt));
        // Selecting an area hides the indicator again.
        clickNode(m_w->TV()->topLevelItem(1));
        QCOMPARE(shown(), QStringLiteral("none"));
        clickTitle(StationField::Aadt);
        QVERIFY(titles->isSortIndicatorShown());
        QComboBox* tables = m_w->AADTCB();
        // setCurrentIndex() does not emit activated, so the test emits it to reach the handler a
        // user's pick would call.
        tables->setCurrentIndex(1);
        emit tables->activated(1);
        QCOMPARE(shown(), QStringLiteral("none"));
    }

    void badFilterValues_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reference");

        // The reference spells "like" as a match anywhere in the text, '%' || ? || '%', which is
        // what operator 3 must do; operator 1 is equality.
        const QString like = QStringLiteral("'%' || ? || '%'");
        // Columns: 1 Station Number, 2 Street-Route Name, 3 Municipality, 4 County. Reference
        // holds the matching where clause, with the value spliced in by Reference.
        QTest::newRow("quote in a name") << 4 << 1 << "O'Brien"
                                         << "county_descr = ?";
        QTest::newRow("quote in a like") << 1 << 3 << "1-4'"
                                         << "si_station_num like " + like;
        // An empty value is compared as an empty string.
        QTest::newRow("empty value") << 1 << 1 << ""
                                     << "si_station_num = ?";
        QTest::newRow("matches nothing") << 2 << 3 << "ZZQX"
                                         << "si_street_name like " + like;
        // 600 letters typed one key at a time.
        QTest::newRow("very long")
            << 2 << 3 << QString(600, QLatin1Char('A')) << "si_street_name like " + like;
        QTest::newRow("non-ASCII")
            << 3 << 1 << QStringLiteral("Zürich–東京") << "municipality_descr = ?";
        QTest::newRow("like anywhere") << 1 << 3 << "20"
                                       << "si_station_num like " + like;
        // Text that looks like a prompt is still searched as a literal value.
        QTest::newRow("prompt text as value") << 1 << 1 << "select or type in"
                                              << "si_station_num = ?";
    }

    void badFilterValues()
    {
        QFETCH(int, column);
        QFETCH(int, op);
        QFETCH(QString, value);
        QFETCH(QString, reference);
        show();
        runFilter(column, op, value);
        QCOMPARE(m_messages.errors, QStringList());
        // The reference count uses the same value, quoted by Reference, so quotes and non-ASCII
        // text go through both paths.
        const int expected =
            m_ref->count("select count(*) from \"all data\" where " + reference, {value});
        QCOMPARE(rows().recordCount(), expected);
        QCOMPARE(m_w->panelText(0), QStringLiteral("Number of stations: %1").arg(expected));
        // The window goes on working.
        clickNode(m_w->TV()->root());
        QCOMPARE(rows().recordCount(), 1997);
    }

    // A value holding a NUL character (pasted, or picked from the values of a column) is
    // refused in words; the grid keeps its stations.
    void valueWithANulCharacterIsRefused()
    {
        show();
        FilterBar* bar = m_w->pnlSearch();
        pick(bar->columnsCB(), 4);
        pick(bar->operatorsCB(), 1);
        // The clipboard text holds a NUL between two parts of a name; column 4 is County and
        // operator 1 equality.
        QGuiApplication::clipboard()->setText(QStringLiteral("Bram") + QChar(0) +
                                              QStringLiteral("ton"));
        bar->valuesCB()->lineEdit()->selectAll();
        // Pasting with Ctrl+V is the way the text reaches the edit; the check below proves the NUL
        // survived the paste.
        QTest::keyClick(bar->valuesCB()->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(bar->valuesCB()->lineEdit()->text(), QGuiApplication::clipboard()->text());
        QVERIFY(bar->goSpBtn()->isEnabled());
        QTest::mouseClick(bar->goSpBtn(), Qt::LeftButton);
        // Exactly one error, in words, and the grid keeps all 1997 stations.
        QCOMPARE(m_messages.errors,
                 QStringList{"The value holds a character that cannot be searched for."});
        QCOMPARE(rows().recordCount(), 1997);
    }

    // A table the statements do not fit: the engine's message once, an empty grid, and
    // the next table works again.
    void rejectedStatementIsShownOnce()
    {
        const QString db = m_dir.filePath(QStringLiteral("broken.dat"));
        // Any earlier copy is removed, so each run starts from a fresh copy of the shared
        // database.
        QFile::remove(db);
        QVERIFY(QFile::copy(m_db, db));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        {
            Database handle;
            handle.open(db);
            // A table with a single text column x, which the window's statements do not fit; it
            // appears in the list as AAA BROKEN at index 3.
            handle.execute(QStringLiteral("CREATE TABLE \"aaa broken\" (x TEXT)"));
        }

        open(db);
        show();
        QCOMPARE(m_w->AADTCB()->itemText(3), QStringLiteral("AAA BROKEN"));
        pick(m_w->AADTCB(), 3);
        // The engine's error is reported once and the grid model is left with no rows.
        QCOMPARE(m_messages.errors.size(), 1);
        QVERIFY(m_messages.errors.first().contains(QStringLiteral("no such column")));
        QCOMPARE(m_w->RzDBGrid1()->model()->rowCount(), 0);
        // The arrow keys passed AADT 2007 on the way: its count stays in panel 0.
        QCOMPARE(m_w->panelText(0),
                 QStringLiteral("Number of stations: %1")
                     .arg(m_ref->count(QStringLiteral("select count(*) from \"aadt 2007\""))));

        // Going back to ALL DATA works and adds no further error.
        pick(m_w->AADTCB(), 0);
        QCOMPARE(m_messages.errors.size(), 1);
        QCOMPARE(rows().recordCount(), 1997);
    }

    void gridClicksReachTheSeams()
    {
        show();
        StationGrid* grid = m_w->RzDBGrid1();
        // The spy records photo requests, which the grid sends instead of opening a viewer itself.
        QSignalSpy photos(grid, &StationGrid::photoRequested);
        // Scrolls row 0 of the field's column into view and clicks the centre of that cell.
        const auto click = [&](StationField::Number field) {
            const QModelIndex index = grid->resultModel()->index(0, StationField::column(field));
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(index).center());
        };
        click(StationField::AadtReport);
        // A click on the AADT report cell opens the report server address with "/zarnweb/Report/"
        // and the cell's text appended.
        QCOMPARE(m_addresses.opened,
                 QStringList{"http://reports.test/zarnweb/Report/" +
                             rows().text(0, StationField::column(StationField::AadtReport))});
        click(StationField::StationNumber);
        // A station number click sends one request carrying the station number and the Images text
        // of that row.
        QCOMPARE(photos.size(), 1);
        QCOMPARE(photos.at(0).at(0).toString(),
                 rows().text(0, StationField::column(StationField::StationNumber)));
        QCOMPARE(photos.at(0).at(1).toString(),
                 rows().text(0, StationField::column(StationField::Images)));
    }

    void dockHover_data()
    {
        // The expected text in status panel 2 while the pointer rests on dock item index; the
        // spacer clears it.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("panel");
        QTest::newRow("html") << 0 << "Save as HTML report";
        QTest::newRow("xls") << 1 << "Save as XSL report";
        QTest::newRow("spacer") << 6 << "";
        QTest::newRow("update") << 9 << "Check for update";
    }

    void dockHover()
    {
        QFETCH(int, index);
        QFETCH(QString, panel);
        show();
        // Panel 2 starts with its caption, before any hover.
        QCOMPARE(m_w->panelText(2), QStringLiteral("Tool Tip Hint:"));
        CommandDock* dock = m_w->AdvSmoothDock1();
        QTest::mouseMove(dock, dock->item(index)->geometry().center());
        QCOMPARE(m_w->panelText(2), panel);
    }

    void dockCommands_data()
    {
        QTest::addColumn<int>("index");
        // For each dock item: the addresses it opens, the tab left current, and whether the window
        // stays visible.
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("visible");
        QTest::newRow("manual") << 3
                                << QStringList{"http://reports.test/zarnweb/Report/Stradex.pdf"}
                                << 1 << true;
        // Item 5 hides the window.
        QTest::newRow("exit") << 5 << QStringList() << 1 << false;
        QTest::newRow("data grid") << 7 << QStringList() << 0 << true;
        QTest::newRow("station map") << 8 << QStringList() << 1 << true;
    }

    void dockCommands()
    {
        QFETCH(int, index);
        QFETCH(QStringList, opened);
        QFETCH(int, tab);
        QFETCH(bool, visible);
        show();
        // The window starts on the tab other than the one item 7 or 8 selects, so a switch command
        // must change it; the other rows start on the map tab.
        m_w->AdvPageControl1()->setCurrentIndex(index == 8 ? 0 : 1);
        CommandDock* dock = m_w->AdvSmoothDock1();
        const QPoint at = dock->item(index)->geometry().center();
        // The pointer moves onto the item before the click, as a user's would.
        QTest::mouseMove(dock, at);
        QTest::mouseClick(dock, Qt::LeftButton, {}, dock->item(index)->geometry().center());
        QCOMPARE(m_addresses.opened, opened);
        QCOMPARE(m_w->AdvPageControl1()->currentIndex(), tab);
        QCOMPARE(m_w->isVisible(), visible);
        QCOMPARE(m_messages.errors, QStringList());
        // Only the first three items export.
        for (ExportKind kind : {ExportKind::Xml, ExportKind::Xls, ExportKind::Html})
            QVERIFY(!m_w->exportCommands()->thread(kind));
    }

    void selectionMark_data()
    {
        // Each row names a node to click and whether its row should be marked.
        QTest::addColumn<int>("county");       // top-level index; 0 is the root
        QTest::addColumn<int>("municipality"); // child index, -1 for the county itself
        QTest::addColumn<bool>("marked");
        QTest::newRow("root") << 0 << -1 << false;
        // The first county is at top-level index 1, after the root, so it is not first among its
        // siblings and is marked. The first municipality is a first child and is not.
        QTest::newRow("first county") << 1 << -1 << true;
        QTest::newRow("later county") << 4 << -1 << true;
        QTest::newRow("first municipality") << 2 << 0 << false;
        QTest::newRow("second municipality") << 2 << 1 << true;
    }

    // A selected entry that is not first among its siblings is red on yellow.
    void selectionMark()
    {
        QFETCH(int, county);
        QFETCH(int, municipality);
        QFETCH(bool, marked);
        show();
        AreaNavigator* tv = m_w->TV();
        QTreeWidgetItem* node = tv->topLevelItem(county);
        if (municipality >= 0) {
            tv->expandItem(node);
            node = node->child(municipality);
        }
        clickNode(node);
        // Grabs the viewport after the click and counts pure yellow and pure red pixels inside the
        // node's row; the alpha byte is masked off.
        const QImage image = tv->viewport()->grab().toImage();
        const QRect r = tv->visualItemRect(node);
        int yellow = 0;
        int red = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                yellow += p == 0xFFFF00;
                red += p == 0xFF0000;
            }
        }
        // A marked row has more than 50 yellow pixels and some red. An unmarked row has at most 50
        // yellow pixels and no red.
        QCOMPARE(yellow > 50, marked);
        QCOMPARE(red > 0, marked);
    }

    // The map view follows the navigator while its tab shows, and FormShow loaded its page
    // once the grid had been painted.
    void mapFollowsTheNavigator()
    {
        // The browser recorder outlives windows, so its calls, loads and state are reset before
        // this window's show().
        m_browser.calls.clear();
        m_browser.loaded.clear();
        m_browser.state = FakeMapBrowser::Uninitialized;
        qsizetype callsAtFirstPaint = -1;
        // Installed before show() so it sees the grid's first paint, and records how many browser
        // calls had been made by then.
        const FirstPaint paint(m_w->RzDBGrid1()->viewport(),
                               [&] { callsAtFirstPaint = m_browser.calls.size(); });
        show();
        QTRY_COMPARE(m_browser.loaded.size(), 1);
        // No browser call came before the grid painted; the first one navigates to about:blank.
        QCOMPARE(callsAtFirstPaint, 0);
        QCOMPARE(m_browser.calls.value(0), QStringLiteral("navigate about:blank"));
        StationListWidget* list = m_w->stationMap()->stationTV();
        // The grid tab was showing at the first load, so the map list stays empty.
        QCOMPARE(list->nodeCount(), 0); // the grid tab showed at the first load

        m_w->AdvPageControl1()->setCurrentIndex(TfrmMainStradex::MapTab);
        QTreeWidgetItem* county = m_w->TV()->topLevelItem(1);
        m_w->AdvPageControl1()->setCurrentIndex(TfrmMainStradex::GridTab);
        // A click while the grid tab shows leaves the map list empty.
        clickNode(county);
        QCOMPARE(list->nodeCount(), 0);
        m_w->AdvPageControl1()->setCurrentIndex(TfrmMainStradex::MapTab);
        // After switching to the map tab, TVClick() is called directly and fills the list.
        m_w->TVClick();
        // One header node plus one node per shown row.
        QCOMPARE(list->nodeCount(), rows().recordCount() + 1);
        QCOMPARE(list->nodeText(0), QStringLiteral("Stations in ") + county->text(0));
        QCOMPARE(list->nodeText(1), QStringLiteral("Station number ") + rows().text(0, 0));
    }

    // A click on a station number opens the photo viewer (or says there is no picture).
    void stationClickOpensThePhotoViewer()
    {
        show();
        PhotoPanel* panel = m_w->AdvSmoothPanel1();
        QVERIFY(!panel->isVisible());
        const ResultSet& rs = rows();
        int withPhotos = -1;
        int without = -1;
        // Finds the first row with photos and the first row without, by whether its Images text is
        // empty.
        for (int r = 0; r < rs.recordCount(); ++r) {
            const bool has = !rs.text(r, StationField::column(StationField::Images)).isEmpty();
            if (has && withPhotos < 0)
                withPhotos = r;
            if (!has && without < 0)
                without = r;
        }
        QVERIFY(withPhotos >= 0 && without >= 0);
        StationGrid* grid = m_w->RzDBGrid1();
        // Scrolls the row's station number cell into view and clicks its centre.
        const auto clickStation = [&](int row) {
            const QModelIndex index = grid->resultModel()->index(row, 0);
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(index).center());
        };
        // A station without pictures gives this one message and keeps the panel hidden.
        clickStation(without);
        QCOMPARE(
            m_messages.messages,
            QStringList{QStringLiteral("There is no picture for station: ") + rs.text(without, 0)});
        QVERIFY(!panel->isVisible());
        clickStation(withPhotos);
        QVERIFY(panel->isVisible());
        // One photo per comma-separated entry. Example: "a.jpg,b.jpg" holds one comma and gives 2.
        QCOMPARE(panel->viewer().count(),
                 rs.text(withPhotos, StationField::column(StationField::Images))
                         .count(QLatin1Char(',')) +
                     1);
    }

    // A selection larger than the first batch: the grid shows its first rows at once, the
    // count waits until it is known, Last goes to the real last row, and an export made
    // meanwhile holds every row.
    void largeSelectionIsCountedOnceEveryRowIsRead()
    {
        const QString big = m_dir.filePath(QStringLiteral("big.dat"));
        // Built once per run: each self-insert doubles the rows, n to 2n to 4n to 8n, hence total
        // below.
        if (!QFile::exists(big)) {
            QVERIFY(QFile::copy(m_db, big));
            QFile::setPermissions(big, QFile::ReadOwner | QFile::WriteOwner);
            Database db;
            db.open(big);
            for (int i = 0; i < 3; ++i)
                db.execute(QStringLiteral("INSERT INTO \"all data\" SELECT * FROM \"all data\""));
        }
        const int total = 8 * m_ref->count(QStringLiteral("select count(*) from \"all data\""));
        open(big); // the root is selected: every row of ALL DATA
        show();
        // Right after show() the rows are still being read, so panel 0 says counting instead of a
        // number.
        QVERIFY(rows().isLoading());
        QCOMPARE(m_w->panelText(0), QStringLiteral("Counting stations..."));
        // The navigator's Last button is found by its object name.
        auto* last =
            m_w->pnlSearch()->RzDBNavigator1()->findChild<QToolButton*>(QStringLiteral("nbLast"));
        QVERIFY(last->isEnabled());
        QTest::mouseClick(last, Qt::LeftButton);
        // Waits up to 20 seconds until every row is read and counted.
        QTRY_COMPARE_WITH_TIMEOUT(m_w->panelText(0),
                                  QStringLiteral("Number of stations: %1").arg(total), 20000);
        QCOMPARE(rows().recordCount(), total);
        // recNo() is zero-based, so the last row is total - 1; Last is disabled there.
        QCOMPARE(rows().recNo(), total - 1);
        QCOMPARE(m_w->RzDBGrid1()->currentIndex().row(), total - 1);
        QVERIFY(!last->isEnabled());

        // An export started before the rest is read.
        m_w->TV()->setCurrentItem(m_w->TV()->topLevelItem(1));
        m_w->TV()->setCurrentItem(m_w->TV()->root());
        QVERIFY(rows().isLoading());
        QTemporaryDir out;
        m_saves.answer = out.filePath(QStringLiteral("all.xml"));
        QSignalSpy finished(m_w->exportCommands(), &ExportCommands::exportFinished);
        CommandDock* dock = m_w->AdvSmoothDock1();
        // Dock item 2 saves XML, with the save answered by the recorder.
        QTest::mouseClick(dock, Qt::LeftButton, {}, dock->item(2)->geometry().center());
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        QCOMPARE(m_messages.errors, QStringList());
        QFile packet(m_saves.answer);
        QVERIFY(packet.open(QIODevice::ReadOnly));
        // Each record appears as one "<ROW " element, so the file holds every row, not just the
        // rows read when the export began.
        QCOMPARE(packet.readAll().count("<ROW "), total);
        QCOMPARE(m_w->panelText(0), QStringLiteral("Number of stations: %1").arg(total));

        // A statement that fails after its first batch: told once, the rows read stay.
        const int good = ResultSet::FirstBatchRows + 10;
        m_w->stationData().runQuery(
            QStringLiteral("SELECT si_station_num, CASE WHEN rowid <= %1 THEN aadt ELSE "
                           "abs(rowid - rowid - 9223372036854775807 - 1) END FROM \"all data\"")
                .arg(good));
        // Panel 0 reports the failure with the number of rows read, and the error is told once.
        QTRY_COMPARE(m_w->panelText(0), QStringLiteral("Load failed: %1 read").arg(good));
        QCOMPARE(m_messages.errors.size(), 1);
        QVERIFY2(m_messages.errors.at(0).contains(QLatin1String("integer overflow")),
                 qPrintable(m_messages.errors.at(0)));
        // The rows read before the failure stay in the model.
        QCOMPARE(m_w->RzDBGrid1()->resultModel()->rowCount(), good);
    }

    // Dock items 2, 1 and 0 save the selection as XML, XLS and an HTML report, with the
    // window's progress dialog told of the writing.
    void dockExportsSaveTheSelection_data()
    {
        // Dock item, file name, the bytes the file must begin with, and the only progress text
        // expected.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("progress");
        QTest::newRow("xml") << 2 << "selection.xml"
                             << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>")
                             << QStringLiteral("Saving the XML file\u2026");
        QTest::newRow("xls") << 1 << "selection.xls"
                             << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
                             << QStringLiteral("Saving the Excel sheet\u2026");
        QTest::newRow("html") << 0 << "selection.html" << QByteArray("<!DOCTYPE HTML PUBLIC")
                              << QStringLiteral("Saving the HTML report\u2026");
    }
    void dockExportsSaveTheSelection()
    {
        QFETCH(int, item);
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QFETCH(QString, progress);
        // Progress texts are cleared, since the recorder outlives windows and checkExport compares
        // the whole list.
        m_progress.texts.clear();
        show();
        QTemporaryDir out;
        CommandDock* dock = m_w->AdvSmoothDock1();
        checkExport(
            [&] {
                QTest::mouseClick(dock, Qt::LeftButton, {}, dock->item(item)->geometry().center());
            },
            out.filePath(name), start, progress);
        // A failed check inside checkExport returns only from that helper, so this stops before
        // reading reports that may not exist.
        if (QTest::currentTestFailed())
            return;
        // The last progress report marks the writing as complete: done equals total.
        QCOMPARE(m_progress.reports.last().done, m_progress.reports.last().total);
    }

    // The grid's context menu, "Export selection as", saves the selection in each of its
    // formats through the same routine, and the grid stays on its row.
    void gridMenuExportsTheSelection_data()
    {
        // Caption of the submenu action, file name, expected file start and the progress text.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("progress");
        QTest::newRow("geojson") << "GeoJSON\u2026"
                                 << "selection.geojson"
                                 << QByteArray("{\"type\":\"FeatureCollection\"")
                                 << QStringLiteral("Saving the GeoJSON file\u2026");
        QTest::newRow("kml") << "KML\u2026"
                             << "selection.kml" << QByteArray("<?xml version=\"1.0\" encoding")
                             << QStringLiteral("Saving the KML file\u2026");
        QTest::newRow("gpkg") << "GeoPackage\u2026"
                              << "selection.gpkg" << QByteArray("SQLite format 3")
                              << QStringLiteral("Saving the GeoPackage\u2026");
        QTest::newRow("csv") << "CSV\u2026"
                             << "selection.csv" << QByteArray("\xEF\xBB\xBFStation Number,")
                             << QStringLiteral("Saving the CSV file\u2026");
    }
    void gridMenuExportsTheSelection()
    {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QFETCH(QString, progress);
        m_progress.texts.clear();
        show();
        StationGrid* grid = m_w->RzDBGrid1();
        // Row 7 at column 2: the menu is built for that point, and the row must stay current
        // through the export.
        const int row = 7;
        // The caller owns the returned menu.
        const std::unique_ptr<QMenu> rowMenu =
            grid->rowMenu(grid->visualRect(grid->resultModel()->index(row, 2)).center());
        QVERIFY(rowMenu);
        QMenu* menu = nullptr;
        // Finds the "Export selection as" submenu by its text.
        for (QAction* action : rowMenu->actions()) {
            if (action->text() == QLatin1String("Export selection as"))
                menu = action->menu();
        }
        QVERIFY(menu);
        QStringList captions;
        QAction* chosen = nullptr;
        // Collects every caption, to check the order, and keeps the action whose text matches this
        // row.
        for (QAction* action : menu->actions()) {
            captions << action->text();
            if (action->text() == caption)
                chosen = action;
        }
        QCOMPARE(captions,
                 QStringList({"GeoJSON\u2026", "KML\u2026", "GeoPackage\u2026", "CSV\u2026"}));

        // Building the menu at row 7 made it the current row.
        QCOMPARE(grid->currentIndex().row(), row);
        QTemporaryDir out;
        // The chosen action is triggered directly rather than by opening the menu.
        checkExport([&] { chosen->trigger(); }, out.filePath(name), start, progress);
        if (QTest::currentTestFailed())
            return;
        // After the export the grid and the result set are still on row 7.
        QCOMPARE(grid->currentIndex().row(), row);
        QCOMPARE(rows().recNo(), row);
    }
};

// Creates the application and runs every private slot in declaration order, with init() and
// cleanup() around each one.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
