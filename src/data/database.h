#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// A connection to a station database file. The program only reads through it; the
// tools that make station databases also create and fill one.
class Database final
{
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // How the program reads a station database: through a memory map of the file (up to
    // 1 GiB), so that a scan reads the pages where they lie instead of copying each one
    // into the engine's cache. A larger cache was measured to make scans slower.
    static constexpr const char* ReadingPragmas = "PRAGMA mmap_size=1073741824";

    // Opens an existing file read-write without creating it, for reading as above. A
    // missing file, or one that cannot be opened, raises an error that names the file.
    void open(const QString& path);
    // Creates a new, empty database file, replacing one that is there.
    void create(const QString& path);
    // Runs one or more statements that return no rows (a script), raising an error with
    // the engine's message when one fails.
    void execute(const QString& sql);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // The names of the tables in the file, in the engine's order of names.
    QStringList tableNames();

    // The engine's message for the last failure on this connection.
    QString lastError() const;

private:
    void openWith(const QString& path, int flags);

    sqlite3* m_db = nullptr;
    QString m_path;
};
