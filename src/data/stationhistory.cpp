/*
 * Builds a station's history across the count-year tables. read walks the database's tables, keeps
 * those whose name yields a year, checks each one's columns against Columns and reads the
 * station's row with rowStatement. fromYears sorts the years, and compare then works out three
 * things. For each readable year it finds the fields that differ from the previous readable year
 * and the change from the latest count of an earlier year, with its band check; over all counted
 * years it finds the compound growth. A table that fails a check stays in the list with a problem
 * text and takes no part in any comparison.
 */
#include "data/stationhistory.h"

#include "data/cursor.h"
#include "data/database.h"
#include "data/fieldtype.h"
#include "data/querycomposer.h"
#include "data/stationfields.h"
#include "platform/stradexerror.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The columns the history reads, in the order of rowStatement(), with the kind of type
// each must be declared with.
struct Column
{
    const char* name;
    bool numeric; // a number (INTEGER, NUMERIC, REAL, ...), else text
};
const Column Columns[] = {
    {"SI_STREET_NAME", false},
    {"SI_LOCATION", false},
    {"SI_MP", true},
    {"AADT", true},
    {"REPORT", false},
    {"SI_SRI", false},
    {"municipality_descr", false},
    {"county_descr", false},
    {"IMAGENAMES", false},
};
// Field positions within rowStatement's select list; they must stay in the same order as Columns,
// since readYear reads fields by these indexes.
enum ColumnIndex
{
    RouteColumn,
    LocationColumn,
    MilePostColumn,
    AadtColumn,
    ReportColumn,
    SriColumn,
    MunicipalityColumn,
    CountyColumn,
    ImagesColumn,
};

// Quotes the name for the problem messages only; statements escape it through
// QueryComposer::sqlName instead.
QString quoted(const QString& table)
{
    return QLatin1Char('"') + table + QLatin1Char('"');
}

// True when the table holds a row of the station; raises the engine's error.
bool holdsStation(Database& db, const QString& table, const QString& stationNumber)
{
    Cursor row(db);
    // The station number is bound as parameter ?1 rather than pasted into the SQL.
    row.setSql(QStringLiteral("select 1 from \"%1\" where SI_STATION_NUM = ?1 limit 1")
                   .arg(QueryComposer::sqlName(table)),
               {stationNumber});
    row.open();
    return !row.eof();
}

// What keeps the table's rows from being read as the program reads a station table; ""
// when nothing does. hasStationColumn tells whether the table has the station number.
QString columnProblem(Database& db, const QString& table, bool* hasStationColumn)
{
    Cursor info(db);
    // SQLite's table_info gives one row per column, with the name in field 1 and the declared type
    // in field 2.
    info.setSql(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QueryComposer::sqlName(table)));
    // Keys are lower-cased because SQLite matches column names without regard to case.
    QHash<QString, QString> declared; // by lower-cased name
    for (info.open(); !info.eof(); info.next())
        declared.insert(info.fieldText(1).toLower(), info.fieldText(2));
    *hasStationColumn = declared.contains(QStringLiteral("si_station_num"));
    QStringList missing;
    QStringList wrongType;
    for (const Column& c : Columns) {
        const QString name = QString::fromLatin1(c.name);
        const auto it = declared.constFind(name.toLower());
        if (it == declared.constEnd()) {
            missing << name;
            continue;
        }
        const FieldType type = fieldTypeFromDeclaredType(it->toUtf8());
        // A numeric column accepts any numeric field type, a text column only Text; e.g. SI_MP
        // declared TEXT adds "SI_MP as TEXT where a number is expected", and an empty declaration
        // reads "no type".
        if (c.numeric ? !isNumeric(type) : type != FieldType::Text)
            wrongType << QStringLiteral("%1 as %2 where %3 is expected")
                             .arg(name, it->isEmpty() ? QStringLiteral("no type") : *it,
                                  c.numeric ? QStringLiteral("a number") : QStringLiteral("text"));
    }
    // The station column goes first, e.g. "Table "aadt 2009" lacks the columns SI_STATION_NUM,
    // AADT, so its year is left out."
    if (!*hasStationColumn)
        missing.prepend(QStringLiteral("SI_STATION_NUM"));
    // Missing columns are reported in preference to wrong types; type problems appear only when
    // every column is present.
    if (!missing.isEmpty())
        return QStringLiteral("Table %1 lacks the column%2 %3, so its year is left out.")
            .arg(quoted(table), missing.size() > 1 ? QStringLiteral("s") : QString(),
                 missing.join(QStringLiteral(", ")));
    if (!wrongType.isEmpty())
        return QStringLiteral("Table %1 declares %2, so its year is left out.")
            .arg(quoted(table), wrongType.join(QStringLiteral("; ")));
    return {};
}

