#include "export/htmlreportwriter.h"

#include "data/cursor.h"
#include "export/atomicfile.h"
#include "export/escaping.h"
#include "export/outputbuffer.h"
#include "export/reportassets.h"
#include "photos/imagenames.h"
#include "platform/stradexerror.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <vector>

namespace {

constexpr char Eol[] = "\r\n";

// The pieces that Output escapes on their way in, a type for each escaping.

// Text for element content and double-quoted attribute values, of the page or the feed.
struct Escaped
{
    QByteArrayView text;
};
// A value inside the query of an address in a double-quoted attribute of the page: the
// characters that would end or split the value are percent-encoded, the rest escaped.
struct QueryValue
{
    QByteArrayView text;
};
// An address written as an attribute value without quotes: blanks, control characters
// and the characters that would end the value are percent-encoded, the rest escaped.
struct UnquotedAddress
{
    QByteArrayView text;
};

// A file name as a relative address in a double-quoted attribute of the page: the
// characters that would make part of it a query, a fragment, an escape or a scheme are
// percent-encoded, the rest escaped.
struct FileAddress
{
    QByteArrayView text;
};

bool splitsQueryValue(char c)
{
    return c == '%' || c == '&' || c == '#';
}

bool reservedInFileAddress(char c)
{
    return c == '%' || c == '#' || c == '?' || c == ':';
}

bool endsUnquotedValue(char c)
{
    return static_cast<unsigned char>(c) <= 32 || c == '"' || c == '\'' || c == '<' || c == '>' ||
           c == '=' || c == '`';
}

// Appends the text to out with the characters that encoded() picks as %XX, and the runs
// of other characters between them escaped for HTML.
template <typename Pick>
void appendPercentEncoded(QByteArray& out, QByteArrayView text, Pick encoded)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encoded(text[i])) {
            const auto u = static_cast<unsigned char>(text[i]);
            appendMarkupEscaped(out, text.sliced(run, i - run));
            out.append('%').append(hex[u >> 4]).append(hex[u & 15]);
            run = i + 1;
        }
    }
    appendMarkupEscaped(out, text.sliced(run));
}

// The report or the feed on its way to its device, in large blocks. A device that refuses
// bytes raises "Can't write <name>: <reason>".
class Output final
{
public:
    Output(QIODevice& device, const QString& name)
        : m_out(device, name)
    {
    }

    Output& operator<<(QByteArrayView bytes)
    {
        m_out.append(bytes);
        return *this;
    }
    Output& operator<<(Escaped piece) { return escaped(piece.text, appendMarkupEscaped); }
    Output& operator<<(QueryValue piece)
    {
        return escaped(piece.text, [](QByteArray& out, QByteArrayView text) {
            appendPercentEncoded(out, text, splitsQueryValue);
        });
    }
    Output& operator<<(FileAddress piece)
    {
        return escaped(piece.text, [](QByteArray& out, QByteArrayView text) {
            appendPercentEncoded(out, text, reservedInFileAddress);
        });
    }
    Output& operator<<(UnquotedAddress piece)
    {
        return escaped(piece.text, [](QByteArray& out, QByteArrayView text) {
            appendPercentEncoded(out, text, endsUnquotedValue);
        });
    }

    // A whole line, ended with CR LF; or several.
    void line(QByteArrayView line) { *this << line << Eol; }
    void lines(std::initializer_list<QByteArrayView> lines)
    {
        for (const QByteArrayView l : lines)
            line(l);
    }

    void finish() { m_out.flush(); }

private:
    // Every escaped piece is made in the same scratch text, which keeps its room.
    template <typename Escape> Output& escaped(QByteArrayView text, Escape escape)
    {
        m_scratch.resize(0);
        escape(m_scratch, text);
        m_out.append(m_scratch);
        return *this;
    }

    OutputBuffer m_out;
    QByteArray m_scratch;
};

// One row of the station query: the text of every field, as the grid shows it.
using Row = QList<QByteArray>;

