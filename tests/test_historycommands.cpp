/*
 * Checks that the station history opens from the main window's commands and that a single history
 * window is reused. initTestCase copies the station database into a temporary directory once, and
 * all tests share that copy. init then builds a new main window over it for each test, wired to
 * recording fakes and a fake map browser, and cleanup destroys that window. Each test compares the
 * station shown in the history window with the grid row or list node it was opened from.
 */
#include "app/recordingupdateprompts.h"
#include "app/widgets/uStradexMain.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/resultsetmodel.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "data/stationhistory.h"
#include "data/widgets/stationgrid.h"
#include "dbresource.h"
#include "history/historytablemodel.h"
#include "history/widgets/stationhistorywindow.h"
#include "map/widgets/stationlistwidget.h"
#include "map/widgets/stationmapwidget.h"
#include "photos/widgets/photopanel.h"
#include "platform/recordingseams.h"
#include "support/fakemapbrowser.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Matches the exact command text. A null result is how tests show that a menu lacks the history
// command.
QAction* historyItem(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromUtf8(StationHistory::CommandText))
            return a;
    return nullptr;
}

} // namespace

// The station history as the main window offers it: the grid rows' context menu and its
// shortcut, the map tools' station list, and the photo viewer behind the photos column.
class TestHistoryCommands : public QObject
{
    Q_OBJECT

private:
    // Holds the database copy that every test's window opens.
    QTemporaryDir m_dir;
    QString m_db;
    RecordingMessageSink m_messages;
    RecordingAddressOpener m_addresses;
    RecordingSaveDialog m_saves;
    RecordingUpdatePrompts m_prompts;
    RecordingProgressDialog m_progress;
    FakeMapBrowser m_browser;
    // Declared after the fakes it points to, so it is destroyed before them.
    std::unique_ptr<TfrmMainStradex> m_w;

    // Reads the station number text that the grid shows in the given row. It is the value the
    // history window must match.
    QString stationAt(int row) const
    {
        return m_w->RzDBGrid1()
            ->resultModel()
            ->index(row, StationField::column(StationField::StationNumber))
            .data()
            .toString();
    }

    StationHistoryWindow* historyWindow() const { return m_w->stationHistoryWindow(); }