// Reads the station's rows of one year table into year; false when the table does not
// hold the station.
bool readYear(Database& db, const QString& stationNumber, StationYear& year)
{
    Cursor row(db);
    try {
        bool hasStationColumn = false;
        year.problem = columnProblem(db, year.table, &hasStationColumn);
        // A table without the station number is listed with its problem, since whether it
        // holds the station cannot be told; another is listed when it holds the station.
        if (!year.problem.isEmpty())
            return !hasStationColumn || holdsStation(db, year.table, stationNumber);
        row.setSql(StationHistory::rowStatement(year.table), {stationNumber});
        row.open();
    } catch (const StradexError& e) {
        year.problem =
            QStringLiteral("Table %1 cannot be read: %2").arg(quoted(year.table), e.message());
        return true;
    }
    // A table with no row for the station is dropped from the history altogether, not listed.
    if (row.eof())
        return false;
    year.route = row.fieldText(RouteColumn);
    year.location = row.fieldText(LocationColumn);
    year.milePost = row.value(MilePostColumn);
    year.report = row.fieldText(ReportColumn);
    year.sri = row.fieldText(SriColumn);
    year.municipality = row.fieldText(MunicipalityColumn);
    year.county = row.fieldText(CountyColumn);
    year.imageNames = row.fieldText(ImagesColumn);
    const QVariant aadt = row.value(AadtColumn);
    // An integer AADT is taken as is, and a real only when finite and whole: 1520.0 counts as
    // 1520, while 1520.5 or a text value becomes a problem. NULL leaves the year uncounted without
    // a problem.
    if (aadt.typeId() == QMetaType::LongLong) {
        year.counted = true;
        year.aadt = aadt.toLongLong();
    } else if (aadt.typeId() == QMetaType::Double && std::isfinite(aadt.toDouble()) &&
               aadt.toDouble() == std::floor(aadt.toDouble())) {
        year.counted = true;
        year.aadt = qint64(aadt.toDouble());
    } else if (!aadt.isNull()) {
        year.problem = QStringLiteral("Table %1 holds the AADT \"%2\" for this station, which "
                                      "is not a whole number, so its year is left out.")
                           .arg(quoted(year.table), aadt.toString());
        return true;
    }
    // Only the first row supplies values; further rows are only counted, so three rows give
    // extraRows 2.
    for (row.next(); !row.eof(); row.next())
        ++year.extraRows;
    return true;
}

bool sameText(const QString& a, const QString& b)
{
    // Surrounding whitespace is ignored, so "MAIN ST " and "MAIN ST" are the same.
    return a.trimmed() == b.trimmed();
}

bool sameMilePost(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Two nulls match and a null never matches a number; numbers match within 1e-9.
    return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
}

QList<int> differences(const StationYear& before, const StationYear& now)
{
    QList<int> fields;
    if (!sameText(before.route, now.route))
        fields << StationField::StreetRouteName;
    if (!sameText(before.location, now.location))
        fields << StationField::Location;
    if (!sameMilePost(before.milePost, now.milePost))
        fields << StationField::MilePost;
    if (!sameText(before.sri, now.sri))
        fields << StationField::Sri;
    if (!sameText(before.municipality, now.municipality))
        fields << StationField::Municipality;
    if (!sameText(before.county, now.county))
        fields << StationField::County;
    return fields;
}

