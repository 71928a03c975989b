#pragma once

#include "export/escaping.h"
#include "export/exportprogress.h"

#include <QByteArrayView>

class OutputBuffer;
class QIODevice;
class ResultSet;

// Writes the whole result set as comma-separated values (RFC 4180) for spreadsheets:
// UTF-8 with a byte-order mark, so that a spreadsheet takes the text as UTF-8; a header
// row of the result's column names; one line a record in the set's order, lines ending in
// CR LF. Numbers are written with a point and without digit grouping; a text is quoted
// when it holds a comma, a double quote or a line end, its double quotes doubled; NULL is
// an empty field. Bytes of a text that are not UTF-8 are written as U+FFFD.
class CsvWriter final
{
public:
    explicit CsvWriter(const ResultSet& rows)
        : m_rows(rows)
    {
    }

    // Told of every record written, out of all records.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }

    // Raises StradexError when the device refuses the data, ExportCancelled when the
    // progress answers that the user has cancelled.
    void write(QIODevice& device) const;

    // The values of the latest write that held bytes that are not UTF-8, written with
    // U+FFFD in their place.
    int changedValues() const { return m_cleaner.changedValues(); }

private:
    void writeHeader(OutputBuffer& out) const;
    void writeRecord(OutputBuffer& out, int row) const;
    void writeValue(OutputBuffer& out, int row, int column) const;
    static void writeText(OutputBuffer& out, QByteArrayView text);

    const ResultSet& m_rows;
    ExportProgress m_progress;
    mutable Utf8TextCleaner m_cleaner;
};
