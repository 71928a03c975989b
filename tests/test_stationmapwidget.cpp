/*
 * Tests the station map sheet with its real list, chart, provider group and sliding panel on
 * screen, a fake map browser that records every script and load, and a message sink that records
 * errors. Each test starts from a shown, exposed sheet filled with the three fixture stations. It
 * then drives the sheet with synthetic mouse and enter events and checks selection, highlighting,
 * grabbed pixel colours and the browser calls. A new browser is made for each test and deleted
 * after the sheet in cleanup.
 */
#include "data/stationdata.h"
#include "map/widgets/aadtchartwidget.h"
#include "map/widgets/radiogroupbox.h"
#include "map/widgets/slidingtoolpanel.h"
#include "map/widgets/stationlistwidget.h"
#include "map/widgets/stationmapwidget.h"
#include "platform/recordingseams.h"
#include "support/fakemapbrowser.h"
#include "support/fixturedb.h"

#include <QChart>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>

// The " Station Map" tab's wiring: controls, provider group, list and chart events,
// drawing of the selected station, and the sliding tools panel.
class TestStationMapWidget : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    StationData m_data;
    // Created in init and deleted in cleanup after the sheet, which is given this pointer.
    FakeMapBrowser* m_browser = nullptr;
    // Reset in init so errors from one test don't carry into the next.
    RecordingMessageSink m_messages;
    std::unique_ptr<StationMapWidget> m_sheet;

    StationListWidget* list() const { return m_sheet->stationTV(); }
    AadtChartWidget* chart() const { return m_sheet->Chart1(); }
    // Centre of a node's rectangle in viewport coordinates, where the synthetic mouse events are
    // sent.
    QPoint nodeCentre(int node) const { return list()->nodeRect(node).center(); }
    QStringList markerCalls() const
    {
        // Keeps only marker placements and ignores other calls such as page loads.
        return m_browser->calls.filter(QStringLiteral("script addMarker("));
    }

