/*
 * Writes the result set as a GeoJSON FeatureCollection through an OutputBuffer. write() opens the
 * collection and hands each record to writeFeature(), which writes the geometry and then the
 * properties; writeValue() turns each property value into JSON. Keys are encoded once in the
 * constructor and reused for every record. The cleaner is reset at the start of each write, so its
 * count covers that write alone.
 */
#include "export/geojsonwriter.h"

#include "data/resultset.h"
#include "export/escaping.h"
#include "export/exportvalues.h"
#include "export/outputbuffer.h"

#include <cmath>

GeoJsonWriter::GeoJsonWriter(const ResultSet& rows)
    : m_rows(rows)
{
    for (int c = 0; c < rows.fieldCount(); ++c) {
        QByteArray key;
        // A column named Count gives the key "Count": with its quotes and colon, so
        // writeProperties() appends it whole.
        appendJsonString(key, rows.field(c).name.toUtf8());
        m_keys << key + ':';
    }
}

void GeoJsonWriter::write(QIODevice& device) const
{
    m_cleaner = {};
    OutputBuffer out(device);
    out.append("{\"type\":\"FeatureCollection\",\"features\":[");
    const int records = m_rows.recordCount();
    reportProgress(m_progress, 0, records);
    for (int r = 0; r < records; ++r) {
        // The separator comes before each record but the first, so no comma precedes the closing
        // bracket; an empty set gives an empty features array.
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
    // NaN also fails isfinite and is written as null.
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
        // resize(0) empties the shared scratch buffer; the escaped string is built there and
        // appended once below.
        m_scratch.resize(0);
        appendJsonString(m_scratch, m_cleaner.clean(m_rows.utf8(row, column)));
        break;
    case FieldType::Blob:
        m_scratch.resize(0);
        appendJsonString(m_scratch, blobText(m_rows.utf8(row, column)));
        break;
    }
    out.append(m_scratch);
}
