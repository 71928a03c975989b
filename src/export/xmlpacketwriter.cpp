/*
 * Writes the whole result set as an XML data packet. First comes the metadata: one FIELD element
 * per column with its attribute name, its original name when that changed, and its type. While
 * writing it, the code builds each column's ready-escaped attribute prefix, and appendRow reuses
 * those prefixes for every record. Rows are gathered in a local byte array and handed to the
 * OutputBuffer a block at a time. The text cleaner's count of changed values is stored only after
 * the closing tags are flushed.
 */
#include "export/xmlpacketwriter.h"

#include "data/resultset.h"
#include "export/escaping.h"
#include "export/exportvalues.h"
#include "export/outputbuffer.h"

#include <vector>

namespace {

constexpr QLatin1StringView ReplacedInAttributeNames(" !#$%()*?");

struct Column
{
    // The prefix is built and escaped once, in write, so each row adds it with a single append.
    QByteArray attribute; // ' ' + attrname + "=\""
    FieldType type;
};

QByteArray attributeValue(const QString& text)
{
    QByteArray value;
    appendXmlAttributeEscaped(value, text.toUtf8());
    return value;
}

// The ROW element of record r: an attribute for every field that is not NULL.
void appendRow(QByteArray& text, const ResultSet& rows, const std::vector<Column>& columns, int r,
               XmlTextCleaner& cleaner)
{
    text.append("<ROW");
    for (int c = 0; c < int(columns.size()); ++c) {
        // A NULL field gets no attribute at all, so an absent attribute is what marks NULL in the
        // packet.
        if (rows.isNull(r, c))
            continue;
        const Column& col = columns[std::size_t(c)];
        text.append(col.attribute);
        switch (col.type) {
        case FieldType::Text:
            // Text goes through the shared cleaner, which counts every value it has to change;
            // write reads that count once after the last row.
            appendXmlAttributeEscaped(text, cleaner.clean(rows.utf8(r, c)));
            break;
        case FieldType::Integer:
            appendNumber(text, rows.integer(r, c));
            break;
        case FieldType::Float:
            appendNumber(text, rows.real(r, c));
            break;
        case FieldType::Blob:
            text.append(blobText(rows.utf8(r, c)));
            break;
        }
        // Every type's value is closed by the same quote that the prefix opened.
        text.append('"');
    }
    text.append("/>\r\n");
}

} // namespace

QString XmlPacketWriter::attributeName(const QString& fieldName)
{
    QString name = fieldName;
    for (QChar& c : name) {
        // Each character in the set becomes one underscore, so the length is kept: "Total $ (net)"
        // becomes "Total____net_".
        if (ReplacedInAttributeNames.contains(c))
            c = QLatin1Char('_');
    }
    return name;
}

void XmlPacketWriter::write(QIODevice& device) const
{
    OutputBuffer out(device);
    out.append("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATAPACKET Version=\"2.0\">"
               "\r\n<METADATA>\r\n<FIELDS>\r\n");
    std::vector<Column> columns;
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        const FieldDef& field = m_rows.field(c);
        const QString attr = attributeName(field.name);
        out.append("<FIELD");
        // The original name is written only when the attribute name differs, so a reader can still
        // recover it.
        if (attr != field.name) {
            out.append(" fieldname=\"" + attributeValue(field.name) + '"');
        }
        out.append(" attrname=\"" + attributeValue(attr));
        switch (field.type) {
        case FieldType::Text:
            out.append("\" fieldtype=\"string.uni\" WIDTH=\"");
            // WIDTH is written as twice the field size, e.g. a field size of 40 gives WIDTH="80".
            out.append(QByteArray::number(field.size * 2));
            out.append("\"/>\r\n");
            break;
        case FieldType::Integer:
            out.append("\" fieldtype=\"i8\"/>\r\n");
            break;
        case FieldType::Float:
            out.append("\" fieldtype=\"r8\"/>\r\n");
            break;
        case FieldType::Blob:
            out.append("\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>\r\n");
            break;
        }
        // Prefixes are pushed in field order, so index c here is the same column c that appendRow
        // reads from the result set.
        columns.push_back({' ' + attributeValue(attr) + "=\"", field.type});
    }
    out.append("</FIELDS>\r\n<PARAMS DISABLE_EDITS=\"TRUE\" DISABLE_INSERTS=\"TRUE\" "
               "DISABLE_DELETES=\"TRUE\"/>\r\n</METADATA>\r\n<ROWDATA>\r\n");

    // The rows are collected as text and handed over a block at a time.
    const int records = m_rows.recordCount();
    // Progress is reported before the first row, so a cancellation can end the write before any
    // row data is produced.
    reportProgress(m_progress, 0, records);
    QByteArray text;
    XmlTextCleaner cleaner;
    for (int r = 0; r < records; ++r) {
        appendRow(text, m_rows, columns, r, cleaner);
        reportProgress(m_progress, r + 1, records);
        // Rows are passed on only once at least a block has gathered, which keeps the number of
        // appends to the output small.
        if (text.size() >= OutputBuffer::BlockSize) {
            out.append(text);
            text.resize(0);
        }
    }
    // Whatever is left below a block, possibly nothing, goes out before the closing tags.
    out.append(text);
    out.append("</ROWDATA>\r\n</DATAPACKET>\r\n");
    out.flush();
    // Set only after a complete write; a write that throws keeps the count of the write before it.
    m_changedValues = cleaner.changedValues();
}
