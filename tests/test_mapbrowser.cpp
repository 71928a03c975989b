/*
 * Drives a real WebEngineMapBrowser and ZarnMap against a local SiteServer that serves a fixture
 * station database. initTestCase builds the database, starts the server on a free port, points
 * every map host at it, and creates one shown browser with a map on top of it. The slots run in
 * declaration order and share that browser, so each case starts from the page the case before it
 * left: no document, then the loaded map, then a marker, then provider switches. Failures come
 * back either as StradexError message and details or as a ScriptOutcome error text.
 */
#include "map/widgets/webenginemapbrowser.h"
#include "map/zarnmap.h"
#include "platform/recordingseams.h"
#include "platform/stradexerror.h"
#include "siteserver.h"
#include "support/fixturedb.h"

#include <QApplication>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The real WebEngine browser against the site stand-in: the map host page loads, the
// map script draws the map, markers land on it, and failing scripts come back as errors.
class TestMapBrowser : public QObject
{
    Q_OBJECT

private:
    // Holds the fixture database, and its path is also handed to the server options.
    QTemporaryDir m_dir;
    std::unique_ptr<SiteServer> m_server;
    Config m_config;
    RecordingMessageSink m_messages;
    std::unique_ptr<WebEngineMapBrowser> m_browser;
    std::unique_ptr<ZarnMap> m_map;

    // The attribute, or the error text when the page cannot be read yet.
    QString attribute(const QString& script, const QString& tag, const QString& id,
                      const QString& name)
    {
        // ReadPageAttribute throws StradexError while the page cannot be read. Returning the
        // message as text lets the QTRY_ comparisons keep polling until the page is ready, instead
        // of ending the test on the first throw.
        try {
            return m_map->ReadPageAttribute(script, tag, id, name);
        } catch (const StradexError& e) {
            return QStringLiteral("error: ") + e.message();
        }
    }
    QString mapAttributes()
    {
        // As the checks below show, the field reads like "provider=YAHOO;zoom=...;markers=...",
        // with the marker list empty until one is placed.
        return attribute("getMapAttributes()", "input", "attributesfield", "value");
    }

    StationMarker station() const
    {
        // The street name carries quotes, so the popup check proves that quotes survive the trip
        // into the page script. Of the two ids in the last field, only the first is looked for.
        return {"40.6704",     "-74.6438", "1-4-202",
                "00000023__",  "31.28",    "Town",
                "MAIN \"ST\"", "32495",    "1-4-202a-08,1-4-202b-08"};
    }

public:
    // Qt WebEngine needs shared OpenGL contexts, set before the application object exists.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString db = m_dir.filePath(QStringLiteral("stations.db"));
        FixtureDb::create(
            db, {QStringLiteral("CREATE TABLE \"all data\" ") + FixtureDb::stationColumns(),
                 FixtureDb::station("all data", "1-4-202", "Alder", "Town", 32495)});
        // No tile address: the test stays on loopback, and the map shows a plain background.
        m_server = std::make_unique<SiteServer>(
            SiteServer::Options{db, SiteServer::defaultWebModules(), m_dir.path(), {}});
        // Port 0 asks for any free port; a zero result means the server is not listening.
        QVERIFY(m_server->listen(0) != 0);
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
        m_config.reportServer = m_server->baseAddress();
        m_config.googleMapsHost = m_config.yahooMapsHost = m_config.microsoftMapsHost = host;
        m_config.yahooAppId =
            QStringLiteral("Kv3.Stradex.Zarn.Map.2008.demo.0123456789abcdefghijklmnopqrs");