// The text of a field of the query's current row: NULL as the empty text, an integer in
// decimal, a floating-point value in its general form with at most 15 significant digits,
// a text as stored. A text is read in place, valid until the query moves on.
QByteArray fieldText(const Cursor& query, int i)
{
    if (query.isNull(i))
        return {};
    char number[32];
    switch (query.fieldType(i)) {
    case FieldType::Integer: {
        const auto r = std::to_chars(number, number + sizeof number, query.integer(i));
        return QByteArray(number, r.ptr - number);
    }
    case FieldType::Float: {
        const auto r = std::to_chars(number, number + sizeof number, query.real(i),
                                     std::chars_format::general, 15);
        return QByteArray(number, r.ptr - number);
    }
    case FieldType::Text:
    case FieldType::Blob:
        break;
    }
    const QByteArrayView text = query.utf8(i);
    return QByteArray::fromRawData(text.data(), text.size());
}

Row currentRow(const Cursor& query)
{
    Row row;
    row.reserve(query.fieldCount());
    for (int i = 0; i < query.fieldCount(); ++i)
        row << fieldText(query, i);
    return row;
}

// Which cell the page gives each field of the station query, and the fields that the map
// and photo cells and the feed read. The first three fields are the station number, the
// street and the location.
struct Layout
{
    enum class Cell
    {
        Plain,
        Skip,
        Report,
        Station
    };
    std::vector<Cell> cells;
    int latitude = 0;
    int longitude = 0;
    int aadt = 0;
    int milePost = 0;
    int stationNumber = 0;
    int sri = 0;
    int images = 0;
};

int requiredField(const Cursor& query, const char* name)
{
    const int i = query.fieldIndex(QLatin1String(name));
    if (i < 0)
        throw StradexError(QStringLiteral("Field '%1' not found").arg(QLatin1String(name)));
    return i;
}

Layout layoutOf(const Cursor& query)
{
    if (query.fieldCount() < 3)
        throw StradexError(QStringLiteral("The station query has too few fields for a report"));
    Layout layout;
    layout.latitude = requiredField(query, "latitude");
    layout.longitude = requiredField(query, "longitude");
    layout.aadt = requiredField(query, "aadt");
    layout.milePost = requiredField(query, "mile post");
    layout.stationNumber = requiredField(query, "station number");
    layout.sri = requiredField(query, "sri");
    layout.images = requiredField(query, "images");
    for (int i = 0; i < query.fieldCount(); ++i) {
        const QString& name = query.fieldName(i);
        if (name == QLatin1String("Images"))
            layout.cells.push_back(Layout::Cell::Skip);
        else if (name == QLatin1String("AADT Report"))
            layout.cells.push_back(Layout::Cell::Report);
        else if (name == QLatin1String("Station Number"))
            layout.cells.push_back(Layout::Cell::Station);
        else
            layout.cells.push_back(Layout::Cell::Plain);
    }
    return layout;
}

// The configuration's addresses that every row repeats, escaped once.
struct Addresses
{
    explicit Addresses(const Config& config)
    {
        appendMarkupEscaped(photos, config.photoServer.toUtf8());
        appendPercentEncoded(reports, config.reportServer.toUtf8() + "/zarnweb/Report/",
                             endsUnquotedValue);
        appendMarkupEscaped(mapSearch, config.mapSearchPage.toUtf8() + "?q=");
    }
    QByteArray photos; // in the page's links and in the feed
    QByteArray reports;
    QByteArray mapSearch;
};

// What the header box of the page tells.
struct HeaderBox
{
    QString tableText;
    int recordCount = 0;
    QString creationText;
    QString programFolder;
};

// The head template's lines (its last, empty one included), the link to the feed and the
// start of the body.
void writeHead(Output& page, const QString& headTemplate, const QString& feedName)
{
    for (const QString& line : headTemplate.split(QRegularExpression(QStringLiteral("\r\n|\n"))))
        page << line.toUtf8() << Eol;
    page << R"(<link id="gallery" rel="alternate" href=")" << FileAddress{feedName.toUtf8()}
         << R"(" type="application/rss+xml">)" << Eol;
    page.lines({"</head>", R"~(<body onunload="GUnload()">)~", R"(<div id="main">)"});
}