    // The first station of a statement's result.
    QString firstStation(const QString& sql)
    {
        Database db;
        db.open(m_db);
        Cursor c(db);
        c.setSql(sql);
        c.open();
        // An empty string means the statement found no station, which the calling test rejects.
        return c.eof() ? QString() : c.fieldText(0);
    }

private slots:
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("KORVAZARN.dat"));
        QVERIFY(QFile::copy(stationDatabaseResource(), m_db));
        // Owner read and write rights are set so the copy is writable, whatever rights the source
        // carries.
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
    }

    void init()
    {
        // Clears the recorded messages so each test's error check sees only its own.
        m_messages = {};
        Config c = Config::defaults();
        c.reportServer = QStringLiteral("http://reports.test");
        m_w = std::make_unique<TfrmMainStradex>(
            MainWindowEnvironment{c, &m_messages, &m_addresses, &m_saves, m_db, &m_prompts,
                                  &m_browser, [] { return true; }, &m_progress});
        m_w->show();
        // Menus and key clicks below are placed by widget geometry, so the window must be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }

    void cleanup() { m_w.reset(); }

    void gridRowMenuOpensTheHistoryOfItsRow()
    {
        StationGrid* grid = m_w->RzDBGrid1();
        const QModelIndex cell = grid->resultModel()->index(3, 2);
        // Asking for the menu at row 3's cell also makes row 3 current, as checked below.
        const std::unique_ptr<QMenu> menu = grid->rowMenu(grid->visualRect(cell).center());
        QVERIFY(menu);
        QAction* item = historyItem(menu.get());
        QVERIFY(item);
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        QVERIFY(item->isShortcutVisibleInContextMenu());
        QCOMPARE(grid->currentIndex().row(), 3);

        item->trigger();
        QCOMPARE(m_messages.errors, QStringList());
        QVERIFY(historyWindow());
        QVERIFY(historyWindow()->isVisible());
        QCOMPARE(historyWindow()->history().stationNumber(), stationAt(3));
        QVERIFY(historyWindow()->model()->rowCount() >= 1);
        // The window does not block the main window.
        QVERIFY(!historyWindow()->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(m_w->isEnabled());

        // Outside the rows there is no menu.
        QVERIFY(!grid->rowMenu(QPoint(-5, -5)));
    }

    void shortcutActsOnTheCurrentRowAndReplacesTheContent()
    {
        StationGrid* grid = m_w->RzDBGrid1();
        StationHistoryWindow* first = nullptr;
        for (const int row : {5, 9}) {
            // The main window is reactivated in each round, even after the previous round opened
            // the history window, so that Ctrl+H reaches the focused grid.
            m_w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
            grid->setFocus();
            grid->setCurrentIndex(grid->resultModel()->index(row, 1));
            QTest::keyClick(grid, Qt::Key_H, Qt::ControlModifier);
            QVERIFY(historyWindow());
            QCOMPARE(historyWindow()->history().stationNumber(), stationAt(row));
            if (!first)
                first = historyWindow();
            // The second press must reuse the first window and only replace the station it shows.
            QCOMPARE(historyWindow(), first);
        }
        int windows = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows += qobject_cast<StationHistoryWindow*>(w) != nullptr;
        QCOMPARE(windows, 1);
    }

    void closingTheMainWindowClosesTheHistory()
    {
        m_w->showStationHistory(stationAt(0));
        QVERIFY(historyWindow()->isVisible());
        // The main window object still exists after close, yet its history window must be hidden.
        m_w->close();
        QVERIFY(!historyWindow()->isVisible());
    }

    void stationListMenuOpensTheHistoryOfItsStation()
    {
        m_w->AdvPageControl1()->setCurrentIndex(TfrmMainStradex::MapTab);
        m_w->FillStationList(0, QStringLiteral("All Counties"));
        StationListWidget* list = m_w->stationMap()->stationTV();
        QVERIFY(list->nodeCount() > 3);
        // Node 0 is a heading with no history item. Node 2 is a station whose text is "Station
        // number " followed by its number.
        const std::unique_ptr<QMenu> header = list->nodeMenu(list->nodeRect(0).center());
        QVERIFY(header);
        QCOMPARE(historyItem(header.get()), nullptr);

        const std::unique_ptr<QMenu> menu = list->nodeMenu(list->nodeRect(2).center());
        QVERIFY(menu);
        QAction* item = historyItem(menu.get());
        QVERIFY(item);
        item->trigger();
        QVERIFY(historyWindow());
        QCOMPARE(QStringLiteral("Station number ") + historyWindow()->history().stationNumber(),
                 list->nodeText(2));
    }

    void photosColumnOpensThePhotoViewer()
    {
        // The station has photos in the 2008 table and also appears in 2007, so its history has
        // two rows with 2008 in row 1.
        const QString number = firstStation(QStringLiteral(
            "select SI_STATION_NUM from \"aadt 2008\" where IMAGENAMES is not null and "
            "SI_STATION_NUM in (select SI_STATION_NUM from \"aadt 2007\")"));
        QVERIFY(!number.isEmpty());
        m_w->showStationHistory(number);
        StationHistoryWindow* window = historyWindow();
        QCOMPARE(window->model()->rowCount(), 2);
        QCOMPARE(window->model()->text(1, HistoryTableModel::YearColumn), QStringLiteral("2008"));
        QVERIFY(!m_w->AdvSmoothPanel1()->isVisible());
        // Clicking that row's photos cell shows the photo panel, and its viewer holds as many
        // photos as the cell's number.
        window->cellClicked(window->model()->index(1, HistoryTableModel::PhotosColumn));
        QVERIFY(m_w->AdvSmoothPanel1()->isVisible());
        QCOMPARE(m_w->AdvSmoothPanel1()->viewer().count(),
                 window->model()->text(1, HistoryTableModel::PhotosColumn).toInt());
    }
};

QTEST_MAIN(TestHistoryCommands)
#include "test_historycommands.moc"
