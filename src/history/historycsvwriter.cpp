/*
 * Writes a station's history as CSV. First comes a title row, then one row per year table in the
 * history's order, each with the same eighteen fields as the title row. Every field passes through
 * field(), which quotes only the values that need it. Each line is encoded as UTF-8 and written
 * straight to the device, and a short write raises StradexError. Values that do not apply to a
 * year, such as a change with no earlier year, are written as empty fields.
 */
#include "history/historycsvwriter.h"

#include "data/stationfields.h"
#include "data/stationhistory.h"
#include "history/historytablemodel.h"
#include "platform/stradexerror.h"

#include <QIODevice>
#include <QStringList>

#include <cmath>

namespace {

// The order here must match the order of the values that write passes to writeLine for each year.
const char* const Titles[] = {"Station Number",
                              "Year",
                              "Table",
                              "AADT",
                              "Change",
                              "Change %",
                              "Allowed %",
                              "Beyond Band",
                              "Street-Route Name",
                              "SRI",
                              "Location",
                              "Mile Post",
                              "Municipality",
                              "County",
                              "Photos",
                              "AADT Report",
                              "Differs From Year Before",
                              "Problem"};

QString field(const QString& value)
{
    // Quoting is added only when needed, with inner quotes doubled: Main St, "Old" becomes "Main
    // St, ""Old""".
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Gives the names used in the Differs From Year Before column; any other field number gives an
// empty name.
QString fieldName(int field)
{
    switch (field) {
    case StationField::StreetRouteName:
        return QStringLiteral("Street-Route Name");
    case StationField::Sri:
        return QStringLiteral("SRI");
    case StationField::Location:
        return QStringLiteral("Location");
    case StationField::MilePost:
        return QStringLiteral("Mile Post");
    case StationField::Municipality:
        return QStringLiteral("Municipality");
    case StationField::County:
        return QStringLiteral("County");
    default:
        return {};
    }
}

// One decimal; a change too small to show is 0.0, never -0.0.
QString percent(double value)
{
    // The value is rounded to tenths before the zero test. For example, -0.04 rounds to -0.0,
    // which compares equal to 0 and is written as 0.0, and 12.34 gives 12.3. QString::number is
    // not locale-aware, so the decimal mark is a point.
    const double shown = std::round(value * 10) / 10;
    return QString::number(shown == 0 ? 0.0 : shown, 'f', 1);
}

void writeLine(QIODevice& out, const QStringList& values)
{
    QStringList fields;
    for (const QString& v : values)
        fields << field(v);
    // The whole line, CR LF included, is encoded as UTF-8 in one go, so its byte count can be
    // checked against what the device took.
    const QByteArray line = (fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
    if (out.write(line) != line.size())
        throw StradexError(QStringLiteral("Cannot write the history: %1").arg(out.errorString()));
}

} // namespace

void HistoryCsvWriter::write(QIODevice& out, const StationHistory& history)
{
    QStringList titles;
    for (const char* t : Titles)
        titles << QString::fromLatin1(t);
    writeLine(out, titles);
    for (const StationYear& y : history.years()) {
        QStringList differs;
        for (int f : y.differs)
            differs << fieldName(f);
        // The change fields apply only to a readable table with an earlier year to compare with;
        // otherwise all four change columns stay empty.
        const bool compared = y.readable() && y.previousYear != 0;
        writeLine(
            out, {history.stationNumber(), QString::number(y.year), y.table,
                  y.counted ? QString::number(y.aadt) : QString(),
                  compared ? QString::number(y.change) : QString(),
                  compared && y.hasPercent ? percent(y.percent) : QString(),
                  compared ? QString::number(y.allowedPercent) : QString(),
                  compared ? (y.flagged ? QStringLiteral("yes") : QStringLiteral("no")) : QString(),
                  y.route, y.sri, y.location,
                  y.milePost.isNull() ? QString() : QString::number(y.milePost.toDouble(), 'g', 15),
                  y.municipality, y.county,
                  y.readable() ? QString::number(HistoryTableModel::photoCount(y)) : QString(),
                  y.report, differs.join(QStringLiteral("; ")), y.problem});
    }
}