void writeHeaderBox(Output& page, const HeaderBox& box, const Config& config)
{
    page.line(
        R"(<table align="center" BORDERCOLOR="#0099FF" bgcolor="#F5F5F5"  RULES=NONE FRAME=BOX cellpadding="2" cellspacing="0" border="3" width="900px">)");
    page << R"(<tr><td align="center" bgcolor="#0099FF"><h3>Korva Traffic Monitoring Stations ()"
         << Escaped{box.tableText.toUtf8()} << ")</h3></td></tr>" << Eol;
    page << R"(<tr><td>Total stations identified: <b><span id="count"></span>)"
         << QByteArray::number(box.recordCount) << "</b>.</td></tr>" << Eol;
    page << "<tr><td>This report was created at: <b>" << Escaped{box.creationText.toUtf8()}
         << "</b> by Korva Stradex application, running from "
         << Escaped{box.programFolder.toUtf8()} << ".</td></tr>" << Eol;
    page.line(
        R"(<tr><td><a href="javascript:PicLensLite.start();">View the station photos and sketches <img src="PicLensButton.png" border ="0">)");
    page
        << R"(</a><font color="#C0C0C0" >  Piclens plugin is needed for this slide show. Download it <a href=")"
        << Escaped{config.slideShowPluginPage.toUtf8()}
        << R"(" target=_blank>here</a> if you do not have it installed already. </font></td></tr>)"
        << Eol;
    page.lines({
        "<tr><td>Live Internet connection is required to view maps and station images.</td></tr>",
        R"(<tr><td><font color="#C0C0C0">Disclaimer: All data in this report are provided as is and for information only. Please view the Help File of Korva Stradex for metadata. )",
    });
    page
        << Escaped{config.reportNotice.toUtf8()}
        << R"( <a id="sh" style="color:#ff0000;background-color:#ffff00; cursor:pointer"> [show/hide filters]</a> </font></td></tr>)"
        << Eol;
    page.line("</table>");
}

// The station table's start: a heading for every shown field, then the map and the photos.
void writeColumnHeadings(Output& page, const Cursor& query, const Layout& layout)
{
    page.lines({
        R"(<table id="details_table" align="center" BORDERCOLOR="#0099FF" RULES=NONE FRAME=BOX cellpadding="5" cellspacing="0" border="3" width="900px" class="tablesorter">)",
        "<thead>",
        "<tr>",
        "</tr>",
        "</thead>",
        "<thead>",
        "<tr>",
    });
    for (int i = 0; i < query.fieldCount(); ++i) {
        if (layout.cells[std::size_t(i)] != Layout::Cell::Skip)
            page << "<th>" << Escaped{query.fieldName(i).toUtf8()} << "</th>" << Eol;
    }
    page.lines({"<th>Map</th>", "<th>Site Photos</th>", "</tr>", "</thead>", "<tbody>"});
}

// The cell of field i: its text, a link to the station's report, or the station number
// linked to a map search for its position.
void writeValueCell(Output& page, const Layout& layout, const Addresses& addresses, const Row& row,
                    int i)
{
    const QByteArray& value = row.at(i);
    switch (layout.cells[std::size_t(i)]) {
    case Layout::Cell::Skip:
        break;
    case Layout::Cell::Report:
        page << R"(<td align="center"><a href=)" << addresses.reports << UnquotedAddress{value}
             << R"( target=_blank><img src="icons/small/kword.png" border="0"></a></td>)" << Eol;
        break;
    case Layout::Cell::Station:
        page << R"(<td><a target=_blank href=")" << addresses.mapSearch
             << QueryValue{row.at(layout.latitude)} << "," << QueryValue{row.at(layout.longitude)}
             << R"(">)" << Escaped{value} << "</a></td>" << Eol;
        break;
    case Layout::Cell::Plain:
        page << "<td>" << Escaped{value} << "</td>" << Eol;
        break;
    }
}

