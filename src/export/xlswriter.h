#pragma once

#include "export/exportprogress.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class ResultSet;

// Writes result-set rows as an Excel 97-2003 workbook (.xls: BIFF8 records in an OLE2
// compound document): a bold caption row with the field names of the chosen columns,
// one row per record with numbers as number cells and texts as text cells (a number
// beyond the floating-point range, or a whole number beyond 2^53 that a number cell would
// round, as the text the grid shows; bytes of a text that are not UTF-8 as U+FFFD), then
// the footer lines. Column widths
// fit the content. A sheet holds at most 65,536 rows; longer selections continue on further sheets,
// each with its own caption row.
class XlsWriter final
{
public:
    static constexpr int MaxRowsPerSheet = 65536;
    static constexpr int MaxColumns = 256;

    explicit XlsWriter(const ResultSet& rows);

    // The result-set columns in sheet order; all columns when the list is empty.
    void setColumns(const QList<int>& columns) { m_columns = columns; }
    void setFooter(const QStringList& lines) { m_footer = lines; }
    // Recorded as the workbook's last author.
    void setAuthor(const QString& name) { m_author = name; }
    void setSheetName(const QString& name) { m_sheetName = name; }

    // Told of every record, out of twice the records: the writer passes over them once
    // to measure the sheets and once to write them.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }

    // Raises StradexError when the rows do not fit the format or the device refuses them,
    // ExportCancelled when the progress answers that the user has cancelled.
    void write(QIODevice& device) const;

    // The values of the latest write that held bytes that are not UTF-8, written with
    // U+FFFD in their place.
    int changedValues() const { return m_changedValues; }

private:
    const ResultSet& m_rows;
    QList<int> m_columns;
    QStringList m_footer;
    QString m_author;
    QString m_sheetName = QStringLiteral("Sheet1");
    ExportProgress m_progress;
    mutable int m_changedValues = 0;
};
