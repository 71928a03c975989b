#pragma once

#include "export/exportprogress.h"

#include <QString>

class QIODevice;
class ResultSet;

// Writes the whole result set as an XML data packet: the field descriptions, the flags
// that mark the packet read-only, and one ROW element per record in the set's order.
class XmlPacketWriter final
{
public:
    explicit XmlPacketWriter(const ResultSet& rows)
        : m_rows(rows)
    {
    }

    // Told of every record written, out of all records.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }

    // Raises StradexError when the device refuses the data, ExportCancelled when the
    // progress answers that the user has cancelled.
    void write(QIODevice& device) const;

    // The values of the latest write that held bytes or characters an XML file cannot
    // carry, written with U+FFFD in their place.
    int changedValues() const { return m_changedValues; }

    // The attribute name of a field: blanks and ! # $ % ( ) * ? become underscores.
    static QString attributeName(const QString& fieldName);

private:
    const ResultSet& m_rows;
    ExportProgress m_progress;
    mutable int m_changedValues = 0;
};
