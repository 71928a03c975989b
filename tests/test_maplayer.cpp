// The map page's stations layer in the real WebEngine browser against the site stand-in:
// the program hands the selection over on the first visit and after each fill, the page
// draws its dots and legend, a click on a dot does what a click in the station list does,
// and what cannot be loaded is said in words.

#include "data/aadtclasses.h"
#include "data/stationdata.h"
#include "map/widgets/mapselectionscheme.h"
#include "map/widgets/stationlayerlink.h"
#include "map/widgets/stationlistwidget.h"
#include "map/widgets/stationmapwidget.h"
#include "map/widgets/webenginemapbrowser.h"
#include "platform/recordingseams.h"
#include "siteserver.h"
#include "support/fakemapbrowser.h"
#include "support/fixturedb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

class TestMapLayer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SiteServer> m_server;
    StationData m_data;
    RecordingMessageSink m_messages;
    std::unique_ptr<StationMapWidget> m_sheet;
    bool m_mapTab = true;

    WebEngineMapBrowser* browser() const
    {
        return static_cast<WebEngineMapBrowser*>(m_sheet->WebBrowser1());
    }

    // A script's value, read from the page.
    // An answer that comes after the wait has given up (the engine answers every script
    // at the latest when the page goes) lands in the shared answer, not in a frame that
    // is gone.
    QVariant js(const QString& script)
    {
        struct Answer
        {
            QVariant value;
            bool given = false;
            QEventLoop loop;
        };
        const auto answer = std::make_shared<Answer>();
        browser()->page()->runJavaScript(script, [answer](const QVariant& v) {
            answer->value = v;
            answer->given = true;
            answer->loop.quit();
        });
        if (!answer->given) {
            QTimer::singleShot(10000, &answer->loop, &QEventLoop::quit);
            answer->loop.exec();
        }
        return answer->value;
    }
    QJsonObject state()
    {
        return QJsonDocument::fromJson(
                   js(QStringLiteral("typeof zarnStationsState==='function'?"
                                     "JSON.stringify(zarnStationsState()):'{}'"))
                       .toString()
                       .toUtf8())
            .object();
    }
    QStringList pageStations()
    {
        return js(QStringLiteral("(function(){var out=[];for(var i=0;zarnStationAt(i);++i){"
                                 "var s=zarnStationAt(i);out.push(s.number+'@'+s.latitude+','+"
                                 "s.longitude+'='+s.aadt);}return out;})()"))
            .toStringList();
    }
    QStringList resultStations()
    {
        QStringList out;
        const ResultSet& rs = m_data.resultSet();
        for (int row = 0; row < rs.recordCount(); ++row)
            out << rs.text(row, 0) + '@' + rs.text(row, 9) + ',' + rs.text(row, 10) + '=' +
                       rs.text(row, 4);
        return out;
    }
    QString mapAttributes() { return js(QStringLiteral("getMapAttributes()")).toString(); }

