#pragma once

#include "export/outputbuffer.h"

#include <QByteArrayView>

#include <charconv>
#include <optional>

class ResultSet;

// What the writers of the GIS and spreadsheet formats share: the text of numbers, which
// values count as missing, and where a station lies.

// The decimal text of a number, appended to a byte array or an output buffer: an integer
// as it is; a floating-point number as the shortest text that reads back as the same
// number, with a point before the decimals, no digit grouping, whatever the user's
// locale, and an exponent only where it is shorter.
template <typename Out, typename Number> void appendNumber(Out& out, Number value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(QByteArrayView(text, end - text));
}

// Whether a double holds the whole number exactly, as it does every one up to 2^53; a
// larger one would read back as a neighbour.
inline bool fitsDouble(qint64 value)
{
    constexpr qint64 LargestExactWhole = qint64(1) << 53;
    return value >= -LargestExactWhole && value <= LargestExactWhole;
}

// True when the field holds no value: NULL, or an empty text. Formats that know a null
// value write one for both.
bool isMissing(const ResultSet& rows, int row, int column);

// The text that stands for a binary value in a text format: its bytes in hexadecimal.
QByteArray blobText(QByteArrayView bytes);

// Where a station lies, in degrees of WGS 84.
struct StationPoint
{
    double longitude;
    double latitude;
};

// The point of the station's Latitude and Longitude fields; none when either is missing
// or is no finite number.
std::optional<StationPoint> stationPoint(const ResultSet& rows, int row);
