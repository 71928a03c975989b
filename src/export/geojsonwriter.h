#pragma once

#include "export/escaping.h"
#include "export/exportprogress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class OutputBuffer;
class QIODevice;
class ResultSet;

// Writes the whole result set as GeoJSON (RFC 7946), UTF-8: a FeatureCollection with one
// Feature a record in the set's order. A feature's geometry is the station's Point,
// longitude before latitude in degrees of WGS 84, or null for a station without both; its
// properties hold every field under the result's column name, numbers as JSON numbers,
// texts as strings, and null for NULL and for an empty text. JSON is UTF-8: bytes of a text
// that are not are written as U+FFFD.
class GeoJsonWriter final
{
public:
    explicit GeoJsonWriter(const ResultSet& rows);

    // Told of every record written, out of all records.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }

    // Raises StradexError when the device refuses the data, ExportCancelled when the
    // progress answers that the user has cancelled.
    void write(QIODevice& device) const;

    // The values of the latest write that held bytes that are not UTF-8, written with
    // U+FFFD in their place.
    int changedValues() const { return m_cleaner.changedValues(); }

private:
    void writeFeature(OutputBuffer& out, int row) const;
    void writeGeometry(OutputBuffer& out, int row) const;
    void writeProperties(OutputBuffer& out, int row) const;
    void writeValue(OutputBuffer& out, int row, int column) const;

    const ResultSet& m_rows;
    ExportProgress m_progress;
    QList<QByteArray> m_keys; // "name": for every column
    mutable QByteArray m_scratch;
    mutable Utf8TextCleaner m_cleaner;
};
