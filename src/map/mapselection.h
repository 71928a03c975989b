#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QLocale>

#include <functional>

class ResultSet;

// The stations of a selection as the map's stations layer reads them: every record of the
// result set, in result order, with its station number, position, AADT and AADT class,
// and the table of AADT classes that colours, sizes and labels them. One compact binary
// block, so that a million stations reach the page in one transfer.
//
// Layout, numbers in little-endian order:
//
//   | offset            | what                                                          |
//   |-------------------|---------------------------------------------------------------|
//   | 0                 | "ZSL1"                                                        |
//   | 4                 | uint32 n, the number of stations                              |
//   | 8                 | uint32 h, the bytes of the header (a multiple of 8)           |
//   | 12                | uint32 t, the bytes of the station numbers' text              |
//   | 16                | the header: UTF-8 JSON {"classes":[...]}, padded with blanks  |
//   | 16 + h            | float64 latitude[n]; NaN where the station has no position    |
//   | 16 + h + 8n       | float64 longitude[n]                                          |
//   | 16 + h + 16n      | uint32 numberEnd[n]: where station i's number ends in the text |
//   | 16 + h + 20n      | int32 aadt[n]; -1 where the AADT is missing                   |
//   | 16 + h + 24n      | uint8 aadtClass[n], an index into the header's classes        |
//   | 16 + h + 25n      | the station numbers, UTF-8, one after the other (t bytes)     |
//
// Each class of the header is {"from", "below" (-1 for none), "colour", "radius", "label"},
// from AadtClasses.
namespace MapSelection {

// The grid column that shows a field number.
using FieldColumn = std::function<int(int fieldNumber)>;

constexpr int HeaderOffset = 16;

// The rows the result set holds now. Station number, latitude and longitude are read from
// the columns of their field numbers, the AADT from the field "AADT".
QByteArray encode(const ResultSet& resultSet, const FieldColumn& fieldColumn,
                  const QLocale& locale = QLocale());

// The AADT classes as the header lists them, with labels in the locale's digit grouping.
QJsonArray classes(const QLocale& locale = QLocale());

} // namespace MapSelection