private slots:
    void initTestCase()
    {
        // The default locale fixes grouping in chart titles, e.g. 12,000.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
        const QString file = m_dir.filePath(QStringLiteral("stations.db"));
        const QString t = QStringLiteral("all data");
        using namespace FixtureDb;
        // Only 3-3-301 gets the extra value, which then ends its marker call.
        create(file, {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
                      station(t, "1-1-101", "Alder", "Town", 500),
                      station(t, "2-2-201", "Birch", "Eastham", 32495),
                      station(t, "3-3-301", "Cedar", "Glenmont", 12000, "'3-3-301a-08'")});
        m_data.open(file);
    }

    void init()
    {
        m_data.runQuery(m_data.composer().composeArea(QStringLiteral("ALL DATA"),
                                                      AreaKind::AllCounties, {}, {}));
        m_browser = new FakeMapBrowser;
        m_messages = RecordingMessageSink();
        StationMapEnvironment env;
        env.messages = &m_messages;
        env.data = &m_data;
        // The map tab always reports showing and the connection check always succeeds.
        env.mapTabShowing = [] { return true; };
        env.browser = m_browser;
        env.connectionCheck = [] { return true; };
        m_sheet = std::make_unique<StationMapWidget>(env);
        m_sheet->resize(900, 640);
        // Shown and exposed, because the tests move the pointer over the widgets and grab their
        // pixels.
        m_sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sheet.get()));
        // Each test starts with the header as node 0 and the three stations as nodes 1 to 3.
        m_sheet->FillStationList(0, QStringLiteral("All Counties"));
    }

    void cleanup()
    {
        // The sheet goes first, since it still holds the browser pointer.
        m_sheet.reset();
        delete m_browser;
    }

    void controlsCarryTheirNamesAndAccessibleNames()
    {
        for (const char* name : {"WebBrowser1", "AdvToolPanelTab1", "AdvToolPanel2",
                                 "AdvOfficeRadioGroup1", "stationTV", "Chart1"}) {
            auto* w = m_sheet->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(w, name);
            // Every listed control except the browser must carry an accessible name.
            QVERIFY2(!w->accessibleName().isEmpty() || qstrcmp(name, "WebBrowser1") == 0, name);
        }
        QCOMPARE(m_sheet->AdvOfficeRadioGroup1()->title(), QStringLiteral("Map Provider"));
        QCOMPARE(chart()->height(), 257);
        QCOMPARE(list()->nodeText(0), QStringLiteral("Stations in All Counties"));
        QCOMPARE(chart()->barCount(), 3);
        QCOMPARE(chart()->title(), QStringLiteral("AADT Chart"));
    }

    void providerChoiceLeavesOnlyYahoo()
    {
        RadioGroupBox* group = m_sheet->AdvOfficeRadioGroup1();
        m_sheet->setProviderChoice();
        QCOMPARE(group->itemIndex(), 0);
        QVERIFY(group->isItemEnabled(0));
        QVERIFY(!group->isItemEnabled(1));
        QVERIFY(!group->isItemEnabled(2));
        // Clicking the item that is already chosen makes no browser call.
        QTest::mouseClick(group->button(0), Qt::LeftButton);
        QVERIFY(m_browser->calls.isEmpty());

        // An enabled other item switches the provider and reloads the page.
        group->setItemEnabled(2, true);
        QTest::mouseClick(group->button(2), Qt::LeftButton);
        QCOMPARE(m_sheet->map().providerName(), QStringLiteral("GOOGLE"));
        // The switch first asks the page for its map attributes, then reloads it.
        QCOMPARE(m_browser->calls.value(0), QStringLiteral("script getMapAttributes()"));
        QVERIFY(m_browser->calls.contains(QStringLiteral("load")));
    }

    void pointerOverAListNodeHighlightsItsBar()
    {
        // Node 2 is station 2-2-201, drawn as bar 1; QTRY waits until the hover event is handled.
        QTest::mouseMove(list()->viewport(), nodeCentre(2));
        QTRY_VERIFY(chart()->isBarHighlighted(1));
        QVERIFY(!chart()->isBarHighlighted(0) && !chart()->isBarHighlighted(2));
        QCOMPARE(chart()->title(), QStringLiteral("AADT Volume: 32,495"));
        // Hovering over the list leaves the selection alone.
        QCOMPARE(list()->selectedIndex(), -1);
    }

    void pointerOverABarSelectsItsStationAndAClickMarksIt()
    {
        // A point four pixels below the top of bar 2 lies inside that bar.
        const QPoint onBar = chart()->barTop(2) + QPoint(0, 4);
        QCOMPARE(chart()->barAt(onBar), 2);
        QTest::mouseMove(chart()->viewport(), onBar);
        // Hovering bar 2 selects its node, 3.
        QTRY_COMPARE(list()->selectedIndex(), 3);
        QVERIFY(chart()->isBarHighlighted(2));
        QCOMPARE(chart()->title(), QStringLiteral("AADT Volume: 12,000"));
        const QImage drawn = chart()->viewport()->grab().toImage();
        // The highlighted bar is drawn yellow and the others red.
        QCOMPARE(drawn.pixelColor(onBar), QColor(255, 255, 0));
        QCOMPARE(drawn.pixelColor(chart()->barTop(1) + QPoint(0, 4)), QColor(255, 0, 0));
        QTest::mouseClick(chart()->viewport(), Qt::LeftButton, {}, onBar);
        // The click makes bar 2's row current and places one marker for 3-3-301, ending with its
        // AADT 12000 and its extra value.
        QCOMPARE(m_data.resultSet().recNo(), 2);
        QCOMPARE(markerCalls().size(), 1);
        QVERIFY(
            markerCalls().constFirst().contains(QStringLiteral("createHtmlContent(\"3-3-301\"")));
        QVERIFY(
            markerCalls().constFirst().endsWith(QStringLiteral(",\"12000\",\"3-3-301a-08\"))")));

        // Empty chart space above the bars.
        QCOMPARE(chart()->barAt(QPoint(onBar.x(), 2)), -1);
    }

    // With more bars than pixel columns the chart shows what all the bars would show: a
    // pixel of the plot is red where the pointer finds a bar and not red elsewhere, also
    // where the bars are too thin for the painter. A highlighted bar shows in yellow in
    // its pixel column.
    void manyBarsAreDrawnAndFoundAsTheyShow_data()
    {
        QTest::addColumn<int>("bars");
        QTest::newRow("a few bars to a pixel column") << 1997;
        QTest::newRow("hundreds of bars to a pixel column") << 100000;
    }
    void manyBarsAreDrawnAndFoundAsTheyShow()
    {
        QFETCH(int, bars);
        AadtChartWidget* c = chart();
        // The middle bar is yellow and all others stay red.
        const int highlighted = bars / 2;
        c->clearBars();
        for (int i = 0; i < bars; ++i)
            c->addBar(double(i * 7919 % 150000));
        c->setBarColour(highlighted, AadtChartView::BarColour::Yellow);
        QVERIFY(c->barLayout().barCount() == bars);
        // Confirms the bars really are thinner than a pixel, so the test covers the case it names.
        QVERIFY(c->barLayout().barRect(highlighted, 1).width() < 1);
        const QImage drawn = c->viewport()->grab().toImage();
        const QPoint top = c->barTop(highlighted);
        // The pixel column whose centre is nearest to the bar's middle.
        const int column =
            int(std::floor(c->chart()->mapToScene(c->barLayout().position(highlighted, 0)).x()));
        // The plot area mapped from the chart scene to widget pixels.
        const QRect plot =
            c->mapFromScene(c->chart()->mapToScene(c->chart()->plotArea())).boundingRect();
        int redPixels = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                // The highlighted bar's column is skipped here and checked for yellow below.
                if (x == column)
                    continue;
                const bool red = drawn.pixelColor(x, y) == QColor(255, 0, 0);
                const int bar = c->barAt(QPoint(x, y));
                // A pixel must be red exactly when barAt finds a bar there.
                if (red != (bar >= 0))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): red %3, bar %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(red)
                                         .arg(bar)));
                redPixels += red ? 1 : 0;
            }
        }
        // Guards against a blank plot, where no red pixel and no bar would also pass the loop.
        QVERIFY(redPixels > 1000);
        // Below the bar's top, down to near the plot's bottom, the column must be yellow.
        for (int y = top.y() + 1; y < plot.bottom() - 1; ++y)
            QCOMPARE(drawn.pixelColor(column, y), QColor(255, 255, 0));
    }

    // A fill shows the list from its header, however far the last one was scrolled.
    void everyFillStartsAtTheHeader()
    {
        // 300 rows, enough to scroll; with the header the list has 301 nodes.
        m_data.runQuery(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "SELECT 'S-' || i AS \"Station Number\", i AS \"AADT\" FROM n"));
        m_sheet->FillStationList(0, QStringLiteral("many"));
        QCOMPARE(list()->nodeCount(), 301);
        list()->scrollToBottom();
        QVERIFY(list()->verticalScrollBar()->value() > 0);
        m_sheet->FillStationList(0, QStringLiteral("again"));
        // The refill scrolls back to the top, with the header as the first visible row.
        QCOMPARE(list()->verticalScrollBar()->value(), 0);
        QCOMPARE(list()->indexAt(QPoint(2, 2)).row(), 0);
        QCOMPARE(list()->nodeText(0), QStringLiteral("Stations in again"));
    }

    void clickOnAStationNodeMarksIt_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("station"); // empty: no marker
        // Node 2 is 2-2-201, which is record 1.
        QTest::newRow("station") << 2 << "2-2-201";
        // Clicking the header selects it but places no marker.
        QTest::newRow("header") << 0 << "";
    }
    void clickOnAStationNodeMarksIt()
    {
        QFETCH(int, node);
        QFETCH(QString, station);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, nodeCentre(node));
        QCOMPARE(list()->selectedIndex(), node);
        QCOMPARE(markerCalls().size(), station.isEmpty() ? 0 : 1);
        if (!station.isEmpty()) {
            QVERIFY(markerCalls().constFirst().contains("\"" + station + "\""));
            QCOMPARE(m_data.resultSet().recNo(), node - 1);
        }
        QVERIFY(m_messages.errors.isEmpty());
    }

    void failingMarkerCallIsShownOnce()
    {
        // The text the fake returns for a failing script.
        m_browser->failure = QStringLiteral("ReferenceError: addMarker is not defined");
        // The fake fails only listed scripts: the first click shows which one a click runs.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, nodeCentre(1));
        // mid(7) strips the leading "script " so the stored text is the script alone.
        const QString call = markerCalls().value(0).mid(7);
        m_browser->failingScripts << call;
        m_browser->calls.clear();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, nodeCentre(1));
        // Exactly one user error, with the fake's failure text as its detail.
        QCOMPARE(m_messages.errors,
                 QStringList{"The map could not show the station: the map script did not load."});
        QCOMPARE(m_messages.details, QStringList{m_browser->failure});
        // The list keeps all four nodes after the failure.
        QCOMPARE(list()->nodeCount(), 4);
    }

    void selectedStationIsDrawnRedOnYellow_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("yellow");
        QTest::newRow("station") << 1 << true;
        QTest::newRow("header") << 0 << false;
    }
    void selectedStationIsDrawnRedOnYellow()
    {
        QFETCH(int, node);
        QFETCH(bool, yellow);
        // The selection is set directly, without a click.
        list()->selectNode(node);
        const QRect row = list()->nodeRect(node);
        const QImage image = list()->viewport()->grab().toImage();
        // Somewhere right of the icon lies the text rectangle's background.
        int yellowPixels = 0, redPixels = 0;
        // x runs from 24 to 119 pixels right of the row's left edge, past the icon.
        for (int x = row.left() + 24; x < row.left() + 120; ++x) {
            const QColor c = image.pixelColor(x, row.center().y() + row.height() / 2 - 2);
            yellowPixels += c == QColor(255, 255, 0) ? 1 : 0;
            // Red is counted over the full row height in the same columns.
            for (int y = row.top(); y <= row.bottom(); ++y)
                redPixels += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        }
        // A station node shows yellow background and red drawing; the header shows neither.
        QCOMPARE(yellowPixels > 10, yellow);
        QCOMPARE(redPixels > 0, yellow);
    }

    void toolPanelSlidesOverTheMapWhenUnlocked()
    {
        SlidingToolPanel* panel = m_sheet->AdvToolPanelTab1();
        QWidget* map = m_sheet->WebBrowser1();
        // Zero duration and delay make opening and closing take effect at once.
        panel->setSlideDuration(0);
        panel->setCloseDelay(0);
        QVERIFY(panel->isLocked() && panel->isOpen());
        // Locked and open, the panel sits beside the map, which is 225 pixels narrower than the
        // space next to the tab.
        QCOMPARE(map->width(), panel->width() - SlidingToolPanel::TabWidth - 225);

        QTest::mouseMove(panel->lockButton());
        // The pointer must be over the panel before unlocking, so that the panel stays open.
        QTRY_VERIFY(panel->panel()->underMouse());
        QTest::mouseClick(panel->lockButton(), Qt::LeftButton);
        QVERIFY(!panel->isLocked());
        QCOMPARE(panel->lockButton()->toolTip(), QStringLiteral("Lock panel"));
        QTest::qWait(20);
        QVERIFY(panel->isOpen()); // the pointer is still on it
        QTest::mouseMove(map, QPoint(10, 10));
        // Leaving for the map closes the unlocked panel and gives the map the panel's 225 pixels
        // back.
        QTRY_VERIFY(!panel->isOpen());
        QVERIFY(!panel->panel()->isVisible());
        QCOMPARE(map->width(), panel->width() - SlidingToolPanel::TabWidth);

        // An Enter event on the tab opens the panel.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(panel->tab(), &enter);
        QVERIFY(panel->isOpen());
        QVERIFY(panel->panel()->isVisible());
        // The panel's right edge lies just left of the tab.
        QCOMPARE(panel->panel()->geometry().right(),
                 panel->width() - SlidingToolPanel::TabWidth - 1);
        QCOMPARE(map->width(),
                 panel->width() - SlidingToolPanel::TabWidth); // the panel lies over the map

        // Locking again pushes the map aside.
        panel->setLocked(true);
        QCOMPARE(panel->lockButton()->toolTip(), QStringLiteral("Unlock panel"));
        QCOMPARE(map->width(), panel->width() - SlidingToolPanel::TabWidth - 225);
    }
};

// Needs a full GUI application, because the tests show widgets and grab their pixels.
QTEST_MAIN(TestStationMapWidget)
#include "test_stationmapwidget.moc"
