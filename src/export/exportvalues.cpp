/*
 * Decides which fields count as missing, writes binary values as hexadecimal text, and reads a
 * station's point. A point exists only when the result set has both coordinate columns and both
 * values are present and finite.
 */
#include "export/exportvalues.h"

#include "data/resultset.h"
#include "data/stationfields.h"

#include <cmath>

bool isMissing(const ResultSet& rows, int row, int column)
{
    if (rows.isNull(row, column))
        return true;
    return rows.field(column).type == FieldType::Text && rows.utf8(row, column).isEmpty();
}

QByteArray blobText(QByteArrayView bytes)
{
    return bytes.toByteArray().toHex();
}

std::optional<StationPoint> stationPoint(const ResultSet& rows, int row)
{
    const int lat = StationField::column(StationField::Latitude);
    const int lon = StationField::column(StationField::Longitude);
    if (rows.fieldCount() <= std::max(lat, lon) || isMissing(rows, row, lat) ||
        isMissing(rows, row, lon))
        return std::nullopt;
    // Longitude goes first, as StationPoint declares it.
    const StationPoint point{rows.real(row, lon), rows.real(row, lat)};
    if (!std::isfinite(point.longitude) || !std::isfinite(point.latitude))
        return std::nullopt;
    return point;
}
