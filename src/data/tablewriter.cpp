/*
 * Wraps one prepared SQLite INSERT for the life of the writer and feeds it rows. A row comes
 * either as a QVariantList through append, which checks the count and binds each value by its
 * type, or column by column through the set methods followed by insertRow. Every SQLite call that
 * does not succeed ends in fail, which throws a StradexError carrying the database's last error.
 * The destructor finalizes the statement.
 */
#include "data/tablewriter.h"

#include "data/database.h"
#include "data/querycomposer.h"
#include "platform/stradexerror.h"

#include <sqlite3.h>

TableWriter::TableWriter(Database& db, const QString& table, int columnCount)
    : m_db(db)
    , m_columnCount(columnCount)
{
    // For a columnCount of 3 this builds INSERT INTO "t" VALUES (?,?,?).
    QString sql = QStringLiteral("INSERT INTO \"%1\" VALUES (").arg(QueryComposer::sqlName(table));
    for (int i = 0; i < columnCount; ++i)
        sql += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    sql += QLatin1Char(')');
    if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &m_stmt, nullptr) !=
        SQLITE_OK)
        fail();
}

TableWriter::~TableWriter()
{
    sqlite3_finalize(m_stmt);
}

void TableWriter::fail() const
{
    throw StradexError(m_db.lastError());
}

void TableWriter::append(const QVariantList& values)
{
    if (values.size() != m_columnCount)
        throw StradexError(QStringLiteral("A row of %1 values for a table of %2 columns")
                               .arg(values.size())
                               .arg(m_columnCount));
    // SQLite numbers parameters from 1, so value i goes to parameter i + 1; the set methods add
    // the same 1 to their zero-based column.
    for (int i = 0; i < m_columnCount; ++i)
        bind(i + 1, values.at(i));
    insertRow();
}

void TableWriter::insertRow()
{
    const int rc = sqlite3_step(m_stmt);
    // The reset comes before the check so the statement is ready for the next row even when this
    // step failed; it leaves the bindings in place.
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        fail();
}

void TableWriter::check(int rc) const
{
    if (rc != SQLITE_OK)
        fail();
}

void TableWriter::setNull(int column)
{
    check(sqlite3_bind_null(m_stmt, column + 1));
}

void TableWriter::setInteger(int column, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, column + 1, value));
}

void TableWriter::setReal(int column, double value)
{
    check(sqlite3_bind_double(m_stmt, column + 1, value));
}

void TableWriter::setText(int column, const char* utf8, qsizetype size)
{
    check(sqlite3_bind_text(m_stmt, column + 1, utf8, int(size), SQLITE_STATIC));
}

void TableWriter::setBlob(int column, const char* bytes, qsizetype size)
{
    check(sqlite3_bind_blob(m_stmt, column + 1, bytes, int(size), SQLITE_STATIC));
}

void TableWriter::bind(int parameter, const QVariant& value)
{
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_stmt, parameter);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        rc = sqlite3_bind_int64(m_stmt, parameter, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(m_stmt, parameter, value.toDouble());
        break;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is destroyed at the end of this
        // block, before the statement is stepped.
        rc = sqlite3_bind_text(m_stmt, parameter, text.constData(), int(text.size()),
                               SQLITE_TRANSIENT);
    }
    }
    if (rc != SQLITE_OK)
        fail();
}
