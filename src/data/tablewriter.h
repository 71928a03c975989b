#pragma once

#include <QString>
#include <QVariantList>

class Database;
struct sqlite3_stmt;

// Appends rows to one table through a prepared INSERT: the writing side of the tools
// that make station databases.
class TableWriter final
{
public:
    // Prepares "INSERT INTO "table" VALUES (?,...)" with one parameter a column.
    TableWriter(Database& db, const QString& table, int columnCount);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Appends one row. Each value is stored by its type: null as NULL, an integer as an
    // integer, a double as a real and anything else as text.
    void append(const QVariantList& values);

private:
    [[noreturn]] void fail() const;
    void bind(int parameter, const QVariant& value);

    Database& m_db;
    int m_columnCount;
    sqlite3_stmt* m_stmt = nullptr;
};
