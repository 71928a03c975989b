/*
 * Runs an HTTP site server over a small SQLite station file in a temporary folder and checks what
 * each address returns: status, content type and body. initTestCase builds the file and starts the
 * server once. Every later slot goes through get, which sends one request and blocks until the
 * reply ends. Data-driven slots pair a _data function listing rows with a slot that fetches each
 * row's values, so one slot body covers every report format, unknown path, search query, provider
 * script and library file. Two slots check the GIF writer directly against Qt's GIF reader.
 */
#include "headerimage.h"
#include "siteserver.h"
#include "support/fixturedb.h"

#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One reply reduced to what the checks compare. The status stays 0 when the reply carries no HTTP
// status, as a failed connection does, because an invalid QVariant converts to 0.
struct Answer
{
    int status = 0;
    QByteArray type;
    QByteArray body;
};
} // namespace

// The stand-in's map scripts, provider APIs, Leaflet files and station report pages,
// served from a small station database.
class TestSiteMap : public QObject
{
    Q_OBJECT

private:
    // Holds the database and serves as the server's folder, so both are removed with the test
    // object.
    QTemporaryDir m_dir;
    std::unique_ptr<SiteServer> m_server;
    QNetworkAccessManager m_network;

    // Makes a synchronous request: the local event loop runs until the reply's finished signal, so
    // the reply is complete when the status, header and body are read. The path must start with a
    // slash, since it is appended to the base address as given; for example, get("/piclens") asks
    // for baseAddress() + "/piclens".
    Answer get(const QString& path)
    {
        QNetworkRequest request(QUrl(m_server->baseAddress() + path));
        QNetworkReply* reply = m_network.get(request);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
        // deleteLater frees the reply on a later turn of an event loop, after the answer has been
        // copied out of it.
        reply->deleteLater();
        return a;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString db = m_dir.filePath(QStringLiteral("stations.db"));
        using namespace FixtureDb;
        QStringList statements;
        // Both station tables receive the same two stations. 1-1-101 then gets a street name full
        // of markup and quotes, which the HTML report must escape, and the position that the map
        // script's area is built from.
        for (const QString table : {"aadt 2008", "all data"}) {
            statements << QStringLiteral("CREATE TABLE \"%1\" ").arg(table) + stationColumns()
                       << station(table, "1-1-101", "Alder", "Town", 32495,
                                  "'1-1-101a-08,1-1-101b-08'")
                       << station(table, "1-1-102", "Alder", "Eastham", 1200)
                       << QStringLiteral(
                              "UPDATE \"%1\" SET SI_STREET_NAME='<b>MAIN & \"1st\"</b>', "
                              "SI_LAT=41.25, SI_LON=-75.5 WHERE SI_STATION_NUM='1-1-101'")
                              .arg(table);
        }
        // Report names of other kinds, and one station only in the table of all years.
        for (const char* ext : {"pdf", "rtf", "txt", "xls"})
            statements << station("all data", QStringLiteral("2-2-%1").arg(QLatin1String(ext)),
                                  "Birch", "Glen (East)", 7)
                              .replace(QStringLiteral("-wrpt-08_01_02_08.html"),
                                       QStringLiteral("-r.") + QLatin1String(ext));
        // The four extra stations have the fixture's report suffix swapped for "-r.<ext>", so
        // station 2-2-pdf is reached as 2-2-pdf-r.pdf, the name reportPages_data asks for. Each of
        // these stations exists only in "all data".
        FixtureDb::create(db, statements);
        // The tile address pattern is handed over verbatim, and the map page and provider scripts
        // must repeat it unchanged.
        m_server = std::make_unique<SiteServer>(
            SiteServer::Options{db, SiteServer::defaultWebModules(), m_dir.path(),
                                QStringLiteral("http://tiles.example/{z}/{x}/{y}.png")});
        // Port 0 lets the system pick a free port, and the check requires a nonzero result before
        // any test runs.
        QVERIFY(m_server->listen(0) != 0);
    }

