/*
 * Turns a result set into a KML document in one pass over its records. The constructor escapes
 * each column name once into the line and data heads and makes one styleUrl element per AADT
 * class. write then emits the styles, a Schema whose integer columns are typed by scanning every
 * row, and a placemark per record. For each placemark readValues first builds the texts of all
 * fields, and the name, description and ExtendedData read them through value, so a field is
 * converted and escaped once per record.
 */
#include "export/kmlwriter.h"

#include "data/aadtclasses.h"
#include "data/resultset.h"
#include "data/stationfields.h"
#include "export/escaping.h"
#include "export/exportvalues.h"
#include "export/outputbuffer.h"

#include <limits>

namespace {

// The picture of a station: a round dot that the style's colour tints.
constexpr const char* DotIcon = "http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png";

// The icon is 32 pixels wide at scale 1 and its dot about half of that: a dot of the
// map's diameter is this scale.
double iconScale(int radius)
{
    // The product is formed in integers before the division: radius 8 gives 16 / 16.0 = 1.0,
    // radius 5 gives 10 / 16.0 = 0.625.
    return radius * 2 / 16.0;
}

// The schema type of a column of whole numbers: KML's "int" holds 32 bits, and a double
// every whole number up to 2^53; beyond that the numbers are kept as their text.
const char* wholeNumberType(const ResultSet& rows, int column)
{
    // Nulls are skipped, so a column with no rows or only nulls stays "int". A value outside 32
    // bits widens the type to "double" for the rest of the scan, and the first value a double
    // cannot hold ends it with "string": 7 and 3000000000 give "double".
    const char* type = "int";
    for (int r = 0; r < rows.recordCount(); ++r) {
        if (rows.isNull(r, column))
            continue;
        const qint64 v = rows.integer(r, column);
        if (!fitsDouble(v))
            return "string";
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            type = "double";
    }
    return type;
}

const char* schemaType(const ResultSet& rows, int column)
{
    // Text, Blob and any other field type fall through to "string".
    switch (rows.field(column).type) {
    case FieldType::Integer:
        return wholeNumberType(rows, column);
    case FieldType::Float:
        return "double";
    case FieldType::Text:
    case FieldType::Blob:
        break;
    }
    return "string";
}

} // namespace

KmlWriter::KmlWriter(const ResultSet& rows)
    : m_rows(rows)
{
    // The heads are made once here so that each record only appends them; m_styleUrls follows the
    // order of AadtClasses::all(), so a class index picks its element directly.
    for (int c = 0; c < rows.fieldCount(); ++c) {
        QByteArray name;
        appendXmlContentEscaped(name, rows.field(c).name.toUtf8());
        m_lineHeads << name + ": ";
        m_dataHeads << "<SimpleData name=\"" + name + "\">";
    }
    for (int i = 0; i < AadtClasses::all().size(); ++i)
        m_styleUrls << "<styleUrl>#" + styleId(i) + "</styleUrl>";
}

QByteArray KmlWriter::styleId(int classIndex)
{
    // Indices count from 0 but ids from 1: index 0 gives "aadt1".
    return "aadt" + QByteArray::number(classIndex + 1);
}

QByteArray KmlWriter::kmlColour(const QString& rgb)
{
    // The leading '#' is dropped and the pairs reversed: "#1A2B3C" gives "ff3c2b1a".
    const QByteArray hex = rgb.mid(1).toLatin1().toLower();
    return "ff" + hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

void KmlWriter::write(QIODevice& device) const
{
    // Reset at the start so that changedValues counts only this write's values.
    m_cleaner = {};
    OutputBuffer out(device);
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n"
               "<name>Stations</name>\n");
    const QList<AadtClass>& classes = AadtClasses::all();
    for (int i = 0; i < classes.size(); ++i)
        writeStyle(out, i, classes.at(i));
    // The schema precedes every placemark; typing it scans all rows of each integer column.
    writeSchema(out);
    const int records = m_rows.recordCount();
    // Reported at 0 before any record and after each one; the progress can stop the write with
    // ExportCancelled.
    reportProgress(m_progress, 0, records);
    for (int r = 0; r < records; ++r) {
        writePlacemark(out, r);
        reportProgress(m_progress, r + 1, records);
    }
    out.append("</Document>\n</kml>\n");
    // The buffer holds up to BlockSize bytes, so the document's tail reaches the device only
    // through this flush.
    out.flush();
}

void KmlWriter::writeStyle(OutputBuffer& out, int index, const AadtClass& aadtClass) const
{
    out.append("<Style id=\"" + styleId(index) + "\"><IconStyle><color>" +
               kmlColour(aadtClass.colour) + "</color><scale>");
    appendNumber(out, iconScale(aadtClass.radius));
    out.append("</scale><Icon><href>");
    out.append(DotIcon);
    out.append("</href></Icon></IconStyle></Style>\n");
}

