#pragma once

#include "data/fieldtype.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
struct sqlite3_stmt;

// A forward-only query channel on the connection: one SELECT statement, read row by row.
// A walk over the rows reads each value of the current row in place, without copying the
// rows anywhere:
//
//     for (query.open(); !query.eof(); query.next())
//         ... query.isNull(i), query.integer(i), query.real(i), query.utf8(i) ...
class Cursor final
{
public:
    explicit Cursor(Database& db)
        : m_db(db)
    {
    }
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The statement, and the texts bound to its parameters (?1, ?2, ... in order) when it
    // opens; a parameter's text is bound whole, whatever characters it holds.
    void setSql(const QString& sql, const QStringList& parameters = {})
    {
        m_sql = sql;
        m_parameters = parameters;
    }
    const QString& sql() const { return m_sql; }

    // Executes the statement and stands on the first row (or at the end when there is
    // none). A statement that the engine rejects raises an error with its message.
    void open();
    void close();
    bool isOpen() const { return m_stmt != nullptr; }
    bool eof() const { return m_eof; }
    void next();

    int fieldCount() const { return m_names.size(); }
    const QString& fieldName(int i) const { return m_names.at(i); }
    FieldType fieldType(int i) const { return m_types.at(i); }
    // The index of the result column with this name, ignoring case; -1 when none.
    int fieldIndex(const QString& name) const;

    bool isNull(int i) const;
    // The value of field i of the current row as text, full length; NULL reads as "".
    QString fieldText(int i) const;
    // The value of field i of the current row as the engine stores it: a null QVariant,
    // a qlonglong, a double or a QString.
    QVariant value(int i) const;
    // The value of the named field of the current row as an integer.
    qint64 fieldInt(const QString& name) const;

    // The value of field i of the current row converted to an integer, a floating-point
    // number or UTF-8 text by SQLite's rules; NULL reads as 0, 0.0 and "". The text stays
    // valid until the cursor moves or closes.
    qint64 integer(int i) const;
    double real(int i) const;
    QByteArrayView utf8(int i) const;

    sqlite3_stmt* statement() const { return m_stmt; }
    Database& database() const { return m_db; }

private:
    [[noreturn]] void fail() const;
    void step();

    Database& m_db;
    QString m_sql;
    QStringList m_parameters;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_eof = true;
    QList<QString> m_names;
    QList<FieldType> m_types;
};
