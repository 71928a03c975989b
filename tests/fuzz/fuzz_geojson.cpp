// The GeoJSON export of any station rows (see FuzzSupport::records; field k of a record is
// column k of the station table): a strict JSON reader reads it without an error, finds a
// Feature for every record, each property with the value of its field (the text as UTF-8
// reads it, with U+FFFD for bytes that are not; null for NULL, an empty text and an
// infinite number) and the station's point when both its coordinates are finite numbers.

#include "data/resultset.h"
#include "data/stationfields.h"
#include "export/geojsonwriter.h"
#include "fuzzsupport.h"
#include "platform/stradexerror.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>

using FuzzSupport::fail;

namespace {

const QString Table = QStringLiteral("all data");
FuzzSupport::StationFile* stations = nullptr;

QJsonValue expectedValue(const ResultSet& rs, int r, int c)
{
    if (rs.isNull(r, c))
        return QJsonValue::Null;
    switch (rs.field(c).type) {
    case FieldType::Integer:
        return QJsonValue(rs.integer(r, c));
    case FieldType::Float:
        return std::isfinite(rs.real(r, c)) ? QJsonValue(rs.real(r, c)) : QJsonValue::Null;
    case FieldType::Text:
        return rs.utf8(r, c).isEmpty() ? QJsonValue(QJsonValue::Null)
                                       : QJsonValue(QString::fromUtf8(rs.utf8(r, c)));
    case FieldType::Blob:
        return QString::fromLatin1(rs.utf8(r, c).toByteArray().toHex());
    }
    return QJsonValue::Undefined;
}

// Numbers compare by value: the reader keeps a whole number as an integer when it can.
bool same(const QJsonValue& read, const QJsonValue& expected)
{
    if (read.isDouble() && expected.isDouble()) {
        const QVariant a = read.toVariant(), b = expected.toVariant();
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return a.toLongLong() == b.toLongLong();
        return read.toDouble() == expected.toDouble();
    }
    return read == expected;
}

// Whether the geometry is the station's point, longitude first, or null for a station
// without two finite coordinates.
bool isStationPoint(const QJsonValue& geometry, const ResultSet& rs, int r)
{
    const int lat = StationField::column(StationField::Latitude);
    const int lon = StationField::column(StationField::Longitude);
    if (rs.isNull(r, lat) || rs.isNull(r, lon) || !std::isfinite(rs.real(r, lat)) ||
        !std::isfinite(rs.real(r, lon)))
        return geometry.isNull();
    const QJsonArray coordinates = geometry[QStringLiteral("coordinates")].toArray();
    return geometry[QStringLiteral("type")] == QStringLiteral("Point") && coordinates.size() == 2 &&
           same(coordinates.at(0), rs.real(r, lon)) && same(coordinates.at(1), rs.real(r, lat));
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
    stations->fill(Table, FuzzSupport::records(QByteArrayView(data, qsizetype(size))), 64);
    ResultSet rs;
    if (!stations->read(Table, rs))
        fail(QStringLiteral("the rows could not be read"));

    QByteArray text;
    {
        QBuffer buffer(&text);
        buffer.open(QIODevice::WriteOnly);
        try {
            GeoJsonWriter(rs).write(buffer);
        } catch (const StradexError& e) {
            fail(QStringLiteral("the file was not written: %1").arg(e.message()));
        }
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("a JSON reader stops at byte %1: %2 in\n%3")
                 .arg(error.offset)
                 .arg(error.errorString(), QString::fromUtf8(text)));
    const QJsonArray features = document.object().value(QStringLiteral("features")).toArray();
    if (features.size() != rs.recordCount())
        fail(QStringLiteral("%1 features for %2 records")
                 .arg(features.size())
                 .arg(rs.recordCount()));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QJsonObject feature = features.at(r).toObject();
        if (!isStationPoint(feature.value(QStringLiteral("geometry")), rs, r))
            fail(QStringLiteral("feature %1 has the geometry %2")
                     .arg(r)
                     .arg(QString::fromUtf8(QJsonDocument(feature).toJson())));
        const QJsonObject properties = feature.value(QStringLiteral("properties")).toObject();
        for (int c = 0; c < rs.fieldCount(); ++c) {
            const QString name = rs.field(c).name;
            if (!properties.contains(name))
                fail(QStringLiteral("feature %1 lacks %2").arg(r).arg(name));
            const QJsonValue expected = expectedValue(rs, r, c);
            if (!same(properties.value(name), expected))
                fail(QStringLiteral("feature %1, %2 reads back as %3 instead of %4")
                         .arg(r)
                         .arg(name, properties.value(name).toVariant().toString(),
                              expected.toVariant().toString()));
        }
    }
    return 0;
}
