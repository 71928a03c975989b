/*
 * Turns a result set into the single binary block that the stations layer reads. The block holds a
 * JSON header of AADT classes, padded to 8 bytes, then per-station arrays of latitude, longitude,
 * number end offsets, AADT and class index, then all station-number text run together. encode
 * works in two passes. The first pass measures the text, and for non-text number columns converts
 * each value once and keeps it. The second pass allocates the block once, writes the 16-byte
 * prefix and header, then fills every array row by row. classes builds the header's table, and
 * coordinate parses positions.
 */
#include "map/mapselection.h"

#include "data/aadtclasses.h"
#include "data/resultset.h"
#include "data/stationfields.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// Every number is copied byte for byte from its native representation, so the documented
// little-endian layout holds only on little-endian hosts.
static_assert(std::endian::native == std::endian::little,
              "the stations layer reads its numbers in little-endian order");

namespace MapSelection {

QJsonArray classes(const QLocale& locale)
{
    QJsonArray list;
    for (const AadtClass& c : AadtClasses::all())
        list.append(QJsonObject{{QStringLiteral("from"), c.from},
                                {QStringLiteral("below"), c.below},
                                {QStringLiteral("colour"), c.colour},
                                {QStringLiteral("radius"), c.radius},
                                {QStringLiteral("label"), AadtClasses::label(c, locale)}});
    return list;
}

namespace {

// memcpy writes through a char pointer with no alignment requirement on the target offset.
template <typename T> void put(char* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

bool validColumn(const ResultSet& rs, int column)
{
    return column >= 0 && column < rs.fieldCount();
}

// A position as a number. Declared NUMERIC, positions are held as text: they are read
// from their bytes, as a conversion through QString costs more than the rest of the block.
double coordinate(const ResultSet& rs, int row, int column)
{
    // Only text columns are parsed here; other column types go through real.
    if (rs.field(column).type != FieldType::Text)
        return rs.real(row, column);
    const QByteArrayView bytes = rs.utf8(row, column).trimmed();
    double value = std::numeric_limits<double>::quiet_NaN();
    // from_chars ignores the locale, so "51.5" parses the same everywhere. An unparsed tail, as in
    // "51.5x", or a failure yields NaN.
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (error != std::errc() || end != bytes.data() + bytes.size())
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

} // namespace

QByteArray encode(const ResultSet& rs, const FieldColumn& fieldColumn, const QLocale& locale)
{
    const int n = rs.recordCount();
    QByteArray header = QJsonDocument(QJsonObject{{QStringLiteral("classes"), classes(locale)}})
                            .toJson(QJsonDocument::Compact);
    // Padding keeps the float64 arrays 8-byte aligned, since 16 + h is then a multiple of 8; for
    // example, a 45-byte header gets 3 blanks to reach 48.
    while (header.size() % 8 != 0)
        header.append(' ');

    const int numberColumn = fieldColumn(StationField::StationNumber);
    const int latColumn = fieldColumn(StationField::Latitude);
    const int lonColumn = fieldColumn(StationField::Longitude);
    // The AADT column is found by name, not through fieldColumn; a negative index means the column
    // is absent.
    const int aadtColumn = rs.fieldIndex(QStringLiteral("AADT"));
    const bool hasNumbers = validColumn(rs, numberColumn);
    const bool hasPositions = validColumn(rs, latColumn) && validColumn(rs, lonColumn);

    // Station numbers are text; a column of another type is written as the grid shows it.
    const bool numbersAreText = hasNumbers && rs.field(numberColumn).type == FieldType::Text;
    QByteArrayList shownNumbers;
    qint64 textBytes = 0;
    // The converted text of non-text columns is kept, so the second pass copies exactly the bytes
    // counted here.
    for (int row = 0; hasNumbers && row < n; ++row) {
        if (numbersAreText) {
            textBytes += rs.utf8(row, numberColumn).size();
        } else {
            shownNumbers << rs.text(row, numberColumn).toUtf8();
            textBytes += shownNumbers.last().size();
        }
    }

    const qint64 fixed = HeaderOffset + header.size();
    // 25 bytes per station: 8 latitude + 8 longitude + 4 end + 4 AADT + 1 class. With n = 2, h =
    // 48 and t = 10 the block is 16 + 48 + 50 + 10 = 124 bytes.
    QByteArray block(fixed + qint64(n) * 25 + textBytes, Qt::Uninitialized);
    char* out = block.data();
    std::memcpy(out, "ZSL1", 4);
    put(out + 4, quint32(n));
    put(out + 8, quint32(header.size()));
    put(out + 12, quint32(textBytes));
    std::memcpy(out + HeaderOffset, header.constData(), std::size_t(header.size()));

    char* lat = out + fixed;
    char* lon = lat + qint64(n) * 8;
    char* ends = lon + qint64(n) * 8;
    char* aadt = ends + qint64(n) * 4;
    char* cls = aadt + qint64(n) * 4;
    char* text = cls + n;
    const double none = std::numeric_limits<double>::quiet_NaN();
    quint32 end = 0;
    for (int row = 0; row < n; ++row) {
        double la = none, lo = none;
        if (hasPositions && !rs.isNull(row, latColumn) && !rs.isNull(row, lonColumn)) {
            la = coordinate(rs, row, latColumn);
            lo = coordinate(rs, row, lonColumn);
            // The negated test also rejects NaN, and one bad coordinate clears both, so a station
            // has either a full position or none.
            if (!(std::abs(la) <= 90 && std::abs(lo) <= 180))
                la = lo = none;
        }
        put(lat + qint64(row) * 8, la);
        put(lon + qint64(row) * 8, lo);
        if (hasNumbers) {
            const QByteArrayView number =
                numbersAreText ? rs.utf8(row, numberColumn) : QByteArrayView(shownNumbers.at(row));
            std::memcpy(text + end, number.data(), std::size_t(number.size()));
            end += quint32(number.size());
        }
        // Ends are cumulative: station i's number spans from the previous end (0 for the first) to
        // this one. Without a number column every end is 0.
        put(ends + qint64(row) * 4, end);
        const bool known = aadtColumn >= 0 && !rs.isNull(row, aadtColumn);
        const qint64 value = known ? rs.integer(row, aadtColumn) : -1;
        // A missing or unread AADT is written as -1, as the layout documents.
        put(aadt + qint64(row) * 4, qint32(value));
        cls[row] = char(AadtClasses::indexOf(value));
    }
    return block;
}

} // namespace MapSelection