// The map cell: a link to the station location page, given the station's position and
// values in its address.
void writeMapCell(Output& page, const Layout& layout, const Row& row)
{
    page.line(R"(<td align="left">)");
    page << R"(<a href="icons/small/loc.html?latitude=)" << QueryValue{row.at(layout.latitude)}
         << "&longitude=" << QueryValue{row.at(layout.longitude)}
         << "&aadt=" << QueryValue{row.at(layout.aadt)} << Eol;
    page << "&mp=" << QueryValue{row.at(layout.milePost)} << Eol;
    page << "&station=" << QueryValue{row.at(layout.stationNumber)} << Eol;
    page << "&sri=" << QueryValue{row.at(layout.sri)} << Eol;
    page.line(R"(" rel="lyteframe" title="Station Name:)");
    page << Escaped{row.at(0)}
         << R"(. Location may not be exact." rev="width: 580px; height: 480px; scrolling: no;">)"
         << Eol;
    page.lines({R"(<img src="icons/small/map1.png" border="0"></a>)", "</td>"});
}

// The start of a photo's link in the station's slide show.
void writePhotoLink(Output& page, const Addresses& addresses, const QByteArray& station,
                    const QByteArray& photo)
{
    page << R"(<a href=")" << addresses.photos << Escaped{photo} << R"(.jpg" rel="lytebox[)"
         << Escaped{station} << R"(]" title="Station Number: )" << Escaped{station} << R"(">)";
}

// The photo cell: a grey picture without photos, else a link to every photo, the first
// one showing the picture.
void writePhotoCell(Output& page, const Addresses& addresses, const QByteArray& station,
                    const QList<QByteArray>& photos)
{
    if (photos.isEmpty()) {
        page.line(R"(<td align="left"><img src="icons/small/gray_image.png" border="0"></td>)");
        return;
    }
    const QByteArrayView picture = R"(<img src="icons/small/image.png" border="0"></a>)";
    if (photos.size() == 1) {
        page << R"(<td align="left">)";
        writePhotoLink(page, addresses, station, photos.first());
        page << picture << "</td>" << Eol;
        return;
    }
    page.line(R"(<td align="left">)");
    writePhotoLink(page, addresses, station, photos.first());
    page << picture << Eol;
    for (qsizetype p = 1; p < photos.size(); ++p) {
        writePhotoLink(page, addresses, station, photos.at(p));
        page << "</a>" << Eol;
    }
    page.line("</td>");
}

void writeStationRow(Output& page, const Layout& layout, const Addresses& addresses, const Row& row,
                     const QList<QByteArray>& photos)
{
    page.line("<tr>");
    for (int i = 0; i < row.size(); ++i)
        writeValueCell(page, layout, addresses, row, i);
    writeMapCell(page, layout, row);
    writePhotoCell(page, addresses, row.at(0), photos);
    page.line("</tr>");
}

// The end of the station table and of the page. The page loads the map icon from the
// program folder, in an image element and from its script.
void writeTail(Output& page, const QString& programFolder)
{
    QString urlFolder =
        HtmlReportWriter::ReplaceAll(programFolder, QStringLiteral("\\"), QStringLiteral("/"));
    // A folder of this system already starts with the root slash of file:///.
    if (urlFolder.startsWith(QLatin1Char('/')))
        urlFolder.remove(0, 1);
    const QString mapIcon =
        QStringLiteral("file:///") + urlFolder + QStringLiteral("icons/small/map1.png");
    // In the script the address is a string: quotes and backslashes escaped for it.
    QString scriptIcon = mapIcon;
    scriptIcon.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('<'), QLatin1String("\\x3c"));

    page.lines({
        "</tbody>",
        "</table>",
        R"(<script language="JavaScript">)",
        R"(tigra_tables("details_table", 1, 0, "#FFFFFF", "#F5F5F5", "#66CCFF", "#0099FF");)",
        "</script>",
        "<div>",
        "</div>",
        "</div>",
        R"(<font color="#ffffff">)",
    });
    page << "<img width=0 height=0 src=\"" << Escaped{mapIcon.toUtf8()} << "\" >" << Eol;
    page.lines({"<script>", "document.write(new Date())"});
    page << "stradex_image.src = \"" << scriptIcon.toUtf8() << "\"" << Eol;
    page.lines({"</script>", "</font>", "</body>", "</html>"});
}

void writeFeedHead(Output& feed, const Config& config)
{
    feed.lines({
        R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)",
        R"(<rss version="2.0" xmlns:media="http://search.yahoo.com/mrss" xmlns:atom="http://www.w3.org/2005/Atom">)",
        "<channel>",
    });
    feed << "<atom:icon>" << Escaped{config.headerImageUrl.toUtf8()} << "</atom:icon>" << Eol;
}

