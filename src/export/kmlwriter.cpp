#include "export/kmlwriter.h"

#include "data/aadtclasses.h"
#include "data/resultset.h"
#include "data/stationfields.h"
#include "export/escaping.h"
#include "export/exportvalues.h"
#include "export/outputbuffer.h"

#include <algorithm>

namespace {

// The picture of a station: a round dot that the style's colour tints.
constexpr const char* DotIcon = "http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png";

// The icon is 32 pixels wide at scale 1 and its dot about half of that: a dot of the
// map's diameter is this scale.
double iconScale(int radius)
{
    return radius * 2 / 16.0;
}

const char* schemaType(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return "int";
    case FieldType::Float:
        return "double";
    case FieldType::Text:
    case FieldType::Blob:
        break;
    }
    return "string";
}

bool isForbiddenInXml(char c)
{
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

} // namespace

QByteArray KmlWriter::styleId(int classIndex)
{
    return "aadt" + QByteArray::number(classIndex + 1);
}

QByteArray KmlWriter::kmlColour(const QString& rgb)
{
    const QByteArray hex = rgb.mid(1).toLatin1().toLower();
    return "ff" + hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

void KmlWriter::write(QIODevice& device) const
{
    OutputBuffer out(device);
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n"
               "<name>Stations</name>\n");
    const QList<AadtClass>& classes = AadtClasses::all();
    for (int i = 0; i < classes.size(); ++i)
        writeStyle(out, i, classes.at(i));
    writeSchema(out);
    const int records = m_rows.recordCount();
    reportProgress(m_progress, 0, records);
    for (int r = 0; r < records; ++r) {
        writePlacemark(out, r);
        reportProgress(m_progress, r + 1, records);
    }
    out.append("</Document>\n</kml>\n");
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
        out.append("<SimpleField name=\"");
        writeText(out, m_rows.field(c).name.toUtf8());
        out.append("\" type=\"");
        out.append(schemaType(m_rows.field(c).type));
        out.append("\"/>\n");
    }
    out.append("</Schema>\n");
}

void KmlWriter::writePlacemark(OutputBuffer& out, int row) const
{
    out.append("<Placemark>");
    const int number = StationField::column(StationField::StationNumber);
    if (!isMissing(m_rows, row, number)) {
        out.append("<name>");
        writeValue(out, row, number);
        out.append("</name>");
    }
    writeDescription(out, row);
    writeStyleUrl(out, row);
    writeExtendedData(out, row);
    writePoint(out, row);
    out.append("</Placemark>\n");
}

// An HTML table inside a CDATA section: the values are escaped once, for HTML, and an
// escaped text cannot hold the "]]>" that would end the section.
void KmlWriter::writeDescription(OutputBuffer& out, int row) const
{
    out.append("<description><![CDATA[<table>");
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        out.append("<tr><th>");
        writeText(out, m_rows.field(c).name.toUtf8());
        out.append("</th><td>");
        if (!m_rows.isNull(row, c))
            writeValue(out, row, c);
        out.append("</td></tr>");
    }
    out.append("</table>]]></description>");
}

void KmlWriter::writeStyleUrl(OutputBuffer& out, int row) const
{
    const int aadt = StationField::column(StationField::Aadt);
    if (m_rows.fieldCount() <= aadt || isMissing(m_rows, row, aadt))
        return;
    out.append("<styleUrl>#");
    out.append(styleId(AadtClasses::indexOf(m_rows.integer(row, aadt))));
    out.append("</styleUrl>");
}

void KmlWriter::writeExtendedData(OutputBuffer& out, int row) const
{
    out.append("<ExtendedData><SchemaData schemaUrl=\"#");
    out.append(SchemaId);
    out.append("\">");
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        if (isMissing(m_rows, row, c))
            continue;
        out.append("<SimpleData name=\"");
        writeText(out, m_rows.field(c).name.toUtf8());
        out.append("\">");
        writeValue(out, row, c);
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
    appendNumber(out, point->longitude);
    out.append(',');
    appendNumber(out, point->latitude);
    out.append("</coordinates></Point>");
}

void KmlWriter::writeValue(OutputBuffer& out, int row, int column) const
{
    switch (m_rows.field(column).type) {
    case FieldType::Integer:
        appendNumber(out, m_rows.integer(row, column));
        break;
    case FieldType::Float:
        appendNumber(out, m_rows.real(row, column));
        break;
    case FieldType::Text:
        writeText(out, m_rows.utf8(row, column));
        break;
    case FieldType::Blob:
        out.append(blobText(m_rows.utf8(row, column)));
        break;
    }
}

void KmlWriter::writeText(OutputBuffer& out, QByteArrayView utf8) const
{
    m_scratch.resize(0);
    if (std::any_of(utf8.begin(), utf8.end(), isForbiddenInXml)) {
        QByteArray kept;
        for (char c : utf8) {
            if (!isForbiddenInXml(c))
                kept.append(c);
        }
        appendMarkupEscaped(m_scratch, kept);
    } else {
        appendMarkupEscaped(m_scratch, utf8);
    }
    // A reader turns a literal CR LF into a line feed alone; a reference stays a CR.
    if (m_scratch.contains('\r'))
        m_scratch.replace("\r", "&#13;");
    out.append(m_scratch);
}
