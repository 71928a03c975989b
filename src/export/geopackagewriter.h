#pragma once

#include "export/escaping.h"
#include "export/exportprogress.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <deque>

class Database;
class ResultSet;
class TableWriter;
struct StationPoint;

// Writes the whole result set as an OGC GeoPackage 1.2: an SQLite database with the
// GeoPackage's tables (the spatial reference systems, WGS 84 among them; the contents;
// the geometry columns) and one feature table of the stations, a row a record in the
// set's order. A feature's geometry is the station's point in WGS 84 (EPSG:4326) as a
// GeoPackage binary, or NULL for a station without both coordinates; its columns are the
// result's fields under their names, typed TEXT, INTEGER or REAL, with NULL for NULL
// and for an empty text. Its texts are UTF-8: bytes of a text that are not are written as
// U+FFFD.
//
// SQLite writes files of its own, so the writer is given a path rather than a device;
// makeFileAtomically() gives it a temporary one beside the target.
class GeoPackageWriter final
{
public:
    static constexpr const char* TableName = "stations";
    static constexpr const char* GeometryColumn = "geom";
    static constexpr int Wgs84 = 4326;
    // The file header's application id ("GPKG") and user version (1.2.0).
    static constexpr int ApplicationId = 0x47504B47;
    static constexpr int UserVersion = 10200;

    // A point in GeoPackage binary: the header ("GP", version 0, flags for little-endian
    // numbers and no envelope, the spatial reference system) and the point in
    // little-endian WKB.
    using PointBlob = std::array<char, 8 + 21>;
    static PointBlob pointBlob(double x, double y);

    explicit GeoPackageWriter(const ResultSet& rows)
        : m_rows(rows)
    {
    }

    // Told of every record written, out of all records.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }

    // Makes the GeoPackage at path, replacing a file that is there. Raises StradexError
    // when the database cannot be written, ExportCancelled when the progress answers that
    // the user has cancelled; the file is then unfinished.
    void write(const QString& path) const;

    // The values of the latest write that held bytes that are not UTF-8, written with
    // U+FFFD in their place.
    int changedValues() const { return m_cleaner.changedValues(); }

private:
    struct Extent;

    void createTables(Database& db) const;
    void writeFeatures(Database& db, Extent& extent) const;
    void writeFeature(TableWriter& table, int row, Extent& extent) const;
    void writeValue(TableWriter& table, int row, int column) const;
    static void writeExtent(Database& db, const Extent& extent);

    const ResultSet& m_rows;
    ExportProgress m_progress;
    mutable Utf8TextCleaner m_cleaner;
    mutable std::deque<QByteArray> m_cleanedTexts; // of the row being written
};
