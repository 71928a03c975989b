#pragma once

#include "data/aadtchangebands.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// One thing the quality checks found in a row of a count table (or in a table's header).
struct Finding
{
    enum class Severity
    {
        Error,
        Warning
    };
    Severity severity;
    QString file; // the CSV file's name
    qint64 line;
    QString station;
    QString rule; // one of StationDatabaseBuilder::rules()
    QString message;
};

struct BuildOptions
{
    QString folder;            // one CSV file per table
    QString output;            // the station database to write
    QString allTable;          // when not empty, a table of that name with every row of the others
    bool strict = false;       // warnings count as errors
    double maxDistanceKm = 50; // how far a station may lie from its county's median position
    AadtChangeBands bands = AadtChangeBands::defaults();
};

struct BuildSummary
{
    struct Table
    {
        QString name;
        int year; // 0 when the name holds no year
        qint64 rows;
    };
    QList<Table> tables; // in the order they were read, the table of all rows last
    qint64 stations = 0; // distinct station numbers
    qint64 counties = 0;
    qint64 municipalities = 0; // distinct municipalities within their counties
    QList<int> years;
    qint64 errors = 0;
    qint64 warnings = 0;
    QMap<QString, qint64> findingsByRule;
    QString reportPath;
    bool written = false; // the database is at the output path
};

// Builds a station database from a folder of count tables, one CSV file per table, and
// checks every row on the way (see rules()). Each finding goes to a report beside the
// database (CSV: severity, file, line, station, rule, message). With any error, or any
// warning under strict, nothing is left at the output path, not even an earlier file.
//
// A table's name is its file's name without the extension; its year is the first group of
// exactly four digits in the name. Tables with a year are read in the order of their years
// and each is compared with the tables of the year before it (a year may come in several
// tables, one for each part of the area); tables without a year follow, in the order of
// their names, and are compared with none.
class StationDatabaseBuilder final
{
public:
    struct Rule
    {
        const char* id;
        Finding::Severity severity;
        const char* description;
    };
    // Every check, errors first.
    static const QList<Rule>& rules();

    // Where the report of a build into output goes.
    static QString reportPath(const QString& output);

    explicit StationDatabaseBuilder(BuildOptions options);

    // Called now and then with the bytes read so far and the bytes of all the files.
    std::function<void(qint64 done, qint64 total)> progress;
    // Called with every finding as it is found.
    std::function<void(const Finding&)> found;

    // Reads, checks and writes. Input that cannot be read as count tables (a malformed CSV
    // file, a header without the twelve columns, a folder without CSV files), an output
    // that cannot be written and an output that names one of the count tables raise an
    // error naming the file and the line; nothing is written then, not even the report.
    BuildSummary run();

private:
    BuildOptions m_options;
};