void KmlWriter::writeSchema(OutputBuffer& out) const
{
    out.append("<Schema name=\"");
    out.append(SchemaId);
    out.append("\" id=\"");
    out.append(SchemaId);
    out.append("\">\n");
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        QByteArray name;
        appendXmlContentEscaped(name, m_rows.field(c).name.toUtf8());
        out.append("<SimpleField name=\"" + name + "\" type=\"" + schemaType(m_rows, c) + "\"/>\n");
    }
    out.append("</Schema>\n");
}

void KmlWriter::writePlacemark(OutputBuffer& out, int row) const
{
    // Must run first: the name, description and ExtendedData below all read the current record's
    // pieces.
    readValues(row);
    out.append("<Placemark>");
    const QByteArrayView number = value(StationField::column(StationField::StationNumber));
    // A missing station number, or a result without that column (value then gives an empty view),
    // leaves the placemark unnamed.
    if (!number.isEmpty()) {
        out.append("<name>");
        out.append(number);
        out.append("</name>");
    }
    writeDescription(out);
    writeStyleUrl(out, row);
    writeExtendedData(out);
    writePoint(out, row);
    out.append("</Placemark>\n");
}

void KmlWriter::readValues(int row) const
{
    m_values.resize(0);
    m_pieces.clear();
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        const qsizetype start = m_values.size();
        if (!isMissing(m_rows, row, c)) {
            switch (m_rows.field(c).type) {
            case FieldType::Integer:
                appendNumber(m_values, m_rows.integer(row, c));
                break;
            case FieldType::Float:
                appendNumber(m_values, m_rows.real(row, c));
                break;
            case FieldType::Text: {
                // Most texts need no escaping: they are written from where they are.
                const QByteArrayView stored = m_rows.utf8(row, c);
                const QByteArrayView text = m_cleaner.clean(stored);
                // When the cleaner hands back the stored bytes themselves and nothing needs
                // escaping, the piece points straight into the result set and continue skips the
                // push below.
                if (text.data() == stored.data() && !changesAsXmlContent(text)) {
                    m_pieces.push_back({text.data(), text.size()});
                    continue;
                }
                appendXmlContentEscaped(m_values, text);
                break;
            }
            case FieldType::Blob:
                m_values.append(blobText(m_rows.utf8(row, c)));
                break;
            }
        }
        // The pointer stays null because m_values may still reallocate while later fields are
        // appended; a missing value gets size 0 here.
        m_pieces.push_back({nullptr, m_values.size() - start});
    }
    // The pieces made here lie one after another in m_values, which has stopped growing.
    qsizetype offset = 0;
    // For an integer 42, the text "A&B" and an unchanged text, m_values ends as "42A&amp;B": the
    // first piece gets offset 0 and size 2, the second offset 2 and size 7, and the third keeps
    // its pointer into the result set.
    for (Piece& p : m_pieces) {
        if (!p.data) {
            p.data = m_values.constData() + offset;
            offset += p.size;
        }
    }
}

QByteArrayView KmlWriter::value(int column) const
{
    if (column >= int(m_pieces.size()))
        return {};
    const Piece& p = m_pieces[std::size_t(column)];
    return QByteArrayView(p.data, p.size);
}

// A line of HTML for every field that has a value, "name: value", inside a CDATA
// section: the texts are
// escaped once, for HTML, and an escaped text cannot hold the "]]>" that would end the
// section.
void KmlWriter::writeDescription(OutputBuffer& out) const
{
    out.append("<description><![CDATA[");
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        const QByteArrayView text = value(c);
        if (text.isEmpty())
            continue;
        out.append(m_lineHeads.at(c));
        out.append(text);
        out.append("<br/>");
    }
    out.append("]]></description>");
}

void KmlWriter::writeStyleUrl(OutputBuffer& out, int row) const
{
    const int aadt = StationField::column(StationField::Aadt);
    // Without an AADT column or value the placemark gets no styleUrl.
    if (m_rows.fieldCount() <= aadt || isMissing(m_rows, row, aadt))
        return;
    out.append(m_styleUrls.at(AadtClasses::indexOf(m_rows.integer(row, aadt))));
}

void KmlWriter::writeExtendedData(OutputBuffer& out) const
{
    out.append("<ExtendedData><SchemaData schemaUrl=\"#");
    out.append(SchemaId);
    out.append("\">");
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        const QByteArrayView text = value(c);
        if (text.isEmpty())
            continue;
        out.append(m_dataHeads.at(c));
        out.append(text);
        out.append("</SimpleData>");
    }
    out.append("</SchemaData></ExtendedData>");
}

void KmlWriter::writePoint(OutputBuffer& out, int row) const
{
    const std::optional<StationPoint> point = stationPoint(m_rows, row);
    if (!point)
        return;
    out.append("<Point><coordinates>");
    // KML lists longitude before latitude.
    appendNumber(out, point->longitude);
    out.append(',');
    appendNumber(out, point->latitude);
    out.append("</coordinates></Point>");
}
