// The HTML report writer: the report and feed of a small selection against golden files
// (in the grid's order and after a title-click sort), the feed name, the program-folder
// lines, escaping of markup in the data, and the files it writes or leaves alone.

#include "data/querycomposer.h"
#include "data/stationdata.h"
#include "export/htmlreportwriter.h"
#include "export/reportassets.h"
#include "platform/stradexerror.h"
#include "support/filesizelimit.h"
#include "support/fixturedb.h"
#include "support/golden.h"
#include "support/reportreading.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <optional>

using namespace FixtureDb;

namespace {

// The table name contains a blank, so the statements quote it.
const QString Table = QStringLiteral("all data");

// Table column positions (not result fields) of the station table.
enum TableColumn
{
    // The values are positions in row()'s values list. Positions 9 and 10 have no name here and
    // are used as plain numbers.
    Number = 0,
    Sri = 1,
    Mp = 2,
    Street = 3,
    Location = 4,
    Lat = 5,
    Lon = 6,
    Aadt = 7,
    Report = 8,
    Images = 11
};

// The station columns' SQL values with some of them replaced, as one INSERT.
QString row(const QString& number, int aadt, const QMap<int, QString>& replaced = {})
{
    // These are the twelve default SQL literals. The report name is built from the station number,
    // and the image list defaults to NULL.
    QStringList values = {QStringLiteral("'%1'").arg(number),
                          QStringLiteral("'00000202__'"),
                          QStringLiteral("31.28"),
                          QStringLiteral("'MAIN ST'"),
                          QStringLiteral("'BET OAK RD & ELM ST'"),
                          QStringLiteral("40.6704"),
                          QStringLiteral("-74.6438"),
                          QString::number(aadt),
                          QStringLiteral("'%1-wrpt-08_01_02_08.html'").arg(number),
                          QStringLiteral("'Glenmont'"),
                          QStringLiteral("'Calder'"),
                          QStringLiteral("NULL")};
    // Replacements are raw SQL, so text values bring their own quotes. This also lets a value be
    // NULL or an SQL expression.
    for (auto it = replaced.begin(); it != replaced.end(); ++it)
        values[it.key()] = it.value();
    return insert(Table, values);
}

// The golden files hold these hosts, notice and map center, so changing any of them changes the
// expected report and feed.
Config testConfig()
{
    Config c;
    c.reportServer = QStringLiteral("http://reports.korva.example");
    c.photoServer = QStringLiteral("http://photos.korva.example/stradex/images/");
    c.reportMapsHost = QStringLiteral("maps.korva.example");
    c.mapSearchPage = QStringLiteral("http://search.korva.example/maps");
    c.slideShowPluginPage = QStringLiteral("http://slides.korva.example/download/");
    c.headerImageUrl =
        QStringLiteral("http://photos.korva.example/transportation/images/header.gif");
    c.locationMapApiKey = QString(86, QLatin1Char('K'));
    c.reportNotice = QStringLiteral("Station positions are approximate.");
    c.reportMapCenterLatitude = QStringLiteral("41.65");
    c.reportMapCenterLongitude = QStringLiteral("-76.40");
    return c;
}

// A file that can't be opened reads as an empty array, which lets a test check a file's absence
// through its contents.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestHtmlReportWriter : public QObject
{
    Q_OBJECT

private:
    // This folder holds every fixture database for the whole run and must be valid before any test
    // opens one.
    QTemporaryDir m_dir;
    StationData m_data;

    // All texts are fixed, including the creation time, so two runs produce byte-identical output
    // that the golden files can match.
    HtmlReportWriter writer(int recordCount) const
    {
        HtmlReportWriter w(testConfig());
        w.setProgramFolder(QStringLiteral("/opt/Korva Stradex/"));
        w.setTableText(QStringLiteral("ALL DATA"));
        w.setRecordCount(recordCount);
        w.setCreationText(QStringLiteral("3/5/24 2:07:09 PM"));
        return w;
    }

    // Opens a fixture of the given rows and runs the all-counties statement.
    void openStations(const QStringList& rows)
    {
        // The counter gives each fixture a new file name, so reopening never meets a database left
        // by an earlier test.
        const QString file = m_dir.filePath(QStringLiteral("stations-%1.db").arg(++m_fixtures));
        create(file,
               QStringList{QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns()} + rows);
        // Running the all-counties statement fills the result set and station query that compose
        // and WriteHtmlReport read.
        m_data.open(file);
        QueryComposer composer;
        m_data.runQuery(
            composer.composeArea(QStringLiteral("ALL DATA"), AreaKind::AllCounties, {}, {}));
    }
    int m_fixtures = 0;

    // A station without photos, one with one photo, one with three, one with a NULL SRI
    // and an empty image list, and one with a whole-number mile post, in two counties.
    void openSmallSelection()
    {
        // The blanks around " RIVER RD" and "AT MILL BRIDGE " put leading and trailing spaces into
        // the golden output.
        openStations(
            {row(QStringLiteral("1-1-101"), 5200),
             row(QStringLiteral("1-1-102"), 64000, {{Images, QStringLiteral("'1-1-102a-08'")}}),
             row(QStringLiteral("1-1-103"), 800,
                 {{Images, QStringLiteral("'1-1-103a-08,1-1-103b-08,1-1-103sketch-08'")},
                  {Street, QStringLiteral("' RIVER RD'")}}),
             row(QStringLiteral("1-1-104"), 12500,
                 {{Sri, QStringLiteral("NULL")},
                  {Images, QStringLiteral("''")},
                  {Location, QStringLiteral("'AT MILL BRIDGE '")}}),
             row(QStringLiteral("2-2-201"), 31000,
                 {{Mp, QStringLiteral("38")},
                  {Lat, QStringLiteral("41.1")},
                  {Lon, QStringLiteral("-75.0031")},
                  {10, QStringLiteral("'Bramton'")},
                  {9, QStringLiteral("'Eastham'")},
                  {Images, QStringLiteral("'2-2-201a-07'")}})});
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void reportAndFeedMatchGoldenFiles_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QString>("golden");
        QTest::newRow("grid order") << false << "selection";
        QTest::newRow("after a title click on AADT") << true << "selection-by-aadt";
    }
    // In the sorted case the area is composed again so the title sort has a statement to sort, and
    // running it replaces the grid's rows.
    void reportAndFeedMatchGoldenFiles()
    {
        QFETCH(bool, sorted);
        QFETCH(QString, golden);
        openSmallSelection();
        if (sorted) {
            QueryComposer composer;
            composer.composeArea(QStringLiteral("ALL DATA"), AreaKind::AllCounties, {}, {});
            m_data.runQuery(composer.composeTitleSort(QStringLiteral("AADT")));
        }
        const ResultSet& rs = m_data.resultSet();
        // compose returns the page and the feed as bytes without writing files. The feed name is
        // given so the page can link to it.
        const HtmlReportWriter::Pages pages =
            writer(rs.recordCount()).compose(QStringLiteral("stations.rss"), m_data.stationQuery());

        COMPARE_GOLDEN(pages.report, QStringLiteral("report/%1.html").arg(golden));
        COMPARE_GOLDEN(pages.feed, QStringLiteral("report/%1.rss").arg(golden));

        // The rows follow the grid's order, and the total is the number of rows.
        QStringList grid;
        // The grid's order is read from column 0 of each result row.
        for (int r = 0; r < rs.recordCount(); ++r)
            grid << rs.text(r, 0);
        QCOMPARE(ReportReading::stations(pages.report), grid);
        // The small selection has five stations, and the page shows that total.
        QVERIFY(pages.report.contains("<span id=\"count\"></span>5</b>"));
        // The page must not begin with a UTF-8 byte order mark.
        QVERIFY(!pages.report.startsWith("\xEF\xBB\xBF"));
        // Every line feed must follow a carriage return, so both the page and the feed use CRLF
        // line ends.
        QVERIFY(!QString::fromLatin1(pages.report + pages.feed)
                     .contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    }

    // Only the last suffix of the file name is replaced, folders of either slash style are
    // dropped, and a name without a suffix just gains ".rss". A report already named "photos.rss"
    // gets "photos.rss.rss", so the feed never takes the report's own name.
    void feedNameDropsTheExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("feed");
        QTest::newRow("html") << "/home/ann/reports/stations.html"
                              << "stations.rss";
        QTest::newRow("dots in the name") << "/home/ann/aadt.2008.html"
                                          << "aadt.2008.rss";
        QTest::newRow("dot in the folder only") << "/home/ann/v1.2/report"
                                                << "report.rss";
        QTest::newRow("backslash folders") << "C:\\reports\\aadt.html"
                                           << "aadt.rss";
        QTest::newRow("report named like its feed") << "/home/ann/photos.rss"
                                                    << "photos.rss.rss";
    }
    void feedNameDropsTheExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, feed);
        QCOMPARE(HtmlReportWriter::feedName(path), feed);
    }

    // The page's link to its feed leads to the feed beside it whatever the report's name:
    // the characters that an address reserves are percent-encoded, the double quote is
    // escaped, and the rest is written as it is.
    void feedLinkLeadsToTheFeed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("href");
        QTest::newRow("plain") << "stations.html" << QByteArray("stations.rss");
        QTest::newRow("hash") << "report #2.html" << QByteArray("report %232.rss");
        QTest::newRow("question mark") << "why?.html" << QByteArray("why%3F.rss");
        QTest::newRow("percent sign") << "100%.html" << QByteArray("100%25.rss");
        QTest::newRow("colon, read as a scheme")
            << "aadt:2008.html" << QByteArray("aadt%3A2008.rss");
        QTest::newRow("quotes") << "the \"best\" one's.html"
                                << QByteArray("the &quot;best&quot; one's.rss");
        QTest::newRow("beyond ASCII") << "Ωμέγα 報告.html" << QByteArray("Ωμέγα 報告.rss");
    }
    void feedLinkLeadsToTheFeed()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, href);
        // A single station is enough, since only the head's feed link is checked.
        openStations({row(QStringLiteral("1-1-101"), 5200)});
        const QString feed = HtmlReportWriter::feedName(name);
        const QByteArray page = writer(1).compose(feed, m_data.stationQuery()).report;
        static const QRegularExpression link(
            QStringLiteral("<link id=\"gallery\" rel=\"alternate\" href=\"([^\"]*)\""));
        const QRegularExpressionMatch m = link.match(QString::fromUtf8(page));
        QVERIFY(m.hasMatch());
        QCOMPARE(m.captured(1).toUtf8(), href);

        const QString folder = QStringLiteral("/home/ann/reports/");
        // The &quot; entity is turned back into a quote, as a browser reads the attribute. The
        // href is then resolved against the report's file address, and it must land on the feed's
        // path. For example, "report %232.rss" resolves to "/home/ann/reports/report #2.rss".
        const QUrl address(m.captured(1).replace(QLatin1String("&quot;"), QLatin1String("\"")));
        QCOMPARE(QUrl::fromLocalFile(folder + name).resolved(address).toLocalFile(), folder + feed);
    }

    void programFolderLines_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("creationEnd");
        QTest::addColumn<QString>("iconAddress");
        QTest::newRow("folder with a blank") << "/opt/Korva Stradex/"
                                             << "running from /opt/Korva Stradex/.</td></tr>"
                                             << "file:///opt/Korva Stradex/icons/small/map1.png";
        QTest::newRow("drive letter and backslashes")
            << "C:\\Program Files\\Stradex\\"
            << "running from C:\\Program Files\\Stradex\\.</td></tr>"
            << "file:///C:/Program Files/Stradex/icons/small/map1.png";
    }
    // This replaces the folder that writer() set, so each row's folder is the only one in the
    // page.
    void programFolderLines()
    {
        QFETCH(QString, folder);
        QFETCH(QString, creationEnd);
        QFETCH(QString, iconAddress);
        openStations({row(QStringLiteral("1-1-101"), 5200)});
        HtmlReportWriter w = writer(1);
        w.setProgramFolder(folder);
        // The page's lines end with CRLF, so splitting on it gives whole lines.
        const QStringList lines =
            QString::fromUtf8(w.compose(QStringLiteral("r.rss"), m_data.stationQuery()).report)
                .split(QStringLiteral("\r\n"));
        // The creation line is found by its fixed start. Its end must show the folder exactly as
        // given, backslashes included.
        const auto creation = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith(
                QLatin1String("<tr><td>This report was created at: <b>3/5/24 2:07:09 PM</b>"));
        });
        QVERIFY(creation != lines.end());
        QVERIFY2(creation->endsWith(creationEnd), qPrintable(*creation));
        // Icon addresses are file URLs with forward slashes and a slash before a drive letter.
        // Blanks stay unencoded in both the img tag and the script line.
        QVERIFY(
            lines.contains(QStringLiteral("<img width=0 height=0 src=\"%1\" >").arg(iconAddress)));
        QVERIFY(lines.contains(QStringLiteral("stradex_image.src = \"%1\"").arg(iconAddress)));
    }

    // A value with markup characters shows as itself in the page and the feed: the page
    // escapes it, addresses keep their parameters apart, and the feed stays valid XML.
    void markupInValuesIsEscaped_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("sqlValue");
        QTest::addColumn<QStringList>("pageTexts");
        QTest::addColumn<QString>("feedTitle");
        QTest::addColumn<QString>("feedDescription");
        // The page escapes the markup as entities. The feed's description shows the raw text, with
        // "&" written as "and".
        QTest::newRow("location") << int(Location) << "'A<b>\"x\" & y'"
                                  << QStringList{"<td>A&lt;b&gt;&quot;x&quot; &amp; y</td>"}
                                  << "Station Number: 9-9-901"
                                  << "Located at: MAIN ST, A<b>\"x\" and y";
        // In the station address parameter, "&" is percent-encoded as %26 so it can't split the
        // parameters, while "<" and ">" become entities. The tool tip title keeps its CRLF line
        // break.
        QTest::newRow("station number")
            << int(Number) << "'9&<9>'"
            << QStringList{"\">9&amp;&lt;9&gt;</a></td>", "&station=9%26&lt;9&gt;",
                           "rel=\"lytebox[9&amp;&lt;9&gt;]\"",
                           "title=\"Station Name:\r\n9&amp;&lt;9&gt;. Location may not be exact.\""}
            << "Station Number: 9&<9>"
            << "Located at: MAIN ST, BET OAK RD and ELM ST";
        // The cell shows the value unchanged, but the address encodes "%" as %25 and "#" as %23.
        QTest::newRow("SRI with a percent sign and a hash")
            << int(Sri) << "'50%#1'" << QStringList{"<td>50%#1</td>", "&sri=50%25%231"}
            << "Station Number: 9-9-901"
            << "Located at: MAIN ST, BET OAK RD and ELM ST";
        // The report address is unquoted, so its blank and quote are percent-encoded instead.
        QTest::newRow("report name with a blank and a quote")
            << int(Report) << "'a b\"c.html'"
            << QStringList{"<a href=http://reports.korva.example/zarnweb/Report/a%20b%22c.html "
                           "target=_blank>"}
            << "Station Number: 9-9-901"
            << "Located at: MAIN ST, BET OAK RD and ELM ST";
        // Every character of a value longer than the writer's block becomes an entity of
        // six bytes: the page and the feed still carry all of it.
        const int quotes = 100000;
        // zeroblob(n) has n zero bytes, and hex() writes each as "00", so replacing "00" gives a
        // text of n double quotes. On the page each quote becomes six bytes of &quot;, 600000
        // bytes in all.
        QTest::newRow("location of quotes, longer than a block")
            << int(Location) << QStringLiteral("replace(hex(zeroblob(%1)), '00', '\"')").arg(quotes)
            << QStringList{QStringLiteral("<td>") + QStringLiteral("&quot;").repeated(quotes) +
                           QStringLiteral("</td>")}
            << "Station Number: 9-9-901"
            << QStringLiteral("Located at: MAIN ST, ") + QString(quotes, QLatin1Char('"'));
        // Quotes in the image list enclose a photo name, with a doubled quote standing for one.
        // The name x"<y> then appears escaped in the photo address.
        QTest::newRow("quoted photo name") << int(Images) << "'\"x\"\"<y>\"'"
                                           << QStringList{"<a "
                                                          "href=\"http://photos.korva.example/"
                                                          "stradex/images/x&quot;&lt;y&gt;.jpg\""}
                                           << "Station Number: 9-9-901"
                                           << "Located at: MAIN ST, BET OAK RD and ELM ST";
    }
    void markupInValuesIsEscaped()
    {
        QFETCH(int, column);
        QFETCH(QString, sqlValue);
        QFETCH(QStringList, pageTexts);
        QFETCH(QString, feedTitle);
        QFETCH(QString, feedDescription);
        QMap<int, QString> values{{column, sqlValue}};
        // A photo is added unless the image column is under test, so the photo links that carry
        // the station number are written too.
        if (column != Images)
            values.insert(Images, QStringLiteral("'9-9-901a'"));
        openStations({row(QStringLiteral("9-9-901"), 100, values)});
        const HtmlReportWriter::Pages pages =
            writer(1).compose(QStringLiteral("r.rss"), m_data.stationQuery());

        const QString page = QString::fromUtf8(pages.report);
        for (const QString& text : pageTexts)
            QVERIFY2(page.contains(text), qPrintable(text));
        // The raw markup from the location row must never reach the page.
        QVERIFY(!page.contains(QLatin1String("<b>\"x\"")));

        QXmlStreamReader xml(pages.feed);
        QString title, description;
        // A later title or description overwrites an earlier one, so the last of each in the feed
        // is compared.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("title"))
                title = xml.readElementText();
            else if (xml.name() == QLatin1String("description"))
                description = xml.readElementText();
        }
        // The reader ran to the end without an error, so the feed stays well-formed XML even with
        // the 100000-quote value.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(title, feedTitle);
        QCOMPARE(description, feedDescription);
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        QTest::newRow("backslashes") << "C:\\Program Files\\Stradex\\"
                                     << "\\"
                                     << "/"
                                     << "C:/Program Files/Stradex/";
        QTest::newRow("ampersands") << "BET OAK RD & ELM ST & 5TH"
                                    << "&"
                                    << "and"
                                    << "BET OAK RD and ELM ST and 5TH";
        QTest::newRow("case-sensitive") << "And & and"
                                        << "and"
                                        << "or"
                                        << "And & or";
        // The rows expect a new occurrence formed where pieces join to be replaced as well ("aaab"
        // ends as "b"). The searched text inside a replacement is not replaced again, so "&" to
        // "&&" gives "a&&b" and the process ends. An empty searched text leaves the source as it
        // is.
        QTest::newRow("replacement forms a new occurrence") << "aaab"
                                                            << "ab"
                                                            << "b"
                                                            << "b";
        QTest::newRow("replacement holds the searched text") << "a&b"
                                                             << "&"
                                                             << "&&"
                                                             << "a&&b";
        QTest::newRow("nothing searched") << "abc"
                                          << ""
                                          << "x"
                                          << "abc";
    }
    void replaceAll()
    {
        QFETCH(QString, source);
        QFETCH(QString, searched);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        QCOMPARE(HtmlReportWriter::ReplaceAll(source, searched, replacement), result);
    }

    // The folder name has a blank and the report name has inner dots, so the feed becomes
    // "aadt.2008.rss" beside the report.
    void writesReportAndFeedBesideTheAssets()
    {
        openSmallSelection();
        const QString folder = m_dir.filePath(QStringLiteral("my reports"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/aadt.2008.html");
        const QString before = QDir::currentPath();

        const HtmlReportWriter w = writer(m_data.resultSet().recordCount());
        w.WriteHtmlReport(path, m_data.stationQuery());
        const HtmlReportWriter::Pages expected =
            w.compose(QStringLiteral("aadt.2008.rss"), m_data.stationQuery());
        QCOMPARE(readFile(path), expected.report);
        QCOMPARE(readFile(folder + QStringLiteral("/aadt.2008.rss")), expected.feed);
        QVERIFY(expected.report.contains("<link id=\"gallery\" rel=\"alternate\" "
                                         "href=\"aadt.2008.rss\" type=\"application/rss+xml\">"));
        // Writing must not change the process's current folder. The report assets, such as
        // icons/small/loc.html, land beside the report.
        QCOMPARE(QDir::currentPath(), before);
        QVERIFY(QFile::exists(folder + QStringLiteral("/icons/small/loc.html")));

        // A second report replaces its own files.
        openStations({row(QStringLiteral("3-3-301"), 10)});
        // The new station has no photos, so any <item> still in the feed would have come from the
        // first report.
        writer(1).WriteHtmlReport(path, m_data.stationQuery());
        QCOMPARE(ReportReading::stations(readFile(path)), QStringList{QStringLiteral("3-3-301")});
        QVERIFY(!readFile(folder + QStringLiteral("/aadt.2008.rss")).contains("<item>"));
    }

    // An earlier report and its feed are replaced together or not at all: when either new
    // file cannot take its place, both old files are as they were, and nothing is left
    // beside them.
    void reportAndFeedReplaceTheOldOnesTogether_data()
    {
        // An empty value means no commit fails.
        QTest::addColumn<QString>("failing"); // the file whose commit fails, if any
        QTest::newRow("both replaced") << "";
        QTest::newRow("the report fails") << "stations.html";
        QTest::newRow("the feed fails after the report") << "stations.rss";
    }
    void reportAndFeedReplaceTheOldOnesTogether()
    {
        QFETCH(QString, failing);
        openSmallSelection();
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("stations.html"));
        const QString feed = dir.filePath(QStringLiteral("stations.rss"));
        // Each old file holds "old " plus its suffix, so "old html" and "old rss" show the file
        // was left untouched.
        for (const QString& path : {page, feed}) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old " + QFileInfo(path).suffix().toLatin1());
        }
        HtmlReportWriter w = writer(5);
        // cancelWriting makes the commit return false for only the named file. The other file is
        // committed normally.
        w.setFileCommit([failing](QSaveFile& file) {
            if (!failing.isEmpty() && file.fileName().endsWith(failing))
                file.cancelWriting();
            return file.commit();
        });
        // Success is expected only when nothing fails. A failure must throw a StradexError whose
        // message names the failing file.
        try {
            w.WriteHtmlReport(page, m_data.stationQuery());
            QVERIFY(failing.isEmpty());
        } catch (const StradexError& e) {
            QVERIFY2(!failing.isEmpty() && e.message().contains(failing), qPrintable(e.message()));
        }
        if (failing.isEmpty()) {
            QVERIFY(readFile(page).contains("href=\"stations.rss\""));
            QVERIFY(readFile(feed).startsWith("<?xml"));
        } else {
            QCOMPARE(readFile(page), QByteArray("old html"));
            QCOMPARE(readFile(feed), QByteArray("old rss"));
        }
        // Exactly the two final names remain, so no temporary or partial file with "stations" in
        // its name is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("stations")),
                 QStringList({"stations.html", "stations.rss"}));
    }

    // A failure ends the writer with an error and leaves no new report or feed.
    void failureLeavesNoReport_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << "folder"
                                        << "Can't create the file";
        QTest::newRow("rejected statement") << "statement"
                                            << "no such table";
        QTest::newRow("head template missing") << "template"
                                               << "Can't load resource: header";
        QTest::newRow("read-only report") << "read-only"
                                          << "the file is read-only";
        QTest::newRow("full disk") << "full"
                                   << "Can't write the report: File too large";
    }
    void failureLeavesNoReport()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        openSmallSelection();
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("stations.html"));
        HtmlReportWriter w = writer(5);
        if (failure == QLatin1String("folder")) {
            // The "gone" folder is never created, so the report can't be created in it.
            path = dir.filePath(QStringLiteral("gone/stations.html"));
        } else if (failure == QLatin1String("read-only")) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older report");
            old.close();
            // Only the owner's read permission is left, so the writer can't replace this older
            // report.
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner));
        } else if (failure == QLatin1String("statement")) {
            // The statement names a table that does not exist, so running it fails with an error.
            m_data.stationQuery().setSql(QStringLiteral("SELECT * FROM \"no table\""));
        } else if (failure == QLatin1String("full")) {
            // The assets fit; the report does not.
            ReportAssets(testConfig()).WriteReportAssets(dir.path());
        } else {
            // A store without the head template: a copy of the program's assets.
            const ReportAssets programStore(testConfig());
            // The program's report resources are copied into a folder store, the head template is
            // removed, and the writer is pointed at that store.
            const QString store = dir.filePath(QStringLiteral("store"));
            for (QDirIterator it(QStringLiteral(":/report"), QDir::Files,
                                 QDirIterator::Subdirectories);
                 it.hasNext();) {
                const QString file = it.next();
                const QString target = store + file.mid(QStringLiteral(":/report").size());
                QDir().mkpath(QFileInfo(target).path());
                QVERIFY(QFile::copy(file, target));
            }
            QVERIFY(QFile::remove(store + QStringLiteral("/txt/header")));
            w.setAssetRoot(store);
        }
        try {
            // The limit exists only in the full-disk case, and its lifetime ends with the try
            // block, before the files are checked.
            std::optional<FileSizeLimit> fullDisk;
            if (failure == QLatin1String("full"))
                fullDisk.emplace(4096);
            w.WriteHtmlReport(path, m_data.stationQuery());
            // This is reached only when WriteHtmlReport returns without throwing.
            QFAIL("the writer did not fail");
        } catch (const StradexError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // The read-only older report must keep its contents. In every other case no report file
        // may exist.
        if (failure == QLatin1String("read-only"))
            QCOMPARE(readFile(path), QByteArray("an older report"));
        else
            QVERIFY(!QFile::exists(path));
        // No feed, and no temporary file left beside the report.
        const QStringList left =
            QDir(QFileInfo(path).path()).entryList(QDir::Files).filter(QStringLiteral("stations"));
        // Only a report that existed before may remain, with no feed or temporary file beside it.
        QCOMPARE(left, QFile::exists(path) ? QStringList{QStringLiteral("stations.html")}
                                           : QStringList());
        // The assets are expected in the folder even after a failure, except when the folder
        // itself is missing.
        if (failure != QLatin1String("folder"))
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("icons/small/map1.png"))));
    }
};

// The tests run without a GUI application.
QTEST_GUILESS_MAIN(TestHtmlReportWriter)
#include "test_htmlreportwriter.moc"
