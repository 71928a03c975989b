#pragma once

#include "data/database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// What the fuzz targets share: the Qt application object, the text form of their inputs,
// a station table filled with the input's records, and the way a target reports a fault.
class QXmlStreamReader;
class ResultSet;

namespace FuzzSupport {

// Makes the application object that Qt's event machinery needs; call it once, from
// LLVMFuzzerInitialize.
void startQt(int* argc, char*** argv);

// Prints what went wrong and aborts, so that libFuzzer keeps the input that did it.
[[noreturn]] void fail(const QString& what);

// Fails when the reader stopped at an error: the file (named by what, "the feed") is not
// well-formed. Its text goes with the report.
void failIfNotWellFormed(const QXmlStreamReader& reader, const QString& what,
                         const QByteArray& text);

// A field of a record: its bytes, or no value (NULL).
using Field = std::optional<QByteArray>;
using Record = QList<Field>;

// Reads an input as records: one line a record, fields separated by '|'. A backslash
// takes the byte after it as it is, so that a field can hold '|', a line end or a
// backslash; an empty field has no value.
QList<Record> records(QByteArrayView input);

// A station database in a temporary folder with station tables of the program's form.
class StationFile final
{
public:
    explicit StationFile(const QStringList& tables);
    StationFile(const StationFile&) = delete;
    StationFile& operator=(const StationFile&) = delete;

    const QString& path() const { return m_path; }
    Database& database() { return m_db; }

    // Replaces the table's rows by the records, at most maxRows of them: field k of a
    // record goes into column k as text, which the column's type may turn into a number;
    // missing fields have no value.
    void fill(const QString& table, const QList<Record>& records, int maxRows);

    // Reads every row of the table with the grid's columns, as the exports get them;
    // false when the rows could not be read.
    bool read(const QString& table, ResultSet& rows);

private:
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;
};

// The text of a value as an XML reader gives it back when the file holds it whole: the
// UTF-8 read with U+FFFD for every invalid byte sequence, and U+FFFD for each character
// that XML 1.0 cannot hold (control characters other than tab, line feed and carriage
// return, and U+FFFE, U+FFFF).
QString xmlText(QByteArrayView utf8);

} // namespace FuzzSupport
