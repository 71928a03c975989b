#include "export/geopackagewriter.h"

#include "data/database.h"
#include "data/querycomposer.h"
#include "data/resultset.h"
#include "data/tablewriter.h"
#include "export/exportvalues.h"
#include "platform/stradexerror.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The tables every GeoPackage holds, as the standard defines them, with the three
// spatial reference systems it requires: WGS 84 and the undefined cartesian and
// geographic ones.
constexpr const char* GeoPackageTables = R"(
CREATE TABLE gpkg_spatial_ref_sys (
  srs_name TEXT NOT NULL,
  srs_id INTEGER NOT NULL PRIMARY KEY,
  organization TEXT NOT NULL,
  organization_coordsys_id INTEGER NOT NULL,
  definition TEXT NOT NULL,
  description TEXT
);
CREATE TABLE gpkg_contents (
  table_name TEXT NOT NULL PRIMARY KEY,
  data_type TEXT NOT NULL,
  identifier TEXT UNIQUE,
  description TEXT DEFAULT '',
  last_change DATETIME NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  min_x DOUBLE,
  min_y DOUBLE,
  max_x DOUBLE,
  max_y DOUBLE,
  srs_id INTEGER,
  CONSTRAINT fk_gc_r_srs_id FOREIGN KEY (srs_id) REFERENCES gpkg_spatial_ref_sys(srs_id)
);
CREATE TABLE gpkg_geometry_columns (
  table_name TEXT NOT NULL,
  column_name TEXT NOT NULL,
  geometry_type_name TEXT NOT NULL,
  srs_id INTEGER NOT NULL,
  z TINYINT NOT NULL,
  m TINYINT NOT NULL,
  CONSTRAINT pk_geom_cols PRIMARY KEY (table_name, column_name),
  CONSTRAINT uk_gc_table_name UNIQUE (table_name),
  CONSTRAINT fk_gc_tn FOREIGN KEY (table_name) REFERENCES gpkg_contents(table_name),
  CONSTRAINT fk_gc_srs FOREIGN KEY (srs_id) REFERENCES gpkg_spatial_ref_sys (srs_id)
);
INSERT INTO gpkg_spatial_ref_sys VALUES (
  'Undefined cartesian SRS', -1, 'NONE', -1, 'undefined',
  'undefined cartesian coordinate reference system');
INSERT INTO gpkg_spatial_ref_sys VALUES (
  'Undefined geographic SRS', 0, 'NONE', 0, 'undefined',
  'undefined geographic coordinate reference system');
INSERT INTO gpkg_spatial_ref_sys VALUES (
  'WGS 84 geodetic', 4326, 'EPSG', 4326,
  'GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]],AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AXIS["Latitude",NORTH],AXIS["Longitude",EAST],AUTHORITY["EPSG","4326"]]',
  'longitude/latitude coordinates in decimal degrees on the WGS 84 spheroid');
)";

// Wraps QueryComposer::sqlName's text of the name in double quotes, the form the column list of
// createTables() uses.
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QueryComposer::sqlName(name) + QLatin1Char('"');
}

// Text, and any value the switch does not name, becomes TEXT.
const char* columnType(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return "INTEGER";
    case FieldType::Float:
        return "REAL";
    case FieldType::Blob:
        return "BLOB";
    case FieldType::Text:
        break;
    }
    return "TEXT";
}

// Runs the statements; a failure raises the engine's reason alone.
void execute(Database& db, const QString& sql)
{
    try {
        db.execute(sql);
    } catch (const StradexError&) {
        throw StradexError(db.lastError());
    }
}

// Seventeen significant digits bring any double back as the same value, e.g. 0.1 becomes
// 0.10000000000000001, so the stored bounds match the points exactly.
QString sqlNumber(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace

// The bounds of the stations' points.
struct GeoPackageWriter::Extent
{
    // The bounds start inverted, at +infinity and -infinity, so the first add() sets all four to
    // that point.
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void add(const StationPoint& p)
    {
        minX = std::min(minX, p.longitude);
        minY = std::min(minY, p.latitude);
        maxX = std::max(maxX, p.longitude);
        maxY = std::max(maxY, p.latitude);
    }
    // Inverted only while no point has been added; one point gives min equal to max and is not
    // empty.
    bool isEmpty() const { return minX > maxX; }
};

// Builds the GeoPackage binary header and a little-endian WKB Point in bytes 0 to 28: the magic,
// version and flags in 0–3, the srs id in 4–7, then the WKB byte order at 8, the type at 9–12, and
// x and y as doubles at 13 and 21.
GeoPackageWriter::PointBlob GeoPackageWriter::pointBlob(double x, double y)
{
    PointBlob blob{};
    char* p = blob.data();
    std::memcpy(p, "GP", 2);
    p[2] = 0;    // version 1
    p[3] = 0x01; // little-endian, no envelope, not empty, standard binary
    qToLittleEndian<qint32>(Wgs84, p + 4);
    p[8] = 0x01;                        // little-endian WKB
    qToLittleEndian<quint32>(1, p + 9); // Point
    qToLittleEndian<double>(x, p + 13);
    qToLittleEndian<double>(y, p + 21);
    return blob;
}

void GeoPackageWriter::write(const QString& path) const
{
    // Reset, so the cleaner's count covers only this write.
    m_cleaner = {};
    Database db;
    db.create(path);
    // A new file that nobody reads before it is finished: no journal and no locks; the
    // commit waits for the disk, so that a saved file survives a power cut.
    execute(db, QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA locking_mode=EXCLUSIVE; "
                               "PRAGMA application_id=%1; PRAGMA user_version=%2; BEGIN")
                    .arg(ApplicationId)
                    .arg(UserVersion));
    createTables(db);
    Extent extent;
    // Rows come before the extent: writeExtent() needs the bounds gathered from every point.
    writeFeatures(db, extent);
    writeExtent(db, extent);
    execute(db, QStringLiteral("COMMIT"));
}

