#pragma once

#include "data/database.h"

#include <QString>

#include <memory>
#include <vector>

class TableWriter;

// Writes a new station database file: the tables in the form the program reads, their
// rows and then their indexes, in one transaction. Everything goes into a temporary file
// beside the output, which takes the output's name only when finish() has written the
// last index; when anything fails, or the writer goes away before finish(), the temporary
// file is removed and nothing is left at the output path.
//
//     StationDatabaseWriter out(path, StationDatabaseWriter::SmallPages);
//     TableWriter& year = out.addTable("aadt 2009", true);
//     year.append(...);
//     out.finish();
class StationDatabaseWriter final
{
public:
    // The page size of a small file such as the embedded sample. A large table is read
    // faster through pages of 4 KB (fewer pages, fewer interior levels).
    static constexpr int SmallPages = 1024;
    static constexpr int LargePages = 4096;

    // Creates the temporary file; a folder that cannot be written raises an error that
    // names the output.
    StationDatabaseWriter(const QString& output, int pageSize);
    ~StationDatabaseWriter();
    StationDatabaseWriter(const StationDatabaseWriter&) = delete;
    StationDatabaseWriter& operator=(const StationDatabaseWriter&) = delete;

    // Creates an empty station table (keyed: a count year's table, whose station number
    // is the primary key) and returns the writer of its rows, which lives as long as this
    // writer. Rows of several tables may be appended in any order.
    TableWriter& addTable(const QString& name, bool keyed);

    // Writes the indexes of every table, commits and moves the file to the output path,
    // replacing a file that is there.
    void finish();

    const QString& output() const { return m_output; }

private:
    void discard();

    struct Table
    {
        QString name;
        bool keyed;
        std::unique_ptr<TableWriter> writer;
    };

    QString m_output;
    QString m_temporary;
    Database m_db;
    std::vector<Table> m_tables;
    bool m_finished = false;
};
