#pragma once

#include "export/escaping.h"
#include "export/exportprogress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

class OutputBuffer;
class QIODevice;
class ResultSet;
struct AadtClass;

// Writes the whole result set as KML 2.2, UTF-8: a Document with one Style for each AADT
// class of the map's legend (its colour, a dot sized as on the map), a Schema that types
// every field (whole numbers as "int" while they fit its 32 bits), and one Placemark a
// record in the set's order. A placemark is named by
// the station number, describes the station in HTML with a line for every field that has
// a value, takes the style of its AADT's class, holds every field that has a value in
// its ExtendedData, and lies at the station's Point (a station without both coordinates
// has none).
//
// Every text is kept as it is, a carriage return as a reference (a reader would turn a
// literal CR LF into a line feed), except what an XML document cannot hold at all, not
// even as a reference (XmlTextCleaner): that is written as U+FFFD.
class KmlWriter final
{
public:
    // The Schema's id, which each placemark's data refer to.
    static constexpr const char* SchemaId = "stations";

    explicit KmlWriter(const ResultSet& rows);

    // Told of every record written, out of all records.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }

    // Raises StradexError when the device refuses the data, ExportCancelled when the
    // progress answers that the user has cancelled.
    void write(QIODevice& device) const;

    // The id of the style of the AADT class at this index of AadtClasses::all().
    static QByteArray styleId(int classIndex);
    // A colour "#rrggbb" as KML writes it: opacity, blue, green, red ("ffbbggrr").
    static QByteArray kmlColour(const QString& rgb);

    // The values of the latest write whose bytes or characters an XML file cannot carry,
    // written with U+FFFD in their place.
    int changedValues() const { return m_cleaner.changedValues(); }

private:
    void writeStyle(OutputBuffer& out, int index, const AadtClass& aadtClass) const;
    void writeSchema(OutputBuffer& out) const;
    void writePlacemark(OutputBuffer& out, int row) const;
    // Makes the text of every field of the record, each once for both of its places.
    void readValues(int row) const;
    void writeDescription(OutputBuffer& out) const;
    void writeStyleUrl(OutputBuffer& out, int row) const;
    void writeExtendedData(OutputBuffer& out) const;
    void writePoint(OutputBuffer& out, int row) const;
    QByteArrayView value(int column) const;

    const ResultSet& m_rows;
    ExportProgress m_progress;
    QList<QByteArray> m_lineHeads; // "name: " for every column
    QList<QByteArray> m_dataHeads; // "<SimpleData name=\"name\">" for every column
    QList<QByteArray> m_styleUrls; // the styleUrl element of every AADT class
    // The current record's field texts, each where it lies: in the result set, or, for
    // numbers and escaped texts, in m_values. A missing value is an empty text.
    struct Piece
    {
        const char* data;
        qsizetype size;
    };
    mutable QByteArray m_values;
    mutable std::vector<Piece> m_pieces;
    mutable XmlTextCleaner m_cleaner;
};