void GeoPackageWriter::createTables(Database& db) const
{
    execute(db, QString::fromLatin1(GeoPackageTables));
    // fid and the geometry come first, so field c is bound at parameter 2 + c; with three fields
    // the table has five columns.
    QString columns = QStringLiteral("fid INTEGER PRIMARY KEY NOT NULL, ") +
                      QLatin1String(GeometryColumn) + QStringLiteral(" POINT");
    for (int c = 0; c < m_rows.fieldCount(); ++c)
        columns += QStringLiteral(", %1 %2").arg(quotedName(m_rows.field(c).name),
                                                 QLatin1String(columnType(m_rows.field(c).type)));
    const QString table = QLatin1String(TableName);
    // %1 names the table, %3 the WGS 84 srs id and %4 the geometry column; the geometry row
    // declares POINT with no z or m values.
    execute(db, QStringLiteral("CREATE TABLE %1 (%2); "
                               "INSERT INTO gpkg_contents (table_name, data_type, identifier, "
                               "description, srs_id) VALUES ('%1', 'features', 'Stations', "
                               "'Traffic count stations', %3); "
                               "INSERT INTO gpkg_geometry_columns VALUES ('%1', '%4', 'POINT', "
                               "%3, 0, 0)")
                    .arg(table, columns, QString::number(Wgs84), QLatin1String(GeometryColumn)));
}

void GeoPackageWriter::writeFeatures(Database& db, Extent& extent) const
{
    TableWriter table(db, QLatin1String(TableName), 2 + m_rows.fieldCount());
    const int records = m_rows.recordCount();
    // Progress counts records, 0 before the first and r + 1 after each, so a cancel raises
    // ExportCancelled between rows.
    reportProgress(m_progress, 0, records);
    for (int r = 0; r < records; ++r) {
        writeFeature(table, r, extent);
        reportProgress(m_progress, r + 1, records);
    }
}

void GeoPackageWriter::writeFeature(TableWriter& table, int row, Extent& extent) const
{
    // fid counts from 1, so record 0 gets fid 1.
    table.setInteger(0, row + 1);
    const std::optional<StationPoint> point = stationPoint(m_rows, row);
    PointBlob blob;
    if (point) {
        blob = pointBlob(point->longitude, point->latitude);
        table.setBlob(1, blob.data(), qsizetype(blob.size()));
        extent.add(*point);
    } else {
        // A record without a point gets a NULL geometry and leaves the extent unchanged.
        table.setNull(1);
    }
    for (int c = 0; c < m_rows.fieldCount(); ++c)
        writeValue(table, row, c);
    table.insertRow();
    // The cleaned copies are needed only until insertRow() has read them.
    m_cleanedTexts.clear();
}

void GeoPackageWriter::writeValue(TableWriter& table, int row, int column) const
{
    const int parameter = 2 + column;
    if (isMissing(m_rows, row, column)) {
        table.setNull(parameter);
        return;
    }
    switch (m_rows.field(column).type) {
    case FieldType::Integer:
        table.setInteger(parameter, m_rows.integer(row, column));
        break;
    case FieldType::Float:
        table.setReal(parameter, m_rows.real(row, column));
        break;
    case FieldType::Text: {
        const QByteArrayView stored = m_rows.utf8(row, column);
        // clean() returns the stored view itself when the text fits, so a different data pointer
        // marks its copy, which lasts only until the next clean() call.
        QByteArrayView text = m_cleaner.clean(stored);
        // The statement reads the texts when the row is inserted: a cleaned copy is kept
        // until then.
        if (text.data() != stored.data())
            text = m_cleanedTexts.emplace_back(text.toByteArray());
        table.setText(parameter, text.data(), text.size());
        break;
    }
    case FieldType::Blob: {
        const QByteArrayView bytes = m_rows.utf8(row, column);
        table.setBlob(parameter, bytes.data(), bytes.size());
        break;
    }
    }
}

void GeoPackageWriter::writeExtent(Database& db, const Extent& extent)
{
    // With no point written, the bounds columns keep NULL rather than infinities.
    if (extent.isEmpty())
        return;
    // No WHERE clause is needed: gpkg_contents holds only the feature table's row.
    execute(db, QStringLiteral("UPDATE gpkg_contents SET min_x=%1, min_y=%2, max_x=%3, max_y=%4")
                    .arg(sqlNumber(extent.minX), sqlNumber(extent.minY), sqlNumber(extent.maxX),
                         sqlNumber(extent.maxY)));
}