    void reportPages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArrayList>("contains");
        // The street name must come back with every markup character escaped. The AADT of 32495
        // must appear with a thousands separator, as 32,495. The count year reads 2008 because
        // 1-1-101 is also in "aadt 2008"; 2-2-txt, found only in "all data", reads "all years"
        // instead.
        QTest::newRow("html") << "1-1-101-wrpt-08_01_02_08.html"
                              << QByteArray("text/html; charset=utf-8")
                              << QByteArrayList{
                                     "<title>AADT report, station 1-1-101</title>",
                                     "<td>&lt;b&gt;MAIN &amp; &quot;1st&quot;&lt;/b&gt;</td>",
                                     "<td>32,495</td>", "<td>2008</td>",
                                     "<td>1-1-101a-08,1-1-101b-08</td>"};
        // Text reports end each line in CR LF. 2-2-txt was added without image names, so its photo
        // line reads none.
        QTest::newRow("text") << "2-2-txt-r.txt" << QByteArray("text/plain; charset=utf-8")
                              << QByteArrayList{"Station number: 2-2-txt\r\n", "AADT: 7\r\n",
                                                "Count year: all years\r\n", "Photos: none\r\n"};
        QTest::newRow("rich text")
            << "2-2-rtf-r.rtf" << QByteArray("application/rtf")
            << QByteArrayList{"{\\rtf1", "{\\b Station number:} 2-2-rtf\\par"};
        QTest::newRow("spreadsheet") << "2-2-xls-r.xls" << QByteArray("application/vnd.ms-excel")
                                     << QByteArrayList{"<td>2-2-xls</td>"};
        // PDF string literals escape parentheses with backslashes, so "Glen (East)" is expected as
        // Glen \(East\).
        QTest::newRow("pdf") << "2-2-pdf-r.pdf" << QByteArray("application/pdf")
                             << QByteArrayList{"%PDF-1.4", "(Municipality: Glen \\(East\\))"};
    }
    void reportPages()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, type);
        QFETCH(QByteArrayList, contains);
        // Every report is fetched under /zarnweb/Report/. The same name in another folder must
        // give 404, which unknownPathsAreNotFound checks.
        const Answer a = get(QStringLiteral("/zarnweb/Report/") + name);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.type, type);
        for (const QByteArray& text : contains)
            QVERIFY2(a.body.contains(text), text.constData());
    }

    void pdfCrossReferencePointsAtItsObjects()
    {
        const QByteArray pdf = get(QStringLiteral("/zarnweb/Report/2-2-pdf-r.pdf")).body;
        const qsizetype xref =
            pdf.mid(pdf.lastIndexOf("startxref\n") + 10).split('\n').value(0).toLongLong();
        QCOMPARE(pdf.mid(xref, 5), QByteArray("xref\n"));
        const QList<QByteArray> entries = pdf.mid(xref).split('\n').mid(3, 5);
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(pdf.mid(entries.at(i).left(10).toLongLong(), 8),
                     QByteArray::number(i + 1) + " 0 obj\n");
    }

    void unknownPathsAreNotFound_data()
    {
        QTest::addColumn<QString>("path");
        // 9-9-999 is in neither station table.
        QTest::newRow("report the database lacks") << "/zarnweb/Report/9-9-999-wrpt.html";
        QTest::newRow("report in another folder") << "/zarnweb/1-1-101-wrpt-08_01_02_08.html";
        QTest::newRow("library file that does not exist") << "/lib/leaflet/nothing.js";
        // %2F is an encoded slash. Once decoded, the path would climb out of the library folder,
        // and the request must still get 404.
        QTest::newRow("escape from the library") << "/lib/leaflet/..%2Fpackage.json";
        QTest::newRow("escape from the images")
            << "/lib/leaflet/images/..%2F..%2F..%2Fpackage.json";
        // A name starting with a dot inside the library folder must not be served.
        QTest::newRow("hidden file") << "/lib/leaflet/.stradex-lock";
    }
    void unknownPathsAreNotFound()
    {
        QFETCH(QString, path);
        QCOMPARE(get(path).status, 404);
    }

    // The map search page that a report's station number opens: the position of q, as
    // text the page's script reads (a "</" in it cannot end the script early).
    void mapSearchPage_data()
    {
        QTest::addColumn<QString>("query"); // as the address carries it
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("position") << "q=41.25,-75.5" << QByteArray("\"q\":\"41.25,-75.5\"");
        // %2C%20 decodes to ", ", so the literal keeps the blank after the comma.
        QTest::newRow("encoded comma and blank")
            << "q=41.25%2C%20-75.5" << QByteArray("\"q\":\"41.25, -75.5\"");
        QTest::newRow("no q") << "" << QByteArray("\"q\":\"\"");
        // The query decodes to </script><b>", and the page must carry it with its slash and its
        // quote escaped.
        QTest::newRow("markup in q")
            << "q=%3C/script%3E%3Cb%3E%22" << QByteArray("\"q\":\"<\\/script><b>\\\"\"");
    }
    void mapSearchPage()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, literal);
        const Answer a = get(QStringLiteral("/maps/search?") + query);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.type, QByteArray("text/html; charset=utf-8"));
        QVERIFY2(a.body.contains(literal), a.body.constData());
        // Exactly two closing script tags are allowed, so the value of q adds none.
        QCOMPARE(a.body.count("</script>"), 2);
        // The map library comes from this server; the tiles from the configured address.
        QVERIFY(a.body.contains("src=\"/lib/leaflet/leaflet.js\""));
        QVERIFY(a.body.contains("\"tiles\":\"http://tiles.example/{z}/{x}/{y}.png\""));
        // The page names the library by a relative address, so its style sheet is fetched from
        // this same server to prove that address resolves.
        QCOMPARE(get(QStringLiteral("/lib/leaflet/leaflet.css")).status, 200);
    }

    void pluginPageExplainsTheSlideShow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("folder") << "/piclens/";
        // The address without the trailing slash must give the same page as the folder address.
        QTest::newRow("without the slash") << "/piclens";
    }
    void pluginPageExplainsTheSlideShow()
    {
        QFETCH(QString, path);
        const Answer a = get(path);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.type, QByteArray("text/html; charset=utf-8"));
        // It names the report's link that starts the show.
        QVERIFY(a.body.contains("View the station photos and sketches"));
    }

    void headerImageIsAGif()
    {
        const Answer a = get(QStringLiteral("/transportation/images/header.gif"));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.type, QByteArray("image/gif"));
        QVERIFY(a.body.startsWith("GIF89a"));
        // Decoding with Qt's GIF reader shows the bytes form a readable image of the expected
        // size, beyond the signature check above.
        QCOMPARE(QImage::fromData(a.body, "GIF").size(), QSize(468, 60));
    }

    // The GIF writer against Qt's reader: every pixel comes back as the colour it was
    // reduced to, across the clear codes and the sub-block edges.
    void gifKeepsEveryPixel_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("colours");
        QTest::newRow("one pixel") << QSize(1, 1) << 1;
        QTest::newRow("a clear code's worth of pixels") << QSize(254, 1) << 2;
        QTest::newRow("one beyond") << QSize(255, 1) << 2;
        QTest::newRow("many colours, several blocks") << QSize(97, 43) << 256;
        // An invalid QSize counts as empty, which the slot takes as the cue to use the banner
        // instead of a generated image.
        QTest::newRow("banner") << QSize() << 0;
    }
    void gifKeepsEveryPixel()
    {
        QFETCH(QSize, size);
        QFETCH(int, colours);
        QImage image;
        if (size.isEmpty()) {
            image = HeaderImage::banner();
        } else {
            image = QImage(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    // The colour index k cycles through the row's number of colours. With 256
                    // colours, pixel (3, 1) has k = 21 + 13 = 34 and colour (34, 221, 234), since
                    // 34 × 37 = 1258 and 1258 mod 256 = 234. With 1 colour, every k is 0.
                    const int k = (x * 7 + y * 13) % colours;
                    image.setPixel(x, y, qRgb(k, 255 - k, (k * 37) % 256));
                }
        }
        // The expected pixels come from Qt's own reduction to 8-bit indexed colour. The writer
        // passes only if every pixel it stores decodes to that same colour.
        const QImage reduced = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        const QImage back = QImage::fromData(HeaderImage::gif(image), "GIF");
        QCOMPARE(back.size(), image.size());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(back.pixel(x, y) == reduced.pixel(x, y),
                         qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
    }

    void mapScriptOpensOnTheStations()
    {
        const Answer a = get(QStringLiteral("/zarnweb/Report/zarnmap.js"));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.type, QByteArray("text/javascript; charset=utf-8"));
        // The opening line is the bounding box of the stations' positions. The south-west corner
        // [40.6704, -75.5] pairs the fixture's usual latitude with the longitude set for 1-1-101.
        // The north-east corner [41.25, -74.6438] pairs them the other way round.
        QVERIFY(a.body.startsWith("var ZARN_AREA = [[40.6704,-75.5],[41.25,-74.6438]];\n"));
        for (const char* function :
             {"initMap(", "createHtmlContent(", "addMarker(", "getMapAttributes("})
            QVERIFY2(a.body.contains(QByteArray("function ") + function), function);
    }

    void providerApis_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("Google") << "/maps/api/js?sensor=false"
                                << "GOOGLE";
        QTest::newRow("Yahoo") << "/ajaxymap?v=3.8&appid=Kv3.x"
                               << "YAHOO";
        QTest::newRow("Microsoft") << "/mapcontrol/mapcontrol.ashx?v=6.2"
                                   << "MICROSOFT";
    }
    void providerApis()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        const Answer a = get(path);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.type, QByteArray("text/javascript; charset=utf-8"));
        // Each provider address serves the bundled Leaflet script with its source-map reference
        // removed, followed by a settings line for that provider.
        QVERIFY(a.body.contains("Leaflet 1.9.4"));
        QVERIFY(!a.body.contains("sourceMappingURL"));
        // "." does not match a line break by default, so the capture is the object on the settings
        // line, up to that line's last "};".
        const QRegularExpression settings(QStringLiteral("var ZarnProvider = (\\{.*\\});"));
        const QString line = settings.match(QString::fromUtf8(a.body)).captured(1);
        QVERIFY(line.contains(QStringLiteral("\"name\":\"%1\"").arg(name)));
        // Here the library address is absolute, built from the server's base address, unlike the
        // relative script source on the map search page.
        QVERIFY(line.contains(
            QStringLiteral("\"library\":\"%1/lib/leaflet/\"").arg(m_server->baseAddress())));
        QVERIFY(
            line.contains(QStringLiteral("\"tiles\":\"http://tiles.example/{z}/{x}/{y}.png\"")));
    }

    void libraryFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("style sheet")
            << "/lib/leaflet/leaflet.css" << QByteArray("text/css; charset=utf-8");
        QTest::newRow("marker picture")
            << "/lib/leaflet/images/marker-icon.png" << QByteArray("image/png");
    }
    void libraryFiles()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, type);
        const Answer a = get(path);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.type, type);
        QVERIFY(!a.body.isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order,
// initTestCase first.
QTEST_MAIN(TestSiteMap)
#include "test_sitemap.moc"
