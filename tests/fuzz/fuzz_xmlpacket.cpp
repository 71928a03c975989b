// The XML data packet of any station rows (see FuzzSupport::records; field k of a record
// is column k of the station table): an XML reader reads it without an error, finds a
// ROW element for every record and reads back every value that is not NULL, as text
// (see FuzzSupport::xmlText) or as the same number.

#include "data/resultset.h"
#include "export/xmlpacketwriter.h"
#include "fuzzsupport.h"
#include "platform/stradexerror.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <cstdint>

using FuzzSupport::fail;

namespace {

const QString Table = QStringLiteral("all data");
// Created once in LLVMFuzzerInitialize and kept for every input; each input's fill replaces the
// rows the previous input left in the table.
FuzzSupport::StationFile* stations = nullptr;

// Checks one column of one ROW element against the result set; a NULL must leave the attribute out
// entirely rather than write it empty.
void checkValue(const ResultSet& rs, int r, int c, const QXmlStreamAttributes& attributes,
                const QByteArray& packet)
{
    const QString name = XmlPacketWriter::attributeName(rs.field(c).name);
    if (rs.isNull(r, c)) {
        if (attributes.hasAttribute(name))
            fail(QStringLiteral("row %1 has %2 for a NULL").arg(r).arg(name));
        return;
    }
    if (!attributes.hasAttribute(name))
        fail(QStringLiteral("row %1 lacks %2").arg(r).arg(name));
    const QString read = attributes.value(name).toString();
    bool same = false;
    QString expected;
    switch (rs.field(c).type) {
    // Integers must match exactly as decimal text.
    case FieldType::Integer:
        expected = QString::number(rs.integer(r, c));
        same = read == expected;
        break;
    // Floats are compared by value, not by text, since the writer may use other digits for the
    // same double: "1.5" and "1.50" both pass for 1.5; expected only feeds the failure message.
    case FieldType::Float: {
        expected = QString::number(rs.real(r, c), 'g', 17);
        bool ok = false;
        const double value = read.toDouble(&ok);
        same = ok && value == rs.real(r, c);
        break;
    }
    // XML cannot carry most control characters, so the expected text has them as U+FFFD (see
    // FuzzSupport::xmlText).
    case FieldType::Text:
        expected = FuzzSupport::xmlText(rs.utf8(r, c));
        same = read == expected;
        break;
    // Blobs read back as lowercase hex, e.g. the bytes 0x01 0xAB as "01ab".
    case FieldType::Blob:
        expected = QString::fromLatin1(rs.utf8(r, c).toByteArray().toHex());
        same = read == expected;
        break;
    }
    if (!same)
        fail(QStringLiteral("row %1, %2 reads back as \"%3\" instead of \"%4\" in\n%5")
                 .arg(r)
                 .arg(name, read, expected, QString::fromUtf8(packet)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startQt(argc, argv);
    stations = new FuzzSupport::StationFile({Table});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // At most the first 64 records become rows.
    stations->fill(Table, FuzzSupport::records(QByteArrayView(data, qsizetype(size))), 64);
    ResultSet rs;
    if (!stations->read(Table, rs))
        fail(QStringLiteral("the rows could not be read"));

    QByteArray packet;
    QBuffer device(&packet);
    device.open(QIODevice::WriteOnly);
    try {
        XmlPacketWriter(rs).write(device);
    } catch (const StradexError& e) {
        fail(QStringLiteral("the packet was not written: %1").arg(e.message()));
    }

    QXmlStreamReader reader(packet);
    int row = 0;
    // The loop stops on the first reader error as well as at the end; that error is reported after
    // the loop, not inside it.
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == QLatin1String("ROW")) {
            // Checked before checkValue so the result set is never indexed past its last record.
            if (row >= rs.recordCount())
                fail(QStringLiteral("more rows than records"));
            for (int c = 0; c < rs.fieldCount(); ++c)
                checkValue(rs, row, c, reader.attributes(), packet);
            ++row;
        }
    }
    FuzzSupport::failIfNotWellFormed(reader, QStringLiteral("the packet"), packet);
    // Catches a packet with fewer ROW elements than records.
    if (row != rs.recordCount())
        fail(QStringLiteral("%1 rows for %2 records").arg(row).arg(rs.recordCount()));
    return 0;
}