        m_browser =
            std::make_unique<WebEngineMapBrowser>(QUrl(m_config.reportServer + "/zarnweb/Report/"));
        m_browser->resize(640, 480);
        m_browser->show();
        m_map = std::make_unique<ZarnMap>(m_config, *m_browser, m_messages, [] { return true; });
    }

    void cleanupTestCase()
    {
        // The map was built on a reference to the browser, so it is released first.
        m_map.reset();
        m_browser.reset();
    }

    void beforeALoadThereIsNoDocument()
    {
        // Only holds as the first case, since no load has happened yet.
        QVERIFY(!m_browser->hasDocument());
        QCOMPARE(mapAttributes(), QStringLiteral("error: Invalid HTML document"));
    }

    // The page loads into the window shown before: the engine's start does not make a new
    // native window, which would flash on screen (test_mapbrowser_x11, with OpenGL).
    void pageLoadsAndInitMapRuns()
    {
        // Remembered so that it can be compared after the load.
        const WId window = m_browser->winId();
        m_map->LoadMap();
        QVERIFY(m_messages.messages.isEmpty());
        // Until the page answers, the helper returns error text, so the comparison keeps retrying
        // for up to 20 seconds until the field reads YAHOO.
        QTRY_COMPARE_WITH_TIMEOUT(attribute("0", "input", "provider_type", "value"),
                                  QStringLiteral("YAHOO"), 20000);
        QCOMPARE(m_browser->winId(), window);
        const QString attributes = mapAttributes();
        QVERIFY2(attributes.startsWith(QStringLiteral("provider=YAHOO;zoom=")),
                 qPrintable(attributes));
        QVERIFY2(attributes.endsWith(QStringLiteral(";markers=")), qPrintable(attributes));
        // The map library drew its panes into the map element.
        const auto panes =
            m_browser->bodyElements(QStringLiteral("DIV"), QStringLiteral("className"));
        QVERIFY(panes);
        QVERIFY(std::any_of(panes->begin(), panes->end(), [](const PageElement& e) {
            return e.attributeValue.contains("leaflet-marker-pane");
        }));
    }

    void markerCallPlacesAMarkerThePageReports()
    {
        m_map->ShowStationMarker(station());
        QCOMPARE(mapAttributes().section(';', -1),
                 QStringLiteral("markers=1-4-202@40.6704,-74.6438"));
        const auto images = m_browser->bodyElements(QStringLiteral("IMG"), QStringLiteral("title"));
        QVERIFY(images);
        QVERIFY(std::any_of(images->begin(), images->end(), [](const PageElement& e) {
            return e.attributeValue == "Station 1-4-202";
        }));
        // The popup carries the details, the quoted street name among them.
        const auto cells =
            m_browser->bodyElements(QStringLiteral("TD"), QStringLiteral("textContent"));
        QVERIFY(cells);
        QStringList texts;
        for (const PageElement& e : *cells)
            texts << e.attributeValue;
        // The texts are joined so that a value counts when it appears in any cell.
        for (const char* text :
             {"00000023__", "31.28", "Town", "MAIN \"ST\"", "32495", "1-4-202a-08"})
            QVERIFY2(texts.join('\n').contains(QLatin1String(text)), text);
    }

    void failingScriptsComeBackAsErrors_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        QTest::newRow("undefined function") << "noSuchFunction()"
                                            << "ReferenceError: noSuchFunction is not defined";
        // Only the prefix is fixed, because the rest of the engine's syntax-error text is not
        // checked.
        QTest::newRow("syntax error") << "addMarker(1,,"
                                      << "SyntaxError";
        QTest::newRow("thrown by the map script") << "addMarker(\"north\",1,\"\")"
                                                  << "Error: The station has no valid position";
    }
    void failingScriptsComeBackAsErrors()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        // runScript reports failure through the outcome rather than by throwing.
        const ScriptOutcome outcome = m_browser->runScript(script, QStringLiteral("javascript"));
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.startsWith(error), qPrintable(outcome.error));
    }

    void providerSwitchReloadsAFreshMap()
    {
        // The switch reloads the page, so the marker from the case before is gone and the marker
        // list is empty again.
        QVERIFY(m_map->AdvOfficeRadioGroup1Click(QStringLiteral("Google")));
        QTRY_COMPARE_WITH_TIMEOUT(attribute("0", "input", "provider_type", "value"),
                                  QStringLiteral("GOOGLE"), 20000);
        QVERIFY2(mapAttributes().endsWith(QStringLiteral(";markers=")),
                 qPrintable(mapAttributes()));
    }

    void unknownProviderLeavesTheMapScriptWithoutAMap()
    {
        // An unknown name is still accepted and shows up upper-cased in provider_type. The page
        // then has no map, so the marker call fails, and the script's own error ends up in
        // details().
        QVERIFY(m_map->AdvOfficeRadioGroup1Click(QStringLiteral("Nowhere")));
        QTRY_COMPARE_WITH_TIMEOUT(attribute("0", "input", "provider_type", "value"),
                                  QStringLiteral("NOWHERE"), 20000);
        try {
            m_map->ShowStationMarker(station());
            QFAIL("no error raised");
        } catch (const StradexError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("The map could not show the station: the map script failed."));
            QCOMPARE(e.details(),
                     QStringLiteral("Error: The map of provider NOWHERE is not available"));
        }
    }

    // The engine's own words for a page whose map script never arrived are the ones the
    // user is told in plain words.
    void markerWithoutTheMapScriptSaysTheScriptDidNotLoad()
    {
        // Listening and then closing yields a loopback port that nothing serves, so the map script
        // cannot be fetched from the report server.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        Config unreachable = m_config;
        unreachable.reportServer = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        ZarnMap map(unreachable, *m_browser, m_messages, [] { return true; });
        map.LoadMap();
        // Waiting for Complete makes the marker call run on the finished page without its script,
        // not on a page still loading.
        QTRY_COMPARE_WITH_TIMEOUT(m_browser->readyState(), int(MapBrowser::Complete), 20000);
        try {
            map.ShowStationMarker(station());
            QFAIL("no error raised");
        } catch (const StradexError& e) {
            QCOMPARE(e.message(), QStringLiteral("The map could not show the station: the map "
                                                 "script did not load."));
            // addMarker is undefined because the script never arrived. This gives the "did not
            // load" message, unlike the "script failed" message of the case before.
            QCOMPARE(e.details(), QStringLiteral("ReferenceError: addMarker is not defined"));
        }
    }
};

QTEST_MAIN(TestMapBrowser)
#include "test_mapbrowser.moc"
