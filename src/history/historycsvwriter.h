#pragma once

class QIODevice;
class StationHistory;

// Writes a station's history table as CSV (RFC 4180, UTF-8 without a byte-order mark,
// CR LF line ends): a title row, then one row per year table that holds the station.
// Numbers are written plainly (no digit grouping, a point before the decimals), so that
// a spreadsheet reads them as numbers; a value that is not defined is left empty.
class HistoryCsvWriter final
{
public:
    static void write(QIODevice& out, const StationHistory& history);
};
