#pragma once

#include "export/exportprogress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class OutputBuffer;
class QIODevice;
class ResultSet;
struct AadtClass;

// Writes the whole result set as KML 2.2, UTF-8: a Document with one Style for each AADT
// class of the map's legend (its colour, a dot sized as on the map), a Schema that types
// every field, and one Placemark a record in the set's order. A placemark is named by
// the station number, describes the station in an HTML table of every field, takes the
// style of its AADT's class, holds every field that has a value in its ExtendedData, and
// lies at the station's Point (a station without both coordinates has none).
//
// Every text is kept as it is, a carriage return as a reference (a reader would turn a
// literal CR LF into a line feed), except the characters below a blank other than tab
// and line ends: they cannot stand in an XML document, not even as references, and are
// left out.
class KmlWriter final
{
public:
    // The Schema's id, which each placemark's data refer to.
    static constexpr const char* SchemaId = "stations";

    explicit KmlWriter(const ResultSet& rows)
        : m_rows(rows)
    {
    }

    // Told of every record written, out of all records.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }

    // Raises StradexError when the device refuses the data, ExportCancelled when the
    // progress answers that the user has cancelled.
    void write(QIODevice& device) const;

    // The id of the style of the AADT class at this index of AadtClasses::all().
    static QByteArray styleId(int classIndex);
    // A colour "#rrggbb" as KML writes it: opacity, blue, green, red ("ffbbggrr").
    static QByteArray kmlColour(const QString& rgb);

private:
    void writeStyle(OutputBuffer& out, int index, const AadtClass& aadtClass) const;
    void writeSchema(OutputBuffer& out) const;
    void writePlacemark(OutputBuffer& out, int row) const;
    void writeDescription(OutputBuffer& out, int row) const;
    void writeStyleUrl(OutputBuffer& out, int row) const;
    void writeExtendedData(OutputBuffer& out, int row) const;
    void writePoint(OutputBuffer& out, int row) const;
    // The field's value as text: escaped for HTML or XML, numbers in their shortest form.
    void writeValue(OutputBuffer& out, int row, int column) const;
    void writeText(OutputBuffer& out, QByteArrayView utf8) const;

    const ResultSet& m_rows;
    ExportProgress m_progress;
    mutable QByteArray m_scratch;
};
