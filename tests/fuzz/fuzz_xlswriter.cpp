// The .xls workbook of any station rows (see FuzzSupport::records; field k of a record is
// column k of the station table), read back by xlrd: the caption row, then every record
// with its numbers as numbers and its texts as the grid shows them, then the footer.
// Each input starts a reader process, so this target runs a few inputs a second.

#include "data/resultset.h"
#include "export/xlswriter.h"
#include "fuzzsupport.h"
#include "platform/stradexerror.h"
#include "support/xlsreadback.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

using FuzzSupport::fail;

namespace {

const QString Table = QStringLiteral("all data");
const QString Footer = QStringLiteral("The footer's line.");
FuzzSupport::StationFile* stations = nullptr;
QTemporaryDir* folder = nullptr;

// The cell that shows the value: a number, a text, or nothing for NULL and "".
QJsonValue expectedCell(const ResultSet& rs, int row, int column)
{
    if (rs.isNull(row, column))
        return QJsonValue::Null;
    switch (rs.field(column).type) {
    case FieldType::Integer: {
        // A number cell holds a double; a whole number it cannot hold exactly shows as
        // the grid's text.
        const qint64 v = rs.integer(row, column);
        if (v < -(qint64(1) << 53) || v > (qint64(1) << 53))
            return rs.text(row, column);
        return rs.real(row, column);
    }
    case FieldType::Float:
        // A number cell holds a finite number; an infinity shows as the grid's text.
        if (!std::isfinite(rs.real(row, column)))
            return rs.text(row, column);
        return rs.real(row, column);
    default: {
        const QString text = rs.text(row, column);
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    }
    }
}

QJsonArray expectedRow(const ResultSet& rs, int row)
{
    QJsonArray cells;
    for (int c = 0; c < rs.fieldCount(); ++c)
        cells << expectedCell(rs, row, c);
    while (!cells.isEmpty() && cells.last().isNull())
        cells.removeLast();
    return cells;
}

// The same cells; numbers are compared by value, as a JSON reader may keep a whole number
// as an integer or as a double.
bool sameCells(const QJsonArray& a, const QJsonArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const bool same = a.at(i).isDouble() && b.at(i).isDouble()
                              ? a.at(i).toDouble() == b.at(i).toDouble()
                              : a.at(i) == b.at(i);
        if (!same)
            return false;
    }
    return true;
}

QString show(const QJsonArray& row)
{
    QStringList cells;
    for (const QJsonValue& v : row)
        cells << (v.isString()   ? QLatin1Char('"') + v.toString() + QLatin1Char('"')
                  : v.isDouble() ? QString::number(v.toDouble(), 'g', 17)
                                 : v.toVariant().toString());
    return cells.join(QStringLiteral(", "));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startQt(argc, argv);
    stations = new FuzzSupport::StationFile({Table});
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    stations->fill(Table, FuzzSupport::records(QByteArrayView(data, qsizetype(size))), 64);
    ResultSet rs;
    if (!stations->read(Table, rs))
        fail(QStringLiteral("the rows could not be read"));

    const QString path = folder->filePath(QStringLiteral("stations.xls"));
    {
        XlsWriter writer(rs);
        writer.setFooter({Footer});
        writer.setAuthor(QStringLiteral("Stradex"));
        writer.setSheetName(QStringLiteral("Stations"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot create %1").arg(path));
        try {
            writer.write(file);
        } catch (const StradexError& e) {
            fail(QStringLiteral("the workbook was not written: %1").arg(e.message()));
        }
    }

    QString error;
    const QJsonObject book = readXlsBack(path, &error);
    if (!error.isEmpty())
        fail(error);
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    if (sheets.size() != 1)
        fail(QStringLiteral("%1 sheets").arg(sheets.size()));
    const QJsonArray rows = sheets.at(0)[QStringLiteral("rows")].toArray();
    if (rows.size() != rs.recordCount() + 2)
        fail(QStringLiteral("%1 rows for %2 records").arg(rows.size()).arg(rs.recordCount()));
    QJsonArray caption;
    for (int c = 0; c < rs.fieldCount(); ++c)
        caption << rs.field(c).name;
    if (rows.first().toArray() != caption)
        fail(QStringLiteral("the caption reads %1").arg(show(rows.first().toArray())));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QJsonArray expected = expectedRow(rs, r);
        const QJsonArray read = rows.at(r + 1).toArray();
        if (!sameCells(read, expected))
            fail(QStringLiteral("record %1 reads back as\n  %2\ninstead of\n  %3")
                     .arg(r)
                     .arg(show(read), show(expected)));
    }
    if (rows.last().toArray() != QJsonArray{Footer})
        fail(QStringLiteral("the footer reads %1").arg(show(rows.last().toArray())));
    return 0;
}
