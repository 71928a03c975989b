// The HTML report and its gallery feed of any station rows (see FuzzSupport::records;
// field k of a record is column k of the station table):
// - a value never adds markup: the page's tags and their attributes are those of the
//   page of the same rows with every value replaced by a plain one (and the image names
//   by as many plain names);
// - the feed is well-formed XML with an item for every photo, titled with the station's
//   number as the data holds it.

#include "data/cursor.h"
#include "data/querycomposer.h"
#include "export/htmlreportwriter.h"
#include "fuzzsupport.h"
#include "photos/imagenames.h"
#include "platform/config.h"
#include "platform/stradexerror.h"

#include <QXmlStreamReader>

#include <cstdint>

using FuzzSupport::fail;
using FuzzSupport::Field;
using FuzzSupport::Record;

namespace {

const QString Table = QStringLiteral("all data");
const QString PlainTable = QStringLiteral("plain");
constexpr int ImagesColumn = 11;
constexpr int MaxRows = 32;
FuzzSupport::StationFile* stations = nullptr;

// The records with every value replaced by "v" and the image names by as many names "p"
// (an empty name stays empty), so that the page has the same rows and photo links.
QList<Record> plain(const QList<Record>& records)
{
    QList<Record> result;
    for (const Record& record : records) {
        Record r;
        for (int c = 0; c < record.size(); ++c) {
            if (!record.at(c)) {
                r << Field();
            } else if (c == ImagesColumn) {
                QByteArrayList names;
                for (const QByteArray& name : ImageNames::split(QByteArrayView(*record.at(c))))
                    names << (name.isEmpty() ? QByteArray("\"\"") : QByteArray("p"));
                r << Field(names.join(','));
            } else {
                r << Field(QByteArray("v"));
            }
        }
        result << r;
    }
    return result;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The page's markup as an HTML parser tokenizes it: each tag's name and its attributes'
// names in order, and comments; text and attribute values are left out.
QByteArrayList markup(const QByteArray& page)
{
    QByteArrayList tags;
    const qsizetype n = page.size();
    qsizetype i = 0;
    while (i < n) {
        if (page[i] != '<') {
            ++i;
            continue;
        }
        if (page.mid(i, 4) == "<!--") {
            const qsizetype end = page.indexOf("-->", i + 4);
            tags << "<!---->";
            i = end < 0 ? n : end + 3;
            continue;
        }
        const bool closing = i + 1 < n && page[i + 1] == '/';
        qsizetype j = i + (closing ? 2 : 1);
        if (j >= n || !(isLetter(page[j]) || (!closing && (page[j] == '!' || page[j] == '?')))) {
            ++i; // a '<' that starts no tag is text
            continue;
        }
        QByteArray tag = closing ? "</" : "<";
        while (j < n && !isSpace(page[j]) && page[j] != '/' && page[j] != '>')
            tag += char(page[j++] | 0x20);
        const QByteArray name = tag.mid(closing ? 2 : 1);
        // Attributes: a name, then maybe "=" and a quoted or unquoted value.
        for (;;) {
            while (j < n && (isSpace(page[j]) || page[j] == '/'))
                ++j;
            if (j >= n || page[j] == '>')
                break;
            QByteArray attribute;
            do
                attribute += page[j++];
            while (j < n && !isSpace(page[j]) && page[j] != '/' && page[j] != '>' &&
                   page[j] != '=');
            while (j < n && isSpace(page[j]))
                ++j;
            if (j < n && page[j] == '=') {
                ++j;
                while (j < n && isSpace(page[j]))
                    ++j;
                if (j < n && (page[j] == '"' || page[j] == '\'')) {
                    const qsizetype end = page.indexOf(page[j], j + 1);
                    j = end < 0 ? n : end + 1;
                } else {
                    while (j < n && !isSpace(page[j]) && page[j] != '>')
                        ++j;
                }
            }
            tag += ' ' + attribute.toLower();
        }
        tags << tag;
        i = j + 1;
        // The text of a script runs to its end tag.
        if (!closing && (name == "script" || name == "style")) {
            const qsizetype end = page.toLower().indexOf("</" + name, i);
            i = end < 0 ? n : end;
        }
    }
    return tags;
}

HtmlReportWriter::Pages compose(const QString& table, int records)
{
    HtmlReportWriter writer(Config::defaults());
    writer.setProgramFolder(QStringLiteral("/opt/stradex/"));
    writer.setTableText(QStringLiteral("ALL DATA"));
    writer.setRecordCount(records);
    writer.setCreationText(QStringLiteral("1/2/09 10:00:00"));
    Cursor query(stations->database());
    query.setSql(QueryComposer::selectHead(table));
    try {
        return writer.compose(QStringLiteral("report.rss"), query);
    } catch (const StradexError& e) {
        fail(QStringLiteral("the report was not written: %1").arg(e.message()));
    }
}

// Element text as an XML reader gives it: line ends become line feeds.
QString elementText(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

void checkFeed(const QByteArray& feed, const QList<Record>& records)
{
    QStringList titles;
    for (const Record& r : records) {
        const QByteArray images = r.value(ImagesColumn).value_or(QByteArray());
        const qsizetype photos = ImageNames::split(QByteArrayView(images)).size();
        const QString number = FuzzSupport::xmlText(r.value(0).value_or(QByteArray()));
        for (qsizetype p = 0; p < photos; ++p)
            titles << elementText(QStringLiteral("Station Number: ") + number);
    }
    QXmlStreamReader reader(feed);
    QStringList read;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == QLatin1String("title"))
            read << reader.readElementText();
    }
    FuzzSupport::failIfNotWellFormed(reader, QStringLiteral("the feed"), feed);
    if (read != titles)
        fail(QStringLiteral("the feed's titles are\n  %1\ninstead of\n  %2")
                 .arg(read.join(QStringLiteral("\n  ")), titles.join(QStringLiteral("\n  "))));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startQt(argc, argv);
    stations = new FuzzSupport::StationFile({Table, PlainTable});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<Record> records =
        FuzzSupport::records(QByteArrayView(data, qsizetype(size))).mid(0, MaxRows);
    stations->fill(Table, records, MaxRows);
    stations->fill(PlainTable, plain(records), MaxRows);
    const HtmlReportWriter::Pages pages = compose(Table, int(records.size()));
    const HtmlReportWriter::Pages plainPages = compose(PlainTable, int(records.size()));

    const QByteArrayList tags = markup(pages.report);
    const QByteArrayList plainTags = markup(plainPages.report);
    if (tags != plainTags) {
        qsizetype i = 0;
        while (i < tags.size() && i < plainTags.size() && tags.at(i) == plainTags.at(i))
            ++i;
        fail(QStringLiteral("a value adds markup: %1 where the plain page has %2\n%3")
                 .arg(QString::fromUtf8(tags.value(i)), QString::fromUtf8(plainTags.value(i)),
                      QString::fromUtf8(pages.report)));
    }
    checkFeed(pages.feed, records);
    return 0;
}
