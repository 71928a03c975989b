/*
 * Tests ZarnMap against a FakeMapBrowser that records every call it receives, and tests
 * InternetConnection's rules for deciding whether a connection exists. Most tests build a ZarnMap
 * from testConfig(), the fake browser, a RecordingMessageSink and a connectivity callback that
 * returns true or false. The test then checks the order of the browser's `calls`, the messages and
 * errors the sink collected, and the exceptions that were thrown. Each data-driven test pairs a
 * `_data` slot with the slot of the same name, which reads its row through QFETCH. Generated page
 * text is compared byte for byte with golden files under "map/".
 */
#include "map/internetconnection.h"
#include "map/zarnmap.h"
#include "platform/recordingseams.h"
#include "platform/stradexerror.h"
#include "support/fakemapbrowser.h"
#include "support/golden.h"

#include <QTest>

// StationMarker has to be a registered metatype before it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(StationMarker)
using Flags = QNetworkInterface::InterfaceFlags;
using Reachability = QNetworkInformation::Reachability;

namespace {
// Every host and id is fixed, so the page text is the same on every run and can match the golden
// files.
Config testConfig()
{
    Config c;
    c.reportServer = QStringLiteral("http://reports.korva.example");
    c.googleMapsHost = QStringLiteral("maps.google.example");
    c.yahooMapsHost = QStringLiteral("api.maps.yahoo.example");
    c.microsoftMapsHost = QStringLiteral("dev.virtualearth.example");
    c.yahooAppId = QStringLiteral("Zm9v.YmFy.Korva.Stradex.Map.Id.0123456789.abcdefghij.ABCDEFG");
    return c;
}

StationMarker exampleStation()
{
    // The marker script passes these seven text values to createHtmlContent in the same order they
    // are given here, after the unquoted latitude and longitude.
    return {"40.6704",    "-74.6438", "1-4-202",
            "00000023__", "31.28",    "Town",
            "MAIN ST",    "32495",    "1-4-202a-08,1-4-202b-08"};
}

// These are the strings the fake browser records: running the attributes script, then reading the
// `value` of the INPUT elements.
const QString GetAttributes = QStringLiteral("script getMapAttributes()");
const QString ReadInputs = QStringLiteral("elements INPUT value");
// LoadMap makes these three calls in this order when the page loads fully.
const QStringList LoadSteps = {"navigate about:blank", "fullScreen 1", "load"};
} // namespace