// A percentage with one decimal and its sign; a change too small to show reads 0.0.
QString signedPercent(double value)
{
    // The rounding comes before the sign test, so -0.04 shows as 0.0 rather than -0.0, and 12.26
    // shows as +12.3 in the user's locale.
    const double shown = std::round(value * 10) / 10;
    const QString text = QLocale().toString(shown == 0 ? 0.0 : shown, 'f', 1);
    return shown > 0 ? QLatin1Char('+') + text : text;
}

} // namespace

int StationHistory::yearOfTable(const QString& table)
{
    // The lookarounds keep longer digit runs from matching: "aadt 2009" gives 2009, "aadt 20091"
    // gives no match, and "aadt 2007-2008" matches twice and so gives 0.
    static const QRegularExpression fourDigits(QStringLiteral("(?<![0-9])[0-9]{4}(?![0-9])"));
    int year = 0;
    int found = 0;
    for (auto it = fourDigits.globalMatch(table); it.hasNext();) {
        year = it.next().captured(0).toInt();
        ++found;
    }
    return found == 1 ? year : 0;
}

QString StationHistory::rowStatement(const QString& table)
{
    QStringList names;
    for (const Column& c : Columns)
        names << QString::fromLatin1(c.name);
    return QStringLiteral("select %1 from \"%2\" where SI_STATION_NUM = ?1")
        .arg(names.join(QStringLiteral(", ")), QueryComposer::sqlName(table));
}

StationHistory StationHistory::read(Database& db, const QString& stationNumber,
                                    const AadtChangeBands& bands)
{
    QList<StationYear> years;
    // Tables without a year are skipped silently; readYear decides whether a year table is listed.
    for (const QString& table : db.tableNames()) {
        StationYear year;
        year.year = yearOfTable(table);
        if (year.year == 0)
            continue;
        year.table = table;
        if (readYear(db, stationNumber, year))
            years << year;
    }
    return fromYears(stationNumber, years, bands);
}

StationHistory StationHistory::fromYears(const QString& stationNumber, QList<StationYear> years,
                                         const AadtChangeBands& bands)
{
    // Tables of one year are ordered by name, which also decides which of them stands for that
    // year in compare.
    std::stable_sort(years.begin(), years.end(), [](const StationYear& a, const StationYear& b) {
        return a.year != b.year ? a.year < b.year : a.table < b.table;
    });
    StationHistory h;
    h.m_stationNumber = stationNumber;
    h.m_years = years;
    h.compare(bands);
    return h;
}

