/*
 * Presents a station's history as a flat Qt table model with one row per year table. text, mark
 * and toolTip each work from the same StationYear. An unreadable table overrides all three, and
 * the change columns depend on previousYear being set. The station sheet can call the public text
 * helpers directly. The view learns of a new history only through the model reset in setHistory.
 * Numbers are formatted in the user's locale, unlike the CSV writer.
 */
#include "history/historytablemodel.h"

#include "data/stationfields.h"
#include "photos/imagenames.h"

#include <QLocale>

#include <cmath>

namespace {

const char* const Titles[] = {"Year",   "AADT",     "Change",    "Change %",     "Route",
                              "SRI",    "Location", "Mile Post", "Municipality", "County",
                              "Photos", "Report",   "Table"};

// The station field shown in a column; 0 for the others.
int fieldOf(int column)
{
    switch (column) {
    case HistoryTableModel::RouteColumn:
        return StationField::StreetRouteName;
    case HistoryTableModel::SriColumn:
        return StationField::Sri;
    case HistoryTableModel::LocationColumn:
        return StationField::Location;
    case HistoryTableModel::MilePostColumn:
        return StationField::MilePost;
    case HistoryTableModel::MunicipalityColumn:
        return StationField::Municipality;
    case HistoryTableModel::CountyColumn:
        return StationField::County;
    default:
        // A result of 0 is what mark and toolTip test for "no station field in this column".
        return 0;
    }
}

QString milePostText(const QVariant& milePost)
{
    // The mile post has 15 significant digits and no locale grouping, the same form the CSV writer
    // uses.
    return milePost.isNull() ? QString() : QString::number(milePost.toDouble(), 'g', 15);
}

// The text of a station field in a year.
QString fieldText(const StationYear& y, int field)
{
    switch (field) {
    case StationField::StreetRouteName:
        return y.route;
    case StationField::Sri:
        return y.sri;
    case StationField::Location:
        return y.location;
    case StationField::MilePost:
        return milePostText(y.milePost);
    case StationField::Municipality:
        return y.municipality;
    case StationField::County:
        return y.county;
    default:
        return {};
    }
}

} // namespace

HistoryTableModel::HistoryTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void HistoryTableModel::setHistory(const StationHistory& history)
{
    beginResetModel();
    // Replacing the whole history inside a reset makes attached views query every row and column
    // again.
    m_history = history;
    endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_history.years().size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(Titles[section]);
    // This relies on AadtColumn, ChangeColumn and PercentColumn being next to each other in the
    // enum, so that the range covers exactly the numeric columns.
    if (role == Qt::TextAlignmentRole && section >= AadtColumn && section <= PercentColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    // Invalid indexes and indexes below a parent are rejected before any row lookup, so
    // years().at(row) is never reached with a bad row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole: {
        const QString tip = toolTip(index.row(), index.column());
        // An empty tip is returned as a null variant so that the view shows no tooltip at all.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        if (index.column() >= AadtColumn && index.column() <= PercentColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case MarkRole:
        return int(mark(index.row(), index.column()));
    default:
        return {};
    }
}

int HistoryTableModel::photoCount(const StationYear& year)
{
    int count = 0;
    // Empty entries from the split do not count as photos.
    for (const QString& name : ImageNames::split(year.imageNames))
        if (!name.isEmpty())
            ++count;
    return count;
}

QString HistoryTableModel::aadtText(qint64 aadt)
{
    // QLocale() uses the default locale, so digit grouping and the minus sign follow the user's
    // settings.
    return QLocale().toString(aadt);
}

QString HistoryTableModel::changeText(qint64 change)
{
    // Only a positive change gets a plus; a zero change shows as "0" and a negative one keeps its
    // locale minus sign.
    return change > 0 ? QLatin1Char('+') + aadtText(change) : aadtText(change);
}

QString HistoryTableModel::percentText(double percent)
{
    // Rounded first, so that a change too small to show reads 0.0 without a sign.
    const double shown = std::round(percent * 10) / 10;
    const QString text = QLocale().toString(shown == 0 ? 0.0 : shown, 'f', 1);
    // A value of 39.96 becomes "+40.0 %", -12.34 becomes "-12.3 %", and -0.04 becomes "0.0 %".
    return (shown > 0 ? QStringLiteral("+") : QString()) + text + QStringLiteral(" %");
}

