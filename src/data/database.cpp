/*
 * Owns one SQLite connection handle. open() and create() both go through openWith(), which closes
 * any earlier connection before opening a new one. execute() and tableNames() run statements on
 * whichever connection is open, and errors surface as StradexError with the engine's message.
 */
#include "data/database.h"

#include "data/cursor.h"
#include "platform/stradexerror.h"

#include <QFile>

#include <sqlite3.h>

Database::~Database()
{
    close();
}

void Database::open(const QString& path)
{
    // Without SQLITE_OPEN_CREATE, a missing file fails to open instead of becoming an empty
    // database.
    openWith(path, SQLITE_OPEN_READWRITE);
    // Without the map the engine reads as before; that is no reason to refuse the file.
    sqlite3_exec(m_db, ReadingPragmas, nullptr, nullptr, nullptr);
}

void Database::create(const QString& path)
{
    // The old file is removed before opening, so an existing database is not reused.
    QFile::remove(path);
    openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Database::openWith(const QString& path, int flags)
{
    close();
    m_path = path;
    sqlite3* db = nullptr;
    // Only the user-interface thread uses the connection, so the engine need not lock
    // around every call.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still hand back a handle that carries the message; without one, only
        // the result code's text is known. The handle is closed either way.
        const QString reason =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw StradexError(
            QStringLiteral("Cannot open the station database %1: %2").arg(path, reason));
    }
    m_db = db;
}

void Database::close()
{
    if (m_db) {
        // The _v2 form lets the engine finish the close once any statements still open are
        // finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

QString Database::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

void Database::execute(const QString& sql)
{
    if (!m_db)
        throw StradexError(QStringLiteral("The station database is not open"));
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        throw StradexError(QStringLiteral("%1 in: %2").arg(reason, sql));
    }
}

QStringList Database::tableNames()
{
    Cursor tables(*this);
    tables.setSql(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    QStringList names;
    for (tables.open(); !tables.eof(); tables.next())
        names << tables.fieldText(0);
    return names;
}
