#pragma once

#include <QString>
#include <QVariantList>

class Database;
struct sqlite3_stmt;

// Appends rows to one table through a prepared INSERT: the writing side of the tools
// that make station databases, and of the GeoPackage export.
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

    // Appends one row value by value, for a writer that holds its text as UTF-8 already:
    // set every column (from 0), then insertRow(). The bytes handed to setText and setBlob
    // must stay in place until insertRow() returns.
    void setNull(int column);
    void setInteger(int column, qint64 value);
    void setReal(int column, double value);
    void setText(int column, const char* utf8, qsizetype size);
    void setBlob(int column, const char* bytes, qsizetype size);
    void insertRow();

private:
    [[noreturn]] void fail() const;
    void check(int rc) const;
    void bind(int parameter, const QVariant& value);

    Database& m_db;
    int m_columnCount;
    sqlite3_stmt* m_stmt = nullptr;
};