QString HistoryTableModel::text(int row, int column) const
{
    const StationYear& y = m_history.years().at(row);
    if (column == YearColumn)
        return QString::number(y.year) +
               (y.sharedYear ? QLatin1String(SharedYearMark) : QLatin1String());
    if (column == TableColumn)
        return y.table;
    // In an unreadable row only the year and table still show; AADT reads "cannot be read" and the
    // Route cell carries the problem text.
    if (!y.readable())
        return column == AadtColumn    ? QStringLiteral("cannot be read")
               : column == RouteColumn ? y.problem
                                       : QString();
    switch (column) {
    case AadtColumn:
        return y.counted ? aadtText(y.aadt) : QStringLiteral("no count");
    case ChangeColumn:
        // A previousYear of 0 means the row has no earlier year to compare with, so both change
        // columns stay blank.
        return y.previousYear ? changeText(y.change) : QString();
    case PercentColumn:
        if (!y.previousYear)
            return {};
        return y.hasPercent ? percentText(y.percent) : QStringLiteral("undefined");
    case PhotosColumn: {
        const int photos = photoCount(y);
        return photos ? QString::number(photos) : QStringLiteral("none");
    }
    case ReportColumn:
        return y.report;
    default:
        return fieldText(y, fieldOf(column));
    }
}

HistoryTableModel::Mark HistoryTableModel::mark(int row, int column) const
{
    const StationYear& y = m_history.years().at(row);
    // For an unreadable table every cell, Year and Table included, is marked Problem.
    if (!y.readable())
        return Mark::Problem;
    switch (column) {
    case YearColumn:
        return y.sharedYear ? Mark::SharedYear : Mark::None;
    case ChangeColumn:
    case PercentColumn:
        return y.flagged ? Mark::Flagged : Mark::None;
    case PhotosColumn:
        return photoCount(y) ? Mark::Link : Mark::None;
    case ReportColumn:
        return y.report.isEmpty() ? Mark::None : Mark::Link;
    default: {
        const int field = fieldOf(column);
        return field && y.differs.contains(field) ? Mark::Differs : Mark::None;
    }
    }
}

QString HistoryTableModel::toolTip(int row, int column) const
{
    const QList<StationYear>& years = m_history.years();
    const StationYear& y = years.at(row);
    if (!y.readable())
        return y.problem;
    switch (column) {
    case YearColumn:
        return y.sharedYear ? QStringLiteral("Another table also holds %1").arg(y.year) : QString();
    case ChangeColumn:
    case PercentColumn: {
        if (!y.previousYear)
            return {};
        // The earlier AADT is recovered from the change, e.g. an AADT of 1,400 with a change of
        // +400 gives 1,000.
        const qint64 earlier = y.aadt - y.change;
        if (!y.hasPercent)
            return QStringLiteral("No percentage: the AADT of %1 was 0").arg(y.previousYear);
        return QStringLiteral("%1 from %2 in %3; %4 % allowed from that AADT")
            .arg(percentText(y.percent), aadtText(earlier))
            .arg(y.previousYear)
            .arg(y.allowedPercent);
    }
    case PhotosColumn:
        return photoCount(y) ? QStringLiteral("Show the photos of %1").arg(y.year) : QString();
    case ReportColumn:
        return y.report.isEmpty() ? QString()
                                  : QStringLiteral("Open the report page of %1").arg(y.year);
    default: {
        const int field = fieldOf(column);
        if (!field || !y.differs.contains(field))
            return {};
        // Looks back to the nearest readable row above this one and quotes its value for the
        // differing field; with none above, there is no tip.
        for (int i = row - 1; i >= 0; --i) {
            if (years.at(i).readable())
                return QStringLiteral("%1 in %2")
                    .arg(fieldText(years.at(i), field).trimmed())
                    .arg(years.at(i).year);
        }
        return {};
    }
    }
}

QString HistoryTableModel::flaggedText() const
{
    QStringList years;
    for (const StationYear& y : m_history.years()) {
        if (!y.readable() || !y.flagged)
            continue;
        // When there is no percentage, the change in vehicles stands in for it.
        years << QStringLiteral("%1 (%2 from %3, %4 % allowed)")
                     .arg(y.year)
                     .arg(y.hasPercent ? percentText(y.percent) : changeText(y.change))
                     .arg(y.previousYear)
                     .arg(y.allowedPercent);
    }
    if (years.isEmpty())
        return {};
    return QStringLiteral("Changes beyond the allowed band: %1.")
        .arg(years.join(QStringLiteral("; ")));
}

QString HistoryTableModel::sharedYearText() const
{
    // The first shared year found is enough to return the note.
    for (const StationYear& y : m_history.years())
        if (y.sharedYear)
            return QStringLiteral("* More than one table holds this year; each is compared with "
                                  "the year before, and the last stands for the year.");
    return {};
}
