#include "export/geojsonwriter.h"

#include "data/resultset.h"
#include "export/exportvalues.h"
#include "export/outputbuffer.h"

#include <cmath>

namespace {

// The JSON escape of a character, or null for the characters that stand for themselves.
const char* jsonEscape(char c)
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

} // namespace

GeoJsonWriter::GeoJsonWriter(const ResultSet& rows)
    : m_rows(rows)
{
    for (int c = 0; c < rows.fieldCount(); ++c) {
        QByteArray key;
        appendString(key, rows.field(c).name.toUtf8());
        m_keys << key + ':';
    }
}

void GeoJsonWriter::appendString(QByteArray& out, QByteArrayView utf8)
{
    out.append('"');
    qsizetype run = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.sliced(run, i - run));
        if (const char* escape = jsonEscape(c))
            out.append(escape);
        else
            out.append("\\u00").append(QByteArray::number(int(c), 16).rightJustified(2, '0'));
        run = i + 1;
    }
    out.append(utf8.sliced(run));
    out.append('"');
}

void GeoJsonWriter::write(QIODevice& device) const
{
    OutputBuffer out(device);
    out.append("{\"type\":\"FeatureCollection\",\"features\":[");
    const int records = m_rows.recordCount();
    reportProgress(m_progress, 0, records);
    for (int r = 0; r < records; ++r) {
        out.append(r == 0 ? "\n" : ",\n");
        writeFeature(out, r);
        reportProgress(m_progress, r + 1, records);
    }
    out.append("\n]}\n");
    out.flush();
}

void GeoJsonWriter::writeFeature(OutputBuffer& out, int row) const
{
    out.append("{\"type\":\"Feature\",\"geometry\":");
    writeGeometry(out, row);
    out.append(",\"properties\":");
    writeProperties(out, row);
    out.append('}');
}

void GeoJsonWriter::writeGeometry(OutputBuffer& out, int row) const
{
    const std::optional<StationPoint> point = stationPoint(m_rows, row);
    if (!point) {
        out.append("null");
        return;
    }
    out.append("{\"type\":\"Point\",\"coordinates\":[");
    appendNumber(out, point->longitude);
    out.append(',');
    appendNumber(out, point->latitude);
    out.append("]}");
}

void GeoJsonWriter::writeProperties(OutputBuffer& out, int row) const
{
    out.append('{');
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        if (c > 0)
            out.append(',');
        out.append(m_keys.at(c));
        writeValue(out, row, c);
    }
    out.append('}');
}

void GeoJsonWriter::writeValue(OutputBuffer& out, int row, int column) const
{
    if (isMissing(m_rows, row, column)) {
        out.append("null");
        return;
    }
    switch (m_rows.field(column).type) {
    case FieldType::Integer:
        appendNumber(out, m_rows.integer(row, column));
        return;
    case FieldType::Float: {
        // JSON has no text for an infinite number.
        const double value = m_rows.real(row, column);
        if (std::isfinite(value))
            appendNumber(out, value);
        else
            out.append("null");
        return;
    }
    case FieldType::Text:
        m_scratch.resize(0);
        appendString(m_scratch, m_rows.utf8(row, column));
        break;
    case FieldType::Blob:
        m_scratch.resize(0);
        appendString(m_scratch, blobText(m_rows.utf8(row, column)));
        break;
    }
    out.append(m_scratch);
}