void StationHistory::compare(const AadtChangeBands& bands)
{
    // Every derived field is reset first, because years handed to fromYears may already carry
    // values. sharedYear can be read from the neighbours since the sort puts equal years together.
    for (int i = 0; i < m_years.size(); ++i) {
        StationYear& y = m_years[i];
        y.sharedYear = (i > 0 && m_years.at(i - 1).year == y.year) ||
                       (i + 1 < m_years.size() && m_years.at(i + 1).year == y.year);
        y.previousYear = 0;
        y.change = 0;
        y.hasPercent = false;
        y.percent = 0;
        y.allowedPercent = 0;
        y.flagged = false;
        y.differs.clear();
    }

    // Each count is compared with the latest count of an earlier year; of several tables
    // of one year, the last in the list stands for that year.
    const StationYear* earlier = nullptr;
    const StationYear* lastReadable = nullptr;
    int pendingYear = 0;
    const StationYear* pending = nullptr; // the latest count of the year being listed
    // With 2008 at 1000, two 2009 tables at 1100 then 1200, and 2010 at 1300: both 2009 tables
    // compare with 2008 (+100, +200), because earlier moves only when the year changes, and 2010
    // compares with the second 2009 (+100).
    for (StationYear& y : m_years) {
        if (!y.readable())
            continue;
        // differs compares with the previous readable year even when either one has no count.
        if (lastReadable)
            y.differs = differences(*lastReadable, y);
        lastReadable = &y;
        if (!y.counted)
            continue;
        if (pending && pendingYear != y.year)
            earlier = pending;
        if (earlier) {
            y.previousYear = earlier->year;
            y.change = y.aadt - earlier->aadt;
            y.allowedPercent = bands.allowedPercent(earlier->aadt);
            y.flagged = bands.exceeds(earlier->aadt, y.aadt);
            // An earlier count of 0 still yields the change, band and flag, but no percent.
            if (earlier->aadt != 0) {
                y.hasPercent = true;
                y.percent = double(y.change) * 100.0 / double(earlier->aadt);
            }
        }
        pending = &y;
        pendingYear = y.year;
    }

    m_growth = HistoryGrowth();
    const StationYear* first = nullptr;
    const StationYear* last = nullptr;
    int lastCountedYear = 0;
    for (const StationYear& y : m_years) {
        if (!y.readable() || !y.counted)
            continue;
        // Of several tables of the first year, too, the last stands for it.
        if (!first || first->year == y.year)
            first = &y;
        last = &y;
        // Counted years arrive sorted, so equal years are adjacent and each distinct year is
        // counted once.
        if (y.year != lastCountedYear)
            ++m_growth.yearsCounted;
        lastCountedYear = y.year;
    }
    if (!first)
        return;
    m_growth.firstYear = first->year;
    m_growth.lastYear = last->year;
    m_growth.firstAadt = first->aadt;
    m_growth.lastAadt = last->aadt;
    // A single counted year gives a span of 0, which compoundGrowth rejects.
    m_growth.defined =
        compoundGrowth(first->aadt, last->aadt, last->year - first->year, &m_growth.percentPerYear);
}

bool StationHistory::compoundGrowth(qint64 first, qint64 last, int years, double* percent)
{
    if (years < 1 || first <= 0 || last < 0)
        return false;
    *percent = (std::pow(double(last) / double(first), 1.0 / years) - 1.0) * 100.0;
    return true;
}

QStringList StationHistory::problems() const
{
    QStringList lines;
    for (const StationYear& y : m_years)
        if (!y.readable())
            lines << y.problem;
    return lines;
}

const StationYear* StationHistory::latest() const
{
    // Scanning from the end finds the newest year and, within it, the last table by name.
    for (auto it = m_years.crbegin(); it != m_years.crend(); ++it)
        if (it->readable())
            return &*it;
    return nullptr;
}

const StationYear* StationHistory::latestWithPhotos() const
{
    for (auto it = m_years.crbegin(); it != m_years.crend(); ++it)
        if (it->readable() && !it->imageNames.trimmed().isEmpty())
            return &*it;
    return nullptr;
}

QString StationHistory::summary() const
{
    const HistoryGrowth& g = m_growth;
    if (m_years.isEmpty())
        return QStringLiteral("Station %1 is in no count year's table.").arg(m_stationNumber);
    if (g.yearsCounted == 0)
        return QStringLiteral("Station %1 has no count that can be read.").arg(m_stationNumber);
    if (g.yearsCounted == 1)
        return QStringLiteral("Counted in one year only (%1): no change and no growth to show.")
            .arg(g.firstYear);
    const QString span = QStringLiteral("Counted in %1 years from %2 to %3")
                             .arg(g.yearsCounted)
                             .arg(g.firstYear)
                             .arg(g.lastYear);
    // With two or more counted years the span is at least one year, so growth is undefined only
    // because of the counts themselves.
    if (!g.defined)
        return span +
               QStringLiteral(": growth undefined, as the AADT of %1 is 0.").arg(g.firstYear);
    return span + QStringLiteral(": average annual growth %1 % (compound).")
                      .arg(signedPercent(g.percentPerYear));
}
