/*
 * Serves one generated document per station of the station database under the report folder. The
 * constructor reads every table once into a hash keyed by REPORT name. document picks a format
 * from the name's extension and renders that station, and each format takes its labelled figures
 * from figures in the same order. add builds the reports once and shares them between a
 * ReportRule, which matches only names the hash holds, and the handler that renders them.
 */
#include "stationreports.h"

#include "data/cursor.h"
#include "data/database.h"
#include "platform/stradexerror.h"
#include "siteserver.h"

#include <QFile>
#include <QHttpServerRouterRule>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <memory>

namespace {

// "aadt 2008" counts the year 2008; a table of all years names no year.
QString countYear(const QString& table)
{
    // The first year from 1900 to 2099 in the table name wins, so "aadt 2008 1999" gives "2008";
    // the pattern is static so it is compiled once.
    static const QRegularExpression year(QStringLiteral("(19|20)\\d\\d"));
    const QRegularExpressionMatch m = year.match(table);
    return m.hasMatch() ? m.captured() : QStringLiteral("all years");
}

// The labelled figures of a station, in the order every format shows them.
QList<std::pair<QString, QString>> figures(const StationReports::Station& s)
{
    // An integer AADT gets US-English digit grouping, "12345" becoming "12,345"; text that does
    // not parse as an integer, empty text included, is shown as it stands.
    bool ok = false;
    const qlonglong aadt = s.aadt.toLongLong(&ok);
    const QString volume =
        ok ? QLocale(QLocale::English, QLocale::UnitedStates).toString(aadt) : s.aadt;
    return {
        {QStringLiteral("Station number"), s.number},
        {QStringLiteral("SRI"), s.sri},
        {QStringLiteral("Mile post"), s.milePost},
        {QStringLiteral("Street-route name"), s.streetName},
        {QStringLiteral("Location"), s.location},
        {QStringLiteral("Municipality"), s.municipality},
        {QStringLiteral("County"), s.county},
        {QStringLiteral("Latitude"), s.latitude},
        {QStringLiteral("Longitude"), s.longitude},
        {QStringLiteral("AADT"), volume},
        {QStringLiteral("Count year"), countYear(s.table)},
        {QStringLiteral("Photos"), s.imageNames.isEmpty() ? QStringLiteral("none") : s.imageNames}};
}

QString title(const StationReports::Station& s)
{
    return QStringLiteral("AADT report, station ") + s.number;
}

QByteArray htmlTable(const StationReports::Station& s)
{
    QString html = QStringLiteral(
        "<table border=\"1\" cellpadding=\"4\" style=\"border-collapse:collapse\">\r\n");
    // Labels and values are both escaped, so a value holding "<" or "&" shows as text rather than
    // markup.
    for (const auto& [label, value] : figures(s))
        html += QStringLiteral("<tr><th align=\"left\">%1</th><td>%2</td></tr>\r\n")
                    .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
    return (html + QStringLiteral("</table>\r\n")).toUtf8();
}

QByteArray htmlPage(const StationReports::Station& s)
{
    // The same escaped title serves as the window title and as the page heading.
    const QByteArray t = title(s).toHtmlEscaped().toUtf8();
    return QByteArrayLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>") + t +
           QByteArrayLiteral(
               "</title>\r\n<style>body{font:13px tahoma,arial,sans-serif;margin:24px}"
               "h1{font-size:18px;color:#003366}th{background:#e8eef4}</style></head>\r\n"
               "<body><h1>") +
           t + QByteArrayLiteral("</h1>\r\n") + htmlTable(s) +
           QByteArrayLiteral(
               "<p>Annual average daily traffic counted by the agency.</p></body></html>\r\n");
}

// An HTML table, which spreadsheet programs open as a sheet.
QByteArray spreadsheet(const StationReports::Station& s)
{
    // Wraps the same table as the web page, without its title, style or closing note.
    return QByteArrayLiteral("<html><head><meta charset=\"utf-8\"></head><body>\r\n") +
           htmlTable(s) + QByteArrayLiteral("</body></html>\r\n");
}

QByteArray plainText(const StationReports::Station& s)
{
    // The title, an empty line, then one "Label: value" line per figure, all ending in CR LF.
    QString text = title(s) + QStringLiteral("\r\n\r\n");
    for (const auto& [label, value] : figures(s))
        text += label + QStringLiteral(": ") + value + QStringLiteral("\r\n");
    return text.toUtf8();
}

QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Backslash and braces are RTF control characters and get a backslash before them; all
        // other ASCII passes through unchanged.
        if (u == u'\\' || u == u'{' || u == u'}')
            out += '\\' + QByteArray(1, char(u));
        else if (u < 0x80)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return out;
}