// The feed's item of one photo.
void writeFeedItem(Output& feed, const Addresses& addresses, const QByteArray& number,
                   const QByteArray& description, const QByteArray& photo)
{
    feed.line("<item>");
    feed << "<title>Station Number: " << Escaped{number} << "</title>" << Eol;
    feed << "<description>" << Escaped{description} << "</description>" << Eol;
    feed << "<link>" << addresses.photos << Escaped{photo} << ".jpg</link>" << Eol;
    feed << R"(<media:thumbnail url=")" << addresses.photos << Escaped{photo} << R"(-tb.jpg"/>)"
         << Eol;
    feed << R"(<media:content url=")" << addresses.photos << Escaped{photo} << R"(.jpg"/>)" << Eol;
    feed.line("</item>");
}

// An item for every photo of the station. The description reads "and" for every "&" of
// the location.
void writeFeedItems(Output& feed, const Layout& layout, const Addresses& addresses, const Row& row,
                    const QList<QByteArray>& photos, XmlTextCleaner& cleaner)
{
    if (photos.isEmpty())
        return;
    const QByteArray number = cleaner.clean(row.at(layout.stationNumber)).toByteArray();
    QByteArray description = "Located at: " + cleaner.clean(row.at(1)).toByteArray();
    description += ", " + cleaner.clean(row.at(2)).toByteArray();
    description.replace('&', "and");
    for (const QByteArray& photo : photos)
        writeFeedItem(feed, addresses, number, description, cleaner.clean(photo).toByteArray());
}

void writeFeedTail(Output& feed)
{
    feed.lines({"</channel>", "</rss>"});
}

