#pragma once

#include <QString>
#include <QStringList>

class Database;

// The form of a station table as the program reads it: the twelve columns with their
// declared types, and the indexes through which the program's statements find a
// station's rows and a county's rows without reading the whole table.
namespace StationSchema {

constexpr int ColumnCount = 12;

// The names of the twelve columns, in their order.
const QStringList& columnNames();

// The column list of a station table, "(SI_STATION_NUM TEXT, ..., IMAGENAMES TEXT)";
// keyed makes the station number the primary key, as in a count year's table.
QString columns(bool keyed);

// Creates an empty station table.
void createTable(Database& db, const QString& table, bool keyed);

// Creates the indexes of a station table; best done once the rows are in.
// - A table without the key gets an index on the station number, for the photo test of
//   every painted grid row (a keyed table has one already).
// - Every table gets an index on the county, for the statements that name a county.
// Both hold only the rows that are not NULL there. Such a partial index serves a
// statement that compares the column with a value, and no other: the list of counties
// keeps reading the table in stored order, so that it lists the counties in the order of
// their first rows, and a sort on the column keeps equal values in stored order in both
// directions (an index read backwards would reverse them).
void createIndexes(Database& db, const QString& table, bool keyed);

} // namespace StationSchema
