/*
 * Wraps one prepared SQLite statement. open() prepares it, binds the parameters and steps to the
 * first row; next() steps on; the readers take values from the current row through SQLite's column
 * functions. m_stmt and m_eof together say whether a row is readable. close() finalizes the
 * statement and leaves the cursor at its end, and a failure raises a StradexError with the
 * connection's last message.
 */
#include "data/cursor.h"

#include "data/database.h"
#include "platform/stradexerror.h"

#include <sqlite3.h>

Cursor::~Cursor()
{
    close();
}

void Cursor::fail() const
{
    throw StradexError(m_db.isOpen() ? m_db.lastError()
                                     : QStringLiteral("The station database is not open"));
}

void Cursor::open()
{
    // A second open() finalizes the previous statement first, so a cursor can be reopened with new
    // SQL.
    close();
    if (!m_db.isOpen())
        fail();
    const QByteArray sql = m_sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db.handle(), sql.constData(), int(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail();
    }
    if (!stmt) // only blanks or a comment: a statement without rows
        return;
    m_stmt = stmt;
    try {
        // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, because the
        // QByteArray ends with each iteration.
        for (int i = 0; i < m_parameters.size(); ++i) {
            const QByteArray text = m_parameters.at(i).toUtf8();
            if (sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT) != SQLITE_OK)
                fail();
        }
        // The first step runs the statement. If it fails, the cursor is closed before the error
        // leaves.
        step();
    } catch (...) {
        close();
        throw;
    }
    const int n = sqlite3_column_count(stmt);
    m_names.reserve(n);
    m_types.reserve(n);
    for (int i = 0; i < n; ++i) {
        m_names << QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char* declared = sqlite3_column_decltype(stmt, i);
        // A column computed by an expression has no declared type. Its type then comes from the
        // first row's value, or reads as NULL when there are no rows.
        if (declared && *declared)
            m_types << fieldTypeFromDeclaredType(declared);
        else
            m_types << fieldTypeFromStorageClass(m_eof ? SQLITE_NULL
                                                       : sqlite3_column_type(stmt, i));
    }
}

void Cursor::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
    } else if (rc == SQLITE_DONE) {
        m_eof = true;
    } else {
        m_eof = true;
        fail();
    }
}

void Cursor::close()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    // Leaving m_eof true makes a closed cursor read as being at its end, so loops over it stop at
    // once.
    m_eof = true;
    m_names.clear();
    m_types.clear();
}

void Cursor::next()
{
    if (m_stmt && !m_eof)
        step();
}

int Cursor::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Cursor::isNull(int i) const
{
    // With no current row, every field reads as NULL.
    return !m_stmt || m_eof || sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

QString Cursor::fieldText(int i) const
{
    const QByteArrayView text = utf8(i);
    return QString::fromUtf8(text.data(), text.size());
}

QVariant Cursor::value(int i) const
{
    if (isNull(i))
        return QVariant();
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, i);
    default:
        return fieldText(i);
    }
}

qint64 Cursor::fieldInt(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw StradexError(QStringLiteral("Field '%1' not found").arg(name));
    return integer(i);
}

qint64 Cursor::integer(int i) const
{
    return isNull(i) ? 0 : sqlite3_column_int64(m_stmt, i);
}

double Cursor::real(int i) const
{
    return isNull(i) ? 0.0 : sqlite3_column_double(m_stmt, i);
}

QByteArrayView Cursor::utf8(int i) const
{
    if (isNull(i))
        return {};
    // The text first, so that the length is the one of its UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return {text, sqlite3_column_bytes(m_stmt, i)};
}