[[noreturn]] void fileFailed(const QSaveFile& file)
{
    throw StradexError(QStringLiteral("Can't create the file %1: %2")
                           .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

void openFile(QSaveFile& file)
{
    // A file that its owner marked read-only is kept, although the folder would let a
    // new file take its place.
    const QFileInfo target(file.fileName());
    if (target.exists() && !(target.permissions() & QFileDevice::WriteOwner)) {
        throw StradexError(QStringLiteral("Can't create the file %1: the file is read-only")
                               .arg(QDir::toNativeSeparators(file.fileName())));
    }
    // A device or a pipe would be replaced by the file.
    if (target.exists() && !target.isFile() && !target.isDir()) {
        throw StradexError(QStringLiteral("Can't create the file %1: %2")
                               .arg(QDir::toNativeSeparators(file.fileName()), notAFileReason()));
    }
    // Unbuffered: the text comes in large blocks, and a short write fails at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fileFailed(file);
}

// A free name beside the file, for its old content while the new one takes its place.
QString asideName(const QString& path)
{
    for (int n = 1;; ++n) {
        const QString name = path + QStringLiteral(".old-%1").arg(n);
        if (!QFileInfo::exists(name))
            return name;
    }
}

// The report and its feed take the places of the old ones together or not at all: the
// old report steps aside while the two are committed, and comes back when either fails.
void commitTogether(QSaveFile& report, QSaveFile& feed, const HtmlReportWriter::FileCommit& commit)
{
    // A report written through a symbolic link replaces the file that the link leads to,
    // and that file steps aside, not the link.
    const QString path = linkedFile(report.fileName());
    QString aside;
    if (QFileInfo::exists(path)) {
        aside = asideName(path);
        if (!QFile::rename(path, aside)) {
            throw StradexError(
                QStringLiteral("Can't replace the file %1").arg(QDir::toNativeSeparators(path)));
        }
    }
    const auto restore = [&] {
        QFile::remove(path);
        if (!aside.isEmpty())
            QFile::rename(aside, path);
    };
    if (!commit(report)) {
        restore();
        fileFailed(report);
    }
    if (!commit(feed)) {
        restore();
        fileFailed(feed);
    }
    if (!aside.isEmpty())
        QFile::remove(aside);
}

} // namespace

HtmlReportWriter::HtmlReportWriter(const Config& config)
    : m_config(config)
    , m_creationText(creationText(QDateTime::currentDateTime()))
{
}

HtmlReportWriter HtmlReportWriter::forProgram(const Config& config, const QString& tableText,
                                              int recordCount)
{
    HtmlReportWriter writer(config);
    writer.setProgramFolder(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    writer.setTableText(tableText);
    writer.setRecordCount(recordCount);
    writer.setCreationText(creationText(QDateTime::currentDateTime(), QLocale::system()));
    return writer;
}

QString HtmlReportWriter::creationText(const QDateTime& at, const QLocale& locale)
{
    // The long time format ends in the time zone, which the report leaves out.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(zone);
    return locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(at.time(), timeFormat.trimmed());
}

QString HtmlReportWriter::feedName(const QString& path)
{
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString file = path.mid(slash + 1);
    QString name = file;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    name += QStringLiteral(".rss");
    // A report named like its feed would be replaced by it.
    return name == file ? file + QStringLiteral(".rss") : name;
}

QString HtmlReportWriter::ReplaceAll(const QString& source, const QString& searched,
                                     const QString& replacement)
{
    if (searched.isEmpty())
        return source;
    QString result = source;
    if (replacement.contains(searched))
        return result.replace(searched, replacement);
    // A new occurrence can only begin within the searched text's length before the
    // replacement's end, so the search resumes there instead of at the beginning.
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = result.indexOf(searched, from);
        if (at < 0)
            return result;
        result.replace(at, searched.size(), replacement);
        from = std::max<qsizetype>(0, at - searched.size() + 1);
    }
}

HtmlReportWriter::Pages HtmlReportWriter::compose(const QString& feedName, Cursor& query) const
{
    Pages pages;
    QBuffer report(&pages.report);
    QBuffer feed(&pages.feed);
    report.open(QIODevice::WriteOnly);
    feed.open(QIODevice::WriteOnly);
    write(feedName, query, report, feed);
    return pages;
}

void HtmlReportWriter::write(const QString& feedName, Cursor& query, QIODevice& reportDevice,
                             QIODevice& feedDevice) const
{
    const QString headTemplate = ReportAssets(m_config, m_assetRoot).headTemplate();
    const qint64 total = m_recordCount;
    reportProgress(m_progress, 0, total);
    // However the walk ends, the query is closed after it: the next query run would
    // close it anyway, but a walk cut short would hold its statement until then.
    const auto closing = qScopeGuard([&query] { query.close(); });
    query.open();
    const Layout layout = layoutOf(query);
    const Addresses addresses(m_config);

    Output page(reportDevice, QStringLiteral("the report"));
    Output feed(feedDevice, QStringLiteral("the feed \"%1\"").arg(feedName));
    writeFeedHead(feed, m_config);
    writeHead(page, headTemplate, feedName);
    writeHeaderBox(page, {m_tableText, m_recordCount, m_creationText, m_programFolder}, m_config);
    writeColumnHeadings(page, query, layout);
    XmlTextCleaner cleaner;
    qint64 done = 0;
    for (; !query.eof(); query.next()) {
        const Row row = currentRow(query);
        const QList<QByteArray> photos = ImageNames::split(QByteArrayView(row.at(layout.images)));
        writeStationRow(page, layout, addresses, row, photos);
        writeFeedItems(feed, layout, addresses, row, photos, cleaner);
        ++done;
        reportProgress(m_progress, done, std::max(total, done));
    }
    writeTail(page, m_programFolder);
    writeFeedTail(feed);
    page.finish();
    feed.finish();
    m_changedValues = cleaner.changedValues();
}

void HtmlReportWriter::WriteHtmlReport(const QString& path, Cursor& stationQuery) const
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath() + QLatin1Char('/');
    const QString feed = feedName(path);

    const ReportAssets assets(m_config, m_assetRoot);
    assets.WriteReportAssets(folder);

    // Both files are written beside their final names and replace them only when the
    // whole walk succeeded.
    QSaveFile report(info.absoluteFilePath());
    QSaveFile rss(folder + feed);
    openFile(report);
    openFile(rss);
    write(feed, stationQuery, report, rss);
    commitTogether(report, rss, m_commit);
}
