/*
 * Builds a station database in a ".part" file beside the output. The constructor creates it and
 * opens one transaction, addTable creates each table and hands out its row writer, and finish
 * indexes every table, commits, closes and renames the file over the output. Any failure, or
 * destruction before finish, goes through discard, which drops the writers, closes the connection
 * and deletes the temporary file.
 */
#include "data/stationdatabasewriter.h"

#include "data/stationschema.h"
#include "data/tablewriter.h"
#include "platform/stradexerror.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

StationDatabaseWriter::StationDatabaseWriter(const QString& output, int pageSize)
    : m_output(output)
    , m_temporary(output + QStringLiteral(".part"))
{
    try {
        m_db.create(m_temporary);
        // Page size and encoding are set before any table exists, as SQLite applies them only to a
        // new, empty database.
        m_db.execute(QStringLiteral("PRAGMA page_size=%1").arg(pageSize));
        m_db.execute(QStringLiteral("PRAGMA encoding='UTF-8'"));
        m_db.execute(QStringLiteral("PRAGMA journal_mode=OFF"));
        m_db.execute(QStringLiteral("BEGIN"));
    } catch (const StradexError& e) {
        discard();
        throw StradexError(QStringLiteral("Cannot write %1: %2").arg(output, e.message()));
    }
}

StationDatabaseWriter::~StationDatabaseWriter()
{
    if (!m_finished)
        discard();
}

void StationDatabaseWriter::discard()
{
    // The row writers are dropped before the connection they write through is closed.
    m_tables.clear();
    m_db.close();
    QFile::remove(m_temporary);
}

TableWriter& StationDatabaseWriter::addTable(const QString& name, bool keyed)
{
    StationSchema::createTable(m_db, name, keyed);
    m_tables.push_back(
        {name, keyed, std::make_unique<TableWriter>(m_db, name, StationSchema::ColumnCount)});
    return *m_tables.back().writer;
}

void StationDatabaseWriter::finish()
{
    try {
        // Indexes are built after all rows are in, just before the single commit.
        for (const Table& t : m_tables)
            StationSchema::createIndexes(m_db, t.name, t.keyed);
        m_db.execute(QStringLiteral("COMMIT"));
        m_tables.clear();
        m_db.close();
        if (std::rename(QFile::encodeName(m_temporary).constData(),
                        QFile::encodeName(m_output).constData()) != 0)
            throw StradexError(QStringLiteral("Cannot write %1: %2")
                                   .arg(m_output, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        discard();
        throw;
    }
    // m_finished is set only after the rename succeeds; on any earlier failure the catch has
    // already discarded the file.
    m_finished = true;
}