public:
    static void initMain()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        MapSelectionScheme::registerScheme();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
        const QString db = m_dir.filePath(QStringLiteral("stations.db"));
        const QString t = QStringLiteral("all data");
        using namespace FixtureDb;
        QStringList statements{QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns()};
        // Two counties, their stations well apart, so that none are grouped.
        const struct
        {
            const char* number;
            const char* county;
            int aadt;
            double lat, lon;
        } stations[] = {{"1-1-101", "Alder", 500, 40.2, -75.8},
                        {"1-1-102", "Alder", 4200, 40.6, -75.2},
                        {"1-1-103", "Alder", 61000, 40.1, -74.9},
                        {"2-2-201", "Birch", 12000, 41.4, -74.6},
                        {"2-2-202", "Birch", 27000, 41.9, -75.5}};
        for (const auto& s : stations)
            statements << station(t, s.number, s.county, "Town", s.aadt)
                       << QStringLiteral("UPDATE \"all data\" SET SI_LAT=%1, SI_LON=%2 WHERE "
                                         "SI_STATION_NUM='%3'")
                              .arg(s.lat)
                              .arg(s.lon)
                              .arg(QLatin1String(s.number));
        FixtureDb::create(db, statements);
        m_server = std::make_unique<SiteServer>(
            SiteServer::Options{db, SiteServer::defaultWebModules(), m_dir.path(), {}});
        QVERIFY(m_server->listen(0) != 0);
        m_data.open(db);
        m_data.runQuery(m_data.composer().composeArea(QStringLiteral("ALL DATA"),
                                                      AreaKind::AllCounties, {}, {}));

        StationMapEnvironment env;
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
        env.config.reportServer = m_server->baseAddress();
        env.config.googleMapsHost = env.config.yahooMapsHost = env.config.microsoftMapsHost = host;
        env.config.yahooAppId =
            QStringLiteral("Kv3.Stradex.Zarn.Map.2008.demo.0123456789abcdefghijklmnopqrs");
        env.messages = &m_messages;
        env.data = &m_data;
        env.mapTabShowing = [this] { return m_mapTab; };
        env.connectionCheck = [] { return true; };
        m_sheet = std::make_unique<StationMapWidget>(env);
        m_sheet->resize(1000, 700);
        m_sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sheet.get()));
        QVERIFY(m_sheet->stationLayer());
    }

    void cleanupTestCase() { m_sheet.reset(); }

    // The first visit: the page loads while the map tab shows and no list was filled yet.
    void firstVisitShowsTheSelection()
    {
        m_sheet->LoadMap();
        QTRY_COMPARE_WITH_TIMEOUT(state().value("count").toInt(), 5, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(state().value("points").toInt(), 5, 10000);
        QVERIFY(m_sheet->stationLayer()->layerShown());
        const QJsonObject s = state();
        QCOMPARE(s.value("clusters").toInt(), 0);
        QStringList labels;
        for (const AadtClass& c : AadtClasses::all())
            labels << AadtClasses::label(c);
        QCOMPARE(s.value("legend").toVariant().toStringList(), labels);
        QCOMPARE(pageStations(), resultStations());
        QVERIFY(m_messages.messages.isEmpty());
        // The outlines of the stand-in's counties lie under the stations.
        QTRY_VERIFY_WITH_TIMEOUT(state().value("counties").toInt() > 0, 10000);
        QCOMPARE(s.value("notice").toString(), QString());
    }

    // As a click on the station in the list: the grid's row moves, the marker is placed.
    void clickOnADotMarksTheStation()
    {
        m_sheet->FillStationList(0, QStringLiteral("All Counties"));
        QTRY_COMPARE_WITH_TIMEOUT(state().value("serial").toInt(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(state().value("points").toInt(), 5, 10000);
        const QVariantMap at = js(QStringLiteral("zarnStationPoint(3)")).toMap();
        QVERIFY(!at.isEmpty());
        const QPoint point(qRound(at.value("x").toDouble()), qRound(at.value("y").toDouble()));
        QWidget* input = browser()->focusProxy();
        QVERIFY(input);
        QTest::mouseMove(input, point);
        QTRY_VERIFY_WITH_TIMEOUT(
            js("(document.querySelector('.zarn-hover')||{}).textContent||''")
                .toString()
                .contains(QStringLiteral("Station 2-2-201 \u2013 AADT 12,000")),
            5000);
        QTest::mouseClick(input, Qt::LeftButton, {}, point);
        QTRY_COMPARE_WITH_TIMEOUT(m_data.resultSet().recNo(), 3, 10000);
        QCOMPARE(m_sheet->stationTV()->selectedIndex(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(
            mapAttributes().endsWith(QStringLiteral(";markers=2-2-201@41.4,-74.6")), 10000);
        QVERIFY(m_messages.messages.isEmpty());
    }

    // Another area replaces the stations layer; the marker placed before stays.
    void newAreaReplacesTheLayer()
    {
        m_data.runQuery(m_data.composer().composeArea(QStringLiteral("ALL DATA"), AreaKind::County,
                                                      QStringLiteral("Alder"), {}));
        m_sheet->FillStationList(0, QStringLiteral("Alder"));
        QTRY_COMPARE_WITH_TIMEOUT(state().value("count").toInt(), 3, 10000);
        QCOMPARE(pageStations(), resultStations());
        QTRY_COMPARE_WITH_TIMEOUT(state().value("points").toInt(), 3, 10000);
        QVERIFY(mapAttributes().endsWith(QStringLiteral(";markers=2-2-201@41.4,-74.6")));
        // A fill while the grid tab shows hands nothing over.
        m_mapTab = false;
        m_data.runQuery(m_data.composer().composeArea(QStringLiteral("ALL DATA"), AreaKind::County,
                                                      QStringLiteral("Birch"), {}));
        m_sheet->FillStationList(0, QStringLiteral("Birch"));
        QTest::qWait(300);
        QCOMPARE(state().value("count").toInt(), 3);
        m_mapTab = true;
    }

    void selectionThatCannotBeReadIsSaidInWords()
    {
        js(QStringLiteral(
            "zarnShowStations({data:'stradex-map://map/selection/9999/1',click:''})"));
        QTRY_VERIFY_WITH_TIMEOUT(state().value("notice").toString().startsWith(QStringLiteral(
                                     "The stations of the selection could not be loaded")),
                                 10000);
    }

    // The blank page that the map passes through while it loads holds no map: nothing is
    // run there (a script run in it from inside an export's progress window waited for
    // its full timeout); the page that follows is checked and handed the selection.
    void blankPageOnTheWayRunsNoScript()
    {
        FakeMapBrowser browser;
        QWebEnginePage page(m_sheet->findChild<WebEngineMapBrowser*>()->page()->profile());
        StationLayerLink link(
            m_data.resultSet(), browser, &page, [](int field) { return field - 1; },
            [] { return true; });
        QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
        page.load(QUrl(QStringLiteral("about:blank")));
        QVERIFY(finished.wait(10000));
        QTest::qWait(100);
        QCOMPARE(browser.calls, QStringList());
        page.setHtml(QStringLiteral("<html><body><div id=\"map\"></div></body></html>"),
                     QUrl(m_server->baseAddress() + QStringLiteral("/zarnweb/Report/")));
        QVERIFY(finished.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(browser.calls.size(), 2, 5000);
        QVERIFY(browser.calls.at(0).contains(QStringLiteral("initMap")));
        QVERIFY(browser.calls.at(1).contains(QStringLiteral("zarnShowStations")));
    }

    void standInStoppedIsSaidInWords()
    {
        const quint16 port = m_server->port();
        m_server.reset();
        m_sheet->LoadMap();
        QTRY_VERIFY_WITH_TIMEOUT(
            js(QStringLiteral("(document.getElementById('map')||{}).textContent||''"))
                .toString()
                .startsWith(QStringLiteral("The map cannot be shown: its script could not be "
                                           "loaded from http://127.0.0.1:%1.")
                                .arg(port)),
            30000);
        QVERIFY(!m_sheet->stationLayer()->layerShown());
        QVERIFY(m_messages.messages.isEmpty());
    }
};

QTEST_MAIN(TestMapLayer)
#include "test_maplayer.moc"