class TestZarnMap : public QObject
{
    Q_OBJECT

private slots:
    void mapPage_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<int>("lineCount");
        // The four rows cover the three provider names and one unknown name.
        QTest::newRow("Yahoo, the initial provider") << "YAHOO"
                                                     << "page-yahoo.html" << 21;
        QTest::newRow("Google") << "GOOGLE"
                                << "page-google.html" << 21;
        QTest::newRow("Microsoft") << "MICROSOFT"
                                   << "page-microsoft.html" << 21;
        // Provider names match case-sensitively, so "yahoo" selects no API and the page comes out
        // one line shorter, 20 lines instead of 21.
        QTest::newRow("no API matches the lower-case name") << "yahoo"
                                                            << "page-unknown.html" << 20;
    }
    void mapPage()
    {
        QFETCH(QString, provider);
        QFETCH(QString, golden);
        QFETCH(int, lineCount);
        // An empty init argument is passed, as LoadMap uses for the golden pages.
        const QStringList lines = ZarnMap::mapPageLines(testConfig(), provider, QString());
        const QByteArray text = ZarnMap::pageText(lines);
        COMPARE_GOLDEN(text, QStringLiteral("map/") + golden);
        QCOMPARE(lines.size(), lineCount);
        QVERIFY(text.endsWith("</html>\r\n"));
        // Both counts equal the line count only if every line ends in CRLF and no bare LF appears
        // inside a line.
        QCOMPARE(text.count("\r\n"), lineCount);
        QCOMPARE(text.count('\n'), lineCount);
    }

    void initArgumentIsWrittenAsItIs()
    {
        const QStringList lines =
            ZarnMap::mapPageLines(testConfig(), QStringLiteral("GOOGLE"), QStringLiteral("a'b"));
        QCOMPARE(
            lines.at(14),
            QStringLiteral("<body style=\"margin:0\" onload=\"initMap('a'b')\" scroll=\"no\">"));
    }

    void markerScript_data()
    {
        QTest::addColumn<StationMarker>("station");
        QTest::addColumn<QString>("script");
        // Latitude and longitude are written unquoted, and every other value is a double-quoted
        // string.
        QTest::newRow("a station with photos")
            << exampleStation()
            << "addMarker(40.6704,-74.6438,createHtmlContent(\"1-4-202\",\"00000023__\",\"31.28\","
               "\"Town\","
               "\"MAIN ST\",\"32495\",\"1-4-202a-08,1-4-202b-08\"))";
        StationMarker noPhotos = exampleStation();
        noPhotos.imageNames.clear();
        QTest::newRow("no image names") << noPhotos
                                        << "addMarker(40.6704,-74.6438,createHtmlContent(\"1-4-"
                                           "202\",\"00000023__\",\"31.28\",\"Town\","
                                           "\"MAIN ST\",\"32495\",\"\"))";
        // This row checks escaping. Quotes, backslashes, CR, LF and U+2028 are escaped, while an
        // apostrophe and "</script>" are kept as they are.
        StationMarker odd = exampleStation();
        odd.streetName = QStringLiteral("\"A\" ST \\ 9");
        odd.municipality = QStringLiteral("Line\r\nTwo\u2028");
        odd.sri = QStringLiteral("O'Hara </script>");
        QTest::newRow("quote, backslash and line breaks escaped")
            << odd
            << "addMarker(40.6704,-74.6438,createHtmlContent(\"1-4-202\",\"O'Hara "
               "</script>\",\"31.28\","
               "\"Line\\r\\nTwo\\u2028\",\"\\\"A\\\" ST \\\\ "
               "9\",\"32495\",\"1-4-202a-08,1-4-202b-08\"))";
    }
    void markerScript()
    {
        QFETCH(StationMarker, station);
        QFETCH(QString, script);
        // script() is checked on its own first. ShowStationMarker must then send exactly that text
        // as a single call.
        QCOMPARE(station.script(), script);

        FakeMapBrowser browser;
        RecordingMessageSink messages;
        ZarnMap map(testConfig(), browser, messages, [] { return true; });
        map.ShowStationMarker(station);
        QCOMPARE(browser.calls, QStringList{"script " + script});
        // The script is run as javascript.
        QCOMPARE(browser.languages, QStringList{"javascript"});
    }

    void markerNeedsNumericPosition_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<bool>("runs");
        // A position counts as valid only if it reads as a plain number. Integers and exponent
        // forms pass, while an empty value, a decimal comma and injected code are all rejected.
        QTest::newRow("integers") << "41"
                                  << "-75" << true;
        QTest::newRow("exponent") << "4.1e1"
                                  << "-7.5E+1" << true;
        QTest::newRow("empty latitude") << ""
                                        << "-74.6438" << false;
        QTest::newRow("decimal comma") << "40,6704"
                                       << "-74.6438" << false;
        QTest::newRow("script in longitude") << "40.6"
                                             << "0);alert(1" << false;
    }
    void markerNeedsNumericPosition()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(bool, runs);
        StationMarker station = exampleStation();
        station.latitude = latitude;
        station.longitude = longitude;
        FakeMapBrowser browser;
        RecordingMessageSink messages;
        ZarnMap map(testConfig(), browser, messages, [] { return true; });
        if (runs) {
            map.ShowStationMarker(station);
            QCOMPARE(browser.calls.size(), 1);
        } else {
            // A rejected position throws StradexError before the browser is called at all.
            QVERIFY_THROWS_EXCEPTION(StradexError, map.ShowStationMarker(station));
            QVERIFY(browser.calls.isEmpty());
        }
    }

    // The user reads what went wrong in plain words; the browser's text is the detail.
    void failingMarkerCallSaysWhatWentWrong_data()
    {
        QTest::addColumn<QString>("browserError");
        QTest::addColumn<QString>("message");
        // Only a ReferenceError that names addMarker or createHtmlContent counts as the script not
        // loading. Every other failure, including other missing names, counts as the script
        // failing.
        const QString notLoaded =
            QStringLiteral("The map could not show the station: the map script did not load.");
        const QString failed =
            QStringLiteral("The map could not show the station: the map script failed.");
        QTest::newRow("no addMarker") << "ReferenceError: addMarker is not defined" << notLoaded;
        QTest::newRow("no createHtmlContent")
            << "ReferenceError: createHtmlContent is not defined" << notLoaded;
        QTest::newRow("another name missing inside the script")
            << "ReferenceError: L is not defined" << failed;
        QTest::newRow("error inside the script")
            << "TypeError: Cannot read properties of undefined (reading 'addLayer')" << failed;
        QTest::newRow("page did not answer") << "The map page did not answer the script" << failed;
        // When the browser gives no description, the message is still "failed", and the details
        // fall back to the fixed text checked below.
        QTest::newRow("no description") << "" << failed;
    }
    void failingMarkerCallSaysWhatWentWrong()
    {
        QFETCH(QString, browserError);
        QFETCH(QString, message);
        FakeMapBrowser browser;
        RecordingMessageSink messages;
        ZarnMap map(testConfig(), browser, messages, [] { return true; });
        // The fake fails only for this exact script text and reports `failure` as its error.
        browser.failingScripts << exampleStation().script();
        browser.failure = browserError;
        try {
            map.ShowStationMarker(exampleStation());
            QFAIL("no error raised");
        } catch (const StradexError& e) {
            QCOMPARE(e.message(), message);
            // The user-facing message is always one of the two fixed sentences, and the browser's
            // own text is kept as the details.
            QCOMPARE(e.details(), browserError.isEmpty()
                                      ? QStringLiteral("The script failed in the map page")
                                      : browserError);
        }
    }

    void readPageAttribute_data()
    {
        // The result is the value of the last INPUT element whose id equals "attributesfield"
        // exactly. When there is no such element the result is an empty string.
        QTest::addColumn<QList<PageElement>>("inputs");
        QTest::addColumn<QString>("result");
        QTest::newRow("no element") << QList<PageElement>{} << "";
        QTest::newRow("no match") << QList<PageElement>{{"provider_type", "YAHOO"}, {"other", "x"}}
                                  << "";
        QTest::newRow("one match")
            << QList<PageElement>{{"provider_type", "YAHOO"}, {"attributesfield", "z=7"}} << "z=7";
        QTest::newRow("last of two wins") << QList<PageElement>{{"attributesfield", "first"},
                                                                {"x", "y"},
                                                                {"attributesfield", "second"}}
                                          << "second";
        QTest::newRow("id differs in case") << QList<PageElement>{{"AttributesField", "z=7"}} << "";
    }
    void readPageAttribute()
    {
        QFETCH(QList<PageElement>, inputs);
        QFETCH(QString, result);
        FakeMapBrowser browser;
        RecordingMessageSink messages;
        ZarnMap map(testConfig(), browser, messages, [] { return true; });
        // The map is asked about "input", but ReadInputs shows that it reads the "INPUT" key. The
        // lower-case entry below is a decoy that must never be returned.
        browser.elements.insert(QStringLiteral("INPUT"), inputs);
        browser.elements.insert(QStringLiteral("input"), {{"attributesfield", "lower-case tag"}});
        QCOMPARE(map.ReadPageAttribute("getMapAttributes()", "input", "attributesfield", "value"),
                 result);
        // The attributes script always runs before the inputs are read.
        QCOMPARE(browser.calls, QStringList({GetAttributes, ReadInputs}));
    }

    void readPageAttributeFailures_data()
    {
        QTest::addColumn<bool>("document");
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("body");
        QTest::addColumn<bool>("scriptFails");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("calls");
        // A missing document, or one that is not HTML, fails before any call. A missing body is
        // found only after the script has run and the inputs have been read. A failing script
        // stops before the read.
        QTest::newRow("no document")
            << false << false << true << false << "Invalid HTML document" << QStringList{};
        QTest::newRow("not an HTML document")
            << true << false << true << false << "Invalid HTML document" << QStringList{};
        QTest::newRow("no body") << true << true << false << false << "Can't find <body> element"
                                 << QStringList{GetAttributes, ReadInputs};
        QTest::newRow("failing script")
            << true << true << true << true << "ReferenceError: getMapAttributes is not defined"
            << QStringList{GetAttributes};
    }
    void readPageAttributeFailures()
    {
        QFETCH(bool, document);
        QFETCH(bool, html);
        QFETCH(bool, body);
        QFETCH(bool, scriptFails);
        QFETCH(QString, error);
        QFETCH(QStringList, calls);
        FakeMapBrowser browser;
        RecordingMessageSink messages;
        ZarnMap map(testConfig(), browser, messages, [] { return true; });
        browser.document = document;
        browser.html = html;
        browser.body = body;
        if (scriptFails)
            browser.failingScripts << QStringLiteral("getMapAttributes()");
        try {
            map.ReadPageAttribute("getMapAttributes()", "input", "attributesfield", "value");
            QFAIL("no error raised");
        } catch (const StradexError& e) {
            QCOMPARE(e.message(), error);
        }
        QCOMPARE(browser.calls, calls);
    }

    void loadMapWaitsForAnInteractiveDocument()
    {
        FakeMapBrowser browser;
        // Because the previous page left the state at Complete, LoadMap must not take that
        // leftover state as a sign that the new page has loaded.
        browser.state = MapBrowser::Complete; // what the previous page left
        RecordingMessageSink messages;
        ZarnMap map(testConfig(), browser, messages, [] { return true; });
        map.LoadMap();
        QCOMPARE(browser.calls, LoadSteps);
        QCOMPARE(browser.messageRuns, 2); // loading -> loaded -> interactive
        // By default LoadMap loads the YAHOO page with an empty init argument, exactly once.
        QCOMPARE(browser.loaded, QList<QByteArray>{ZarnMap::pageText(
                                     ZarnMap::mapPageLines(testConfig(), "YAHOO", ""))});
        QVERIFY(messages.messages.isEmpty());
    }

    void loadMapWithoutConnectionLeavesTheBrowserAlone()
    {
        FakeMapBrowser browser;
        RecordingMessageSink messages;
        ZarnMap map(testConfig(), browser, messages, [] { return false; });
        map.LoadMap();
        // When there is no connection, the user gets exactly one message and the browser is never
        // touched.
        QCOMPARE(messages.messages, QStringList{"You need an internet connection to see the map"});
        QVERIFY(browser.calls.isEmpty());
    }

    void loadMapWithoutDocumentStopsSilently()
    {
        FakeMapBrowser browser;
        browser.document = false;
        RecordingMessageSink messages;
        ZarnMap map(testConfig(), browser, messages, [] { return true; });
        map.LoadMap();
        // If the document is missing after fullScreen, LoadMap stops before "load" and reports
        // neither a message nor an error.
        QCOMPARE(browser.calls, LoadSteps.first(2));
        QVERIFY(messages.messages.isEmpty() && messages.errors.isEmpty());
    }

    void providerSwitch_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("errors");
        // Clicks are compared with the current provider without regard to case, so "Yahoo" does
        // nothing. A new provider reads the page attributes first and then reloads.
        QTest::newRow("same item")
            << QStringList{"Yahoo"} << false << "YAHOO" << QStringList{} << 0;
        QTest::newRow("new item") << QStringList{"Google"} << false << "GOOGLE"
                                  << QStringList{GetAttributes, ReadInputs} + LoadSteps << 0;
        QTest::newRow("new item, then again")
            << QStringList{"Microsoft", "MICROSOFT"} << false << "MICROSOFT"
            << QStringList{GetAttributes, ReadInputs} + LoadSteps << 0;
        // The provider name changes before the attribute read, so when the read fails the second
        // "Google" click counts as the same item and does nothing. Only one error is recorded.
        QTest::newRow("failed read: no reload, name kept")
            << QStringList{"Google", "Google"} << true << "GOOGLE" << QStringList{GetAttributes}
            << 1;
    }
    void providerSwitch()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, readFails);
        QFETCH(QString, provider);
        QFETCH(QStringList, calls);
        QFETCH(int, errors);
        FakeMapBrowser browser;
        RecordingMessageSink messages;
        ZarnMap map(testConfig(), browser, messages, [] { return true; });
        if (readFails)
            browser.failingScripts << QStringLiteral("getMapAttributes()");
        for (const QString& item : clicks)
            runGuarded(messages, [&] { map.AdvOfficeRadioGroup1Click(item); });
        QCOMPARE(map.providerName(), provider);
        QCOMPARE(browser.calls, calls);
        QCOMPARE(messages.errors.size(), errors);
        // After a reload, the page loaded is the one for the new provider, with an empty init
        // argument.
        if (calls.contains("load"))
            QCOMPARE(browser.loaded.value(0),
                     ZarnMap::pageText(ZarnMap::mapPageLines(testConfig(), provider, "")));
    }

    void connectionFromReachability_data()
    {
        QTest::addColumn<Reachability>("reachability");
        QTest::addColumn<int>("connected"); // -1: unknown, ask the interfaces
        QTest::newRow("disconnected") << Reachability::Disconnected << 0;
        // Local and Site reachability count as connected, just as Online does.
        QTest::newRow("local network only") << Reachability::Local << 1;
        QTest::newRow("site") << Reachability::Site << 1;
        QTest::newRow("online") << Reachability::Online << 1;
        // Unknown gives no answer (an empty optional), which leaves the decision to the
        // interfaces.
        QTest::newRow("unknown") << Reachability::Unknown << -1;
    }
    void connectionFromReachability()
    {
        QFETCH(Reachability, reachability);
        QFETCH(int, connected);
        const auto known = InternetConnection::fromReachability(reachability);
        QCOMPARE(known ? int(*known) : -1, connected);
    }

    void connectionFromInterfaces_data()
    {
        QTest::addColumn<QList<Flags>>("interfaces");
        QTest::addColumn<bool>("connected");
        // An interface counts only when it is both up and running and is not a loopback. One such
        // interface is enough.
        const Flags upRunning = Flags(QNetworkInterface::IsUp) | QNetworkInterface::IsRunning;
        QTest::newRow("none") << QList<Flags>{} << false;
        QTest::newRow("loopback only")
            << QList<Flags>{upRunning | QNetworkInterface::IsLoopBack} << false;
        QTest::newRow("up, not running") << QList<Flags>{Flags(QNetworkInterface::IsUp)} << false;
        QTest::newRow("running, not up")
            << QList<Flags>{Flags(QNetworkInterface::IsRunning)} << false;
        QTest::newRow("loopback and an ethernet")
            << QList<Flags>{upRunning | QNetworkInterface::IsLoopBack,
                            upRunning | QNetworkInterface::CanBroadcast}
            << true;
    }
    void connectionFromInterfaces()
    {
        QFETCH(QList<Flags>, interfaces);
        QFETCH(bool, connected);
        QCOMPARE(InternetConnection::fromInterfaces(interfaces), connected);
    }
};

// The tests run without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestZarnMap)
#include "test_zarnmap.moc"
