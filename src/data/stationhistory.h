#pragma once

#include "data/aadtchangebands.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// One count year's record of a station: the row of a year table that holds it, and how it
// compares with the years before it.
struct StationYear
{
    QString table;
    int year = 0;
    // Another listed table names the same year.
    bool sharedYear = false;
    // Why the table could not be read; its values are then empty and take no part in the
    // comparisons.
    QString problem;

    // The station's values in the table. A NULL AADT is no count.
    bool counted = false;
    qint64 aadt = 0;
    QString route; // the street-route name
    QString sri;
    QString location;
    QVariant milePost; // as stored: a number, or null
    QString municipality;
    QString county;
    QString report;
    QString imageNames;
    // The table holds more rows than this one for the station (a table without a key).
    int extraRows = 0;

    // The comparison with the latest counted year before this one, when there is one.
    int previousYear = 0; // 0 when there is none
    qint64 change = 0;    // in vehicles a day
    bool hasPercent = false;
    double percent = 0;     // of the earlier count; none when the earlier AADT is 0
    int allowedPercent = 0; // the band of the earlier count
    bool flagged = false;   // the change exceeds the band

    // The station fields (StationField numbers) whose values differ from the previous
    // readable year in the list.
    QList<int> differs;

    bool readable() const { return problem.isEmpty(); }
};

// The growth of a station's AADT over the years it was counted.
struct HistoryGrowth
{
    int yearsCounted = 0; // distinct years with a count
    int firstYear = 0;
    int lastYear = 0;
    qint64 firstAadt = 0;
    qint64 lastAadt = 0;
    // The average annual rate, compound, in percent; defined when the station was counted
    // in at least two years and its first count is above 0.
    bool defined = false;
    double percentPerYear = 0;
};

// A station across the count years: every table of the station database whose name holds
// exactly one four-digit year and that holds the station, oldest year first; the change
// from each counted year to the next, whether that change exceeds the allowed band
// (AadtChangeBands), the values that differ from year to year, and the compound growth
// over the whole span.
class StationHistory final
{
public:
    // The command that opens a station's history, in the context menus.
    static constexpr const char* CommandText = "Station history\u2026";

    // The year in a table's name: its one group of exactly four digits. 0 when the name
    // holds none, or more than one ("aadt 2007-2008").
    static int yearOfTable(const QString& table);

    // The statement that reads a station's row of a year table; the station number is its
    // one parameter.
    static QString rowStatement(const QString& table);

    // Reads the station's history from every year table of the database. A year table
    // that lacks a column the program reads, or declares it with another kind of type,
    // is listed with a problem that says so, and the others are read as usual; an error
    // of the database itself raises StradexError.
    static StationHistory read(Database& db, const QString& stationNumber,
                               const AadtChangeBands& bands = AadtChangeBands::defaults());

    // The history of years already read, in any order: sorts them (by year, then table)
    // and works out the comparisons and the growth.
    static StationHistory fromYears(const QString& stationNumber, QList<StationYear> years,
                                    const AadtChangeBands& bands = AadtChangeBands::defaults());

    const QString& stationNumber() const { return m_stationNumber; }
    const QList<StationYear>& years() const { return m_years; }
    const HistoryGrowth& growth() const { return m_growth; }
    bool isEmpty() const { return m_years.isEmpty(); }

    // The problems of the tables that could not be read, one line each.
    QStringList problems() const;

    // The latest readable year, whose values name the station (route, location, ...);
    // null when there is none.
    const StationYear* latest() const;
    // The latest year with photo names; null when no year has any.
    const StationYear* latestWithPhotos() const;

    // One sentence on the years counted and the growth, or on why there is none.
    QString summary() const;

    // Compound annual growth from one count to another over a number of years, in
    // percent; false when it is not defined (no years between them, or a first count of
    // 0, from which no rate leads anywhere).
    static bool compoundGrowth(qint64 first, qint64 last, int years, double* percent);

private:
    void compare(const AadtChangeBands& bands);

    QString m_stationNumber;
    QList<StationYear> m_years;
    HistoryGrowth m_growth;
};
