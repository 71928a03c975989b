/*
 * Shared support for the fuzz targets: a Qt application object, a single failure path, a
 * line-and-bar text format for rows, and a temporary station database. records turns fuzz input
 * into Records, StationFile::fill writes them into a station table, and StationFile::read loads
 * that table back into a ResultSet for a target to check. Every problem goes through fail, which
 * aborts the process so the fuzzer keeps the input as a crash.
 */
#include "fuzzsupport.h"

#include "data/cursor.h"
#include "data/querycomposer.h"
#include "data/resultset.h"
#include "data/stationschema.h"
#include "data/tablewriter.h"
#include "platform/stradexerror.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>

void FuzzSupport::startQt(int* argc, char*** argv)
{
    // Allocated and never deleted, so the application object lives for the whole fuzzing process.
    new QCoreApplication(*argc, *argv);
}

void FuzzSupport::fail(const QString& what)
{
    std::fprintf(stderr, "\nFAULT: %s\n", what.toUtf8().constData());
    // Flushed before abort so the message is not lost with the process.
    std::fflush(stderr);
    std::abort();
}

void FuzzSupport::failIfNotWellFormed(const QXmlStreamReader& reader, const QString& what,
                                      const QByteArray& text)
{
    if (reader.hasError())
        fail(QStringLiteral("%1 is not well-formed: %2 at line %3, column %4\n%5")
                 .arg(what, reader.errorString())
                 .arg(reader.lineNumber())
                 .arg(reader.columnNumber())
                 .arg(QString::fromUtf8(text)));
}

// A '|' ends a field, a newline ends a record, and a backslash takes the next byte literally;
// "a|\|b|" followed by a newline gives one record of "a", "|b" and a NULL.
QList<FuzzSupport::Record> FuzzSupport::records(QByteArrayView input)
{
    QList<Record> records;
    Record record;
    QByteArray field;
    auto endField = [&] {
        // An empty field becomes NULL, so records never yields an empty text.
        record << (field.isEmpty() ? Field() : Field(field));
        field.clear();
    };
    for (qsizetype i = 0; i < input.size(); ++i) {
        const char c = input[i];
        // A backslash as the very last byte has nothing to escape and is kept as itself.
        if (c == '\\' && i + 1 < input.size()) {
            field += input[++i];
        } else if (c == '|') {
            endField();
        } else if (c == '\n') {
            endField();
            records << record;
            record.clear();
        } else {
            field += c;
        }
    }
    // A last line without a newline still counts; input ending in a newline adds no empty record.
    if (!field.isEmpty() || !record.isEmpty()) {
        endField();
        records << record;
    }
    return records;
}

FuzzSupport::StationFile::StationFile(const QStringList& tables)
    : m_path(m_dir.filePath(QStringLiteral("stations.db")))
{
    if (!m_dir.isValid())
        fail(QStringLiteral("no temporary folder"));
    try {
        m_db.create(m_path);
        // Nothing here needs to survive a crash, and the tables are refilled for each input.
        m_db.execute(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF"));
        for (const QString& table : tables)
            StationSchema::createTable(m_db, table, false);
    } catch (const StradexError& e) {
        fail(e.message());
    }
}

void FuzzSupport::StationFile::fill(const QString& table, const QList<Record>& records, int maxRows)
{
    try {
        // Clearing and all inserts share one transaction, committed once at the end; any error
        // aborts through fail.
        m_db.execute(
            QStringLiteral("BEGIN; DELETE FROM \"%1\"").arg(QueryComposer::sqlName(table)));
        TableWriter writer(m_db, table, StationSchema::ColumnCount);
        for (qsizetype r = 0; r < records.size() && r < maxRows; ++r) {
            const Record& record = records.at(r);
            for (int c = 0; c < StationSchema::ColumnCount; ++c) {
                // Short records and NULL fields get NULL in the remaining columns, so every row
                // has all columns.
                if (c < record.size() && record.at(c))
                    writer.setText(c, record.at(c)->constData(), record.at(c)->size());
                else
                    writer.setNull(c);
            }
            writer.insertRow();
        }
        m_db.execute(QStringLiteral("COMMIT"));
    } catch (const StradexError& e) {
        fail(e.message());
    }
}

QString FuzzSupport::xmlText(QByteArrayView utf8)
{
    QString text = QString::fromUtf8(utf8);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Characters XML 1.0 does not allow become U+FFFD, matching what the packet writer is
        // checked to write.
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

bool FuzzSupport::StationFile::read(const QString& table, ResultSet& rows)
{
    Cursor query(m_db);
    query.setSql(QueryComposer::selectHead(table));
    rows.load(query);
    // The result is fetchAll's, so a row that cannot be loaded makes read return false.
    return rows.fetchAll();
}