QByteArray richText(const StationReports::Station& s)
{
    // Declares Arial as font 0 with an 11-point body (\fs counts half-points); the title is bold
    // at 14 points, followed by an empty paragraph.
    QByteArray rtf =
        QByteArrayLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22\r\n{\\b\\fs28 ") +
        rtfText(title(s)) + QByteArrayLiteral("}\\par\\par\r\n");
    for (const auto& [label, value] : figures(s))
        rtf += QByteArrayLiteral("{\\b ") + rtfText(label) + QByteArrayLiteral(":} ") +
               rtfText(value) + QByteArrayLiteral("\\par\r\n");
    return rtf + QByteArrayLiteral("}\r\n");
}

// Text for a PDF string in the standard Latin encoding of the base fonts.
QByteArray pdfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Backslash and parentheses delimit PDF literal strings and are escaped; anything outside
        // printable ASCII, accented letters included, becomes "?".
        if (u == u'\\' || u == u'(' || u == u')')
            out += '\\' + QByteArray(1, char(u));
        else if (u >= 0x20 && u < 0x7f)
            out += char(u);
        else
            out += '?';
    }
    return out;
}

// A one-page PDF with the figures in Helvetica.
QByteArray pdfDocument(const StationReports::Station& s)
{
    // The title is set at 16 points, 56 points from the left edge and 780 from the bottom.
    QByteArray content = QByteArrayLiteral("BT /F1 16 Tf 56 780 Td (") + pdfText(title(s)) +
                         QByteArrayLiteral(") Tj ET\n");
    // Each figure line sits 18 points lower; with the twelve figures the last one lands at 740 -
    // 11 * 18 = 542.
    int y = 740;
    for (const auto& [label, value] : figures(s)) {
        content += "BT /F1 11 Tf 56 " + QByteArray::number(y) + " Td (" +
                   pdfText(label + QStringLiteral(": ") + value) + ") Tj ET\n";
        y -= 18;
    }
    // Objects are numbered by their position from 1, and the references inside them (2 0 R to 5 0
    // R) depend on this order: catalog, page tree, page, font, content stream. The 595 by 842
    // point MediaBox is A4.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> "
        ">> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "endstream",
    };
    QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it is the byte position of its "N
        // 0 obj" line, as the cross-reference table needs.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, entry 0 being the head of the free
    // list; every entry is exactly 20 bytes: ten-digit offset, generation, type, space and LF.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // /Size also counts entry 0; startxref gives the byte offset of the "xref" keyword, so readers
    // can find the table from the end of the file.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Matches "/zarnweb/Report/<name>" only for the report names it knows, so that the
// other documents of the folder (the manual, the update file, the map script) keep
// their own routes whatever the order of registration.
class ReportRule final : public QHttpServerRouterRule
{
public:
    ReportRule(const QString& pattern, std::shared_ptr<const StationReports> reports,
               RouterHandler handler)
        : QHttpServerRouterRule(pattern, std::move(handler))
        , m_reports(std::move(reports))
    {
    }

protected:
    bool matches(const QHttpServerRequest& request, QRegularExpressionMatch* match) const override
    {
        // The base rule matches the path pattern and fills match, whose first capture is the text
        // in place of "<arg>"; a name the reports do not hold then fails here, and the request
        // falls through to the other routes instead of getting an empty answer.
        return QHttpServerRouterRule::matches(request, match) &&
               m_reports->knows(match->captured(1));
    }

private:
    std::shared_ptr<const StationReports> m_reports;
};

} // namespace

