/*
 * Writes the header row and then each record through an output buffer, reporting progress before
 * the first record and after each one. Text values pass through the cleaner, which is reset at the
 * start of each write so changedValues counts only that write.
 */
#include "export/csvwriter.h"

#include "data/resultset.h"
#include "export/exportvalues.h"
#include "export/outputbuffer.h"

void CsvWriter::write(QIODevice& device) const
{
    m_cleaner = {};
    OutputBuffer out(device);
    out.append("\xEF\xBB\xBF");
    writeHeader(out);
    const int records = m_rows.recordCount();
    reportProgress(m_progress, 0, records);
    for (int r = 0; r < records; ++r) {
        writeRecord(out, r);
        reportProgress(m_progress, r + 1, records);
    }
    out.flush();
}

void CsvWriter::writeHeader(OutputBuffer& out) const
{
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        if (c > 0)
            out.append(',');
        writeText(out, m_rows.field(c).name.toUtf8());
    }
    out.append("\r\n");
}

void CsvWriter::writeRecord(OutputBuffer& out, int row) const
{
    for (int c = 0; c < m_rows.fieldCount(); ++c) {
        if (c > 0)
            out.append(',');
        // A NULL leaves the field empty between its commas.
        if (!m_rows.isNull(row, c))
            writeValue(out, row, c);
    }
    out.append("\r\n");
}

void CsvWriter::writeValue(OutputBuffer& out, int row, int column) const
{
    switch (m_rows.field(column).type) {
    case FieldType::Integer:
        appendNumber(out, m_rows.integer(row, column));
        break;
    case FieldType::Float:
        appendNumber(out, m_rows.real(row, column));
        break;
    case FieldType::Text:
        writeText(out, m_cleaner.clean(m_rows.utf8(row, column)));
        break;
    case FieldType::Blob:
        // Blob values are written through blobText, unquoted.
        out.append(blobText(m_rows.utf8(row, column)));
        break;
    }
}

void CsvWriter::writeText(OutputBuffer& out, QByteArrayView text)
{
    qsizetype i = 0;
    // Scans for the first byte that forces quoting; a text without one is written as it is.
    while (i < text.size() && text[i] != ',' && text[i] != '"' && text[i] != '\r' &&
           text[i] != '\n')
        ++i;
    if (i == text.size()) {
        out.append(text);
        return;
    }
    out.append('"');
    qsizetype run = 0;
    // Each run up to and including a quote is written, then a second quote: a"b becomes "a""b".
    for (; i < text.size(); ++i) {
        if (text[i] == '"') {
            out.append(text.sliced(run, i + 1 - run));
            out.append('"');
            run = i + 1;
        }
    }
    out.append(text.sliced(run));
    out.append('"');
}