StationReports::StationReports(const QString& databasePath)
{
    Database db;
    // A StradexError from opening, from listing tables or from reading rows ends the loop;
    // stations read by then are kept.
    try {
        db.open(databasePath);
        // A count year's table names the year of the report; "all data" adds nothing new.
        for (const QString& table : db.tableNames())
            readStations(db, table);
    } catch (const StradexError&) {
        // No database: the server knows no station reports.
    }
}

void StationReports::readStations(Database& db, const QString& table)
{
    Cursor rows(db);
    // The table name is quoted as an SQL identifier with inner double quotes doubled, so a"b
    // becomes "a""b"; the column order fixes the field indices used below.
    rows.setSql(QStringLiteral("SELECT REPORT, SI_STATION_NUM, SI_SRI, SI_MP, SI_STREET_NAME, "
                               "SI_LOCATION, SI_LAT, SI_LON, AADT, municipality_descr, "
                               "county_descr, IMAGENAMES FROM \"%1\"")
                    .arg(QString(table).replace(QLatin1Char('"'), QLatin1String("\"\""))));
    try {
        // A table lacking any of these columns fails here and is skipped; errors from rows.next
        // are not caught here.
        rows.open();
    } catch (const StradexError&) {
        return; // not a station table
    }
    for (; !rows.eof(); rows.next()) {
        const QString report = rows.fieldText(0);
        // Rows without a REPORT name are skipped, and a name already read keeps its first station.
        if (report.isEmpty() || m_stations.contains(report))
            continue;
        // Fields 1 to 11 follow the SELECT order and fill the Station members after table, in the
        // order the struct declares them.
        m_stations.insert(report, {table, rows.fieldText(1), rows.fieldText(2), rows.fieldText(3),
                                   rows.fieldText(4), rows.fieldText(5), rows.fieldText(6),
                                   rows.fieldText(7), rows.fieldText(8), rows.fieldText(9),
                                   rows.fieldText(10), rows.fieldText(11)});
    }
}

QByteArray StationReports::document(const QString& reportName, QByteArray* contentType) const
{
    const auto it = m_stations.constFind(reportName);
    // An unknown name gives an empty body and leaves contentType as it was.
    if (it == m_stations.constEnd())
        return {};
    // The extension is the text after the last dot, lower-cased, so "station.PDF" gives "pdf"; a
    // name without a dot yields the whole name, which like any other extension gets the HTML page.
    const QString extension = reportName.section(QLatin1Char('.'), -1).toLower();
    QByteArray type;
    QByteArray body;
    if (extension == QLatin1String("pdf")) {
        type = "application/pdf";
        body = pdfDocument(*it);
    } else if (extension == QLatin1String("rtf")) {
        type = "application/rtf";
        body = richText(*it);
    } else if (extension == QLatin1String("txt")) {
        type = "text/plain; charset=utf-8";
        body = plainText(*it);
    } else if (extension == QLatin1String("xls")) {
        type = "application/vnd.ms-excel";
        body = spreadsheet(*it);
    } else {
        type = "text/html; charset=utf-8";
        body = htmlPage(*it);
    }
    // contentType may be null when only the body is wanted.
    if (contentType)
        *contentType = type;
    return body;
}

void StationReports::add(SiteServer& server)
{
    // One instance, read when the route is added, is held by both the rule and the handler, so it
    // lives as long as the route does.
    auto reports = std::make_shared<const StationReports>(server.options().databasePath);
    server.http().route<ReportRule>(QLatin1String(Folder) + QStringLiteral("<arg>"), reports,
                                    [reports](const QString& name) {
                                        QByteArray type;
                                        // The rule has already required a known name, so document
                                        // takes one of its rendering paths here.
                                        const QByteArray body = reports->document(name, &type);
                                        return QHttpServerResponse(type, body);
                                    });
}
