/*
 * Builds a station database from a folder of CSV count tables, one database table per file, with
 * an optional combined table that receives every written row. Every row is checked against the
 * rules in kRules, and each finding goes to a CSV report beside the output and to an optional
 * callback. StationDatabaseBuilder::run guards the output path and runs a Build, which lists and
 * sorts the tables by year. For each table, Build reads the header, checks and writes the rows,
 * compares stations with the previous year's records, and checks positions against county medians.
 * The county, municipality, route and mile-post name tables, the current table's stations and the
 * summary counters are shared across these steps. The database is finished only when no error was
 * reported; otherwise the output is removed.
 */
#include "stationdatabasebuilder.h"

#include "csvreader.h"
#include "data/stationdatabasewriter.h"
#include "data/stationschema.h"
#include "data/tablewriter.h"
#include "platform/stradexerror.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using Severity = Finding::Severity;

// The enumerators index a row's values in the order of StationSchema::columnNames(), because
// readTable fills each slot c from the header position of names.at(c). This enum and that list
// must therefore keep one order.
enum Column
{
    StationNumber,
    Sri,
    MilePost,
    StreetName,
    Location,
    Latitude,
    Longitude,
    Aadt,
    Report,
    Municipality,
    County,
    ImageNames,
};

// Inputs above this size are written with large pages (see StationDatabaseWriter).
constexpr qint64 LargeInputBytes = 8 << 20;
// A limit in characters, not bytes: UTF-8 values are counted with characters() before they are
// judged too long.
constexpr qsizetype MaxTextCharacters = 255;
// Counted in characters like MaxTextCharacters, and applied only to a station number that is not
// blank.
constexpr qsizetype MaxStationCharacters = 7;
// A counting station stays where it is; a move beyond this is a station moved, or positions
// given wrongly (latitude and longitude swapped, a sign lost) in one of the two years.
constexpr double MaxMoveKm = 1;

// rules() hands this list out as the catalogue of rule ids. report() takes its severity from each
// caller, and strict mode raises every finding to an error whatever is listed here.
const QList<StationDatabaseBuilder::Rule> kRules = {
    {"missing-station", Severity::Error, "no station number"},
    {"missing-county", Severity::Error, "no county"},
    {"missing-municipality", Severity::Error, "no municipality"},
    {"station-too-long", Severity::Error, "a station number longer than 7 characters"},
    {"station-twice", Severity::Error, "a station counted twice in one table"},
    {"aadt", Severity::Error, "an AADT that is not a whole number of at least 0"},
    {"latitude", Severity::Error, "a latitude that is not a number from -90 to 90"},
    {"longitude", Severity::Error, "a longitude that is not a number from -180 to 180"},
    {"too-long", Severity::Error, "a text longer than 255 characters"},
    {"line-break", Severity::Error, "a value with a line break"},
    {"image-name-blank", Severity::Error, "an image name with a blank"},
    {"image-name-extension", Severity::Error, "an image name with a file extension"},
    {"image-name-empty", Severity::Error, "an empty image name"},
    {"far-from-county", Severity::Warning,
     "a station farther from the median position of its county's stations than the "
     "distance allowed"},
    {"aadt-change", Severity::Warning,
     "an AADT that changed from the year before by more than its band allows"},
    {"county-changed", Severity::Warning, "a county other than the year before"},
    {"municipality-changed", Severity::Warning, "a municipality other than the year before"},
    {"route-changed", Severity::Warning, "a route (SRI) other than the year before"},
    {"mile-post-changed", Severity::Warning, "a mile post other than the year before"},
    {"position-changed", Severity::Warning,
     "a station more than 1 km from its position the year before"},
    {"report-station", Severity::Warning, "a report name that does not name its own station"},
    {"special-character", Severity::Warning,
     "an apostrophe, double quote or ampersand in a county, municipality or street name"},
    {"blank-around", Severity::Warning,
     "a station number, county or municipality that starts or ends with a blank"},
    {"extra-column", Severity::Warning, "a column that is not one of the twelve (ignored)"},
};

QString text(std::string_view v)
{
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// Characters of UTF-8 text: the bytes that do not continue a character.
qsizetype characters(std::string_view v)
{
    // A byte of the form 10xxxxxx continues a character, so only lead bytes are counted. For
    // example, "é" is two bytes but counts as 1.
    qsizetype n = 0;
    for (char c : v)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool isBlankCharacter(char c)
{
    // Only space and tab count; any other whitespace character is treated as content.
    return c == ' ' || c == '\t';
}

// Empty, or nothing but blanks (as fixed-width exports fill a value they lack).
bool blank(std::string_view v)
{
    // An empty view has no non-blank character either, so it counts as blank.
    return v.find_first_not_of(" \t") == std::string_view::npos;
}

// A field holding only blanks is not empty, so such a row is still read and checked.
bool allEmpty(const CsvReader& csv)
{
    for (qsizetype i = 0; i < csv.fieldCount(); ++i)
        if (!csv.field(i).empty())
            return false;
    return true;
}

// Only digits are accepted, so "-5", "+5" and "1.0" fail. At most 18 digits keeps the value below
// the qint64 maximum of 19 digits, so from_chars cannot overflow and its result needs no check.
std::optional<qint64> wholeNumber(std::string_view v)
{
    if (v.empty() || v.size() > 18)
        return std::nullopt;
    for (char c : v)
        if (c < '0' || c > '9')
            return std::nullopt;
    qint64 n = 0;
    std::from_chars(v.data(), v.data() + v.size(), n);
    return n;
}

// from_chars takes a leading '-' but no '+' and no blanks. It stops at the first character it
// cannot use, so "12.5" fails on the ptr check and the caller then tries real(). A value out of
// range fails through ec.
std::optional<qint64> integer(std::string_view v)
{
    qint64 n = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size())
        return std::nullopt;
    return n;
}

// from_chars for double also parses "inf" and "nan". isfinite turns these away, so a valid result
// is always an ordinary number.
std::optional<double> real(std::string_view v)
{
    double d = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A whole number written with thousands separators, as spreadsheet programs show it:
// "12,345", "1.250.000", "12 345", "12'345".
bool hasThousandsSeparators(std::string_view v)
{
    // For "12,345": the first non-digit is at 2, the separator is ',', and at i = 2 four
    // characters remain: ',' and three digits. Then i = 6 equals the size and the check passes.
    // "1234,567" fails because more than three digits lead. "12,34" fails because fewer than four
    // characters remain at the separator.
    const std::size_t first = v.find_first_not_of("0123456789");
    if (first == 0 || first > 3 || first == std::string_view::npos)
        return false;
    const char separator = v[first];
    if (std::string_view(",. '").find(separator) == std::string_view::npos)
        return false;
    for (std::size_t i = first; i < v.size(); i += 4) {
        if (v[i] != separator || v.size() - i < 4)
            return false;
        for (std::size_t j = i + 1; j < i + 4; ++j)
            if (v[j] < '0' || v[j] > '9')
                return false;
    }
    return true;
}

// A number written with a comma before its decimals, as "40,5964".
bool hasDecimalComma(std::string_view v)
{
    // Exactly one comma is needed, so "1,234,5" is no match. "40,5964" becomes "40.5964", which
    // real() accepts. "12,345" also matches, which matters only for hints on values that already
    // failed.
    const std::size_t comma = v.find(',');
    if (comma == std::string_view::npos || v.find(',', comma + 1) != std::string_view::npos)
        return false;
    std::string dotted(v);
    dotted[comma] = '.';
    return real(dotted).has_value();
}

// A name ending in a dot and one to four letters or digits, as "a.jpg".
bool hasExtension(std::string_view name)
{
    // A leading dot (".jpg") is no extension, and neither is an empty suffix ("a.") or one of five
    // or more characters. The suffix must be letters and digits only.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot - 1 < 1 ||
        name.size() - dot - 1 > 4)
        return false;
    for (char c : name.substr(dot + 1))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Whether the report name starts with the station number, followed by something other
// than a letter or digit (so that 1-4-20 is not named by 1-4-201-wrpt...).
bool namesStation(std::string_view report, std::string_view station)
{
    // substr clips to the report's length, so a report shorter than the station never equals it.
    // For station "1-4-20", "1-4-20-wrpt" passes because '-' follows. "1-4-201-wrpt" fails because
    // '1' follows.
    if (report.substr(0, station.size()) != station)
        return false;
    return report.size() == station.size() ||
           !std::isalnum(static_cast<unsigned char>(report[station.size()]));
}

// Great-circle distance by the haversine formula on a sphere of radius 6371 km. std::min keeps
// rounding from giving asin an argument above 1.
double distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double radians = 3.14159265358979323846 / 180.0;
    const double dLat = (lat2 - lat1) * radians;
    const double dLon = (lon2 - lon1) * radians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(a)));
}

int yearOf(const QString& table)
{
    // The first run of exactly four digits not touching other digits is taken: "counts2019" gives
    // 2019, "2019_2020" gives 2019, and "20190" gives no match, hence 0. A table with year 0 is
    // sorted last and never compared across years.
    static const QRegularExpression year(QStringLiteral("(?<![0-9])([0-9]{4})(?![0-9])"));
    const QRegularExpressionMatch m = year.match(table);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Names to small numbers, so that a station's record holds numbers, not texts.
class Names
{
public:
    // Ids are handed out in order of first appearance, 0, 1, 2 and on. Asking again for a known
    // name returns its id unchanged, so one instance gives equal names equal ids across all
    // tables.
    int id(std::string_view name)
    {
        const auto it = m_ids.find(std::string(name));
        if (it != m_ids.end())
            return it->second;
        m_names.emplace_back(name);
        // The new name was just appended, so its index is size - 1. That index becomes its id and
        // is returned.
        return m_ids.emplace(std::string(name), int(m_names.size()) - 1).first->second;
    }
    // id must come from this same instance; no range check is made.
    const std::string& name(int id) const { return m_names[std::size_t(id)]; }
    std::size_t size() const { return m_names.size(); }

private:
    std::unordered_map<std::string, int> m_ids;
    std::vector<std::string> m_names;
};

// What a table says about one station, for the checks across rows and years.
struct StationRecord
{
    // Points at the name in the TableFile vector of Build::run. That vector lives through the
    // whole run, so records kept from earlier years stay valid.
    const QString* table = nullptr; // the table's name
    qint64 line = 0;
    bool hasError = false; // a row with an error is compared with no other year
    qint64 aadt = -1;      // -1: not a valid count
    // NaN marks a row with no usable position. Latitude and longitude are set together, so
    // checking latitude for NaN suffices.
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double longitude = std::numeric_limits<double>::quiet_NaN();
    int county = -1; // -1: empty
    // Ids in Build's name tables, with -1 for an empty value as for county.
    int municipality = -1;
    int route = -1;
    // The mile post: a number, a text (by its id in the names) or nothing.
    enum class Post : char
    {
        None,
        Number,
        Text
    } post = Post::None;
    // Integer mile posts are stored as doubles too, so "12" in one year and "12" in the next
    // compare equal.
    double postNumber = 0;
    // An id in m_posts, used only when post is Text.
    int postText = -1;
};

using Stations = std::unordered_map<std::string, StationRecord>;

// year is 0 when the name holds no four-digit year. size is the file's size in bytes, summed for
// the progress total and the page-size choice.
struct TableFile
{
    QString path;
    QString file;
    QString table;
    int year;
    qint64 size;
};

// One checked row into a table, each value stored as the program reads it.
void writeRow(TableWriter& w, const std::string_view (&v)[StationSchema::ColumnCount],
              double latitude, double longitude, qint64 aadt, std::optional<qint64> postInteger,
              std::optional<double> postReal)
{
    // Latitude, longitude and AADT are written from the parsed values. The mile post is written as
    // an integer if it parses as one, else as a real, else as text, with NULL when empty. Every
    // other column is text or NULL.
    for (int c = 0; c < StationSchema::ColumnCount; ++c) {
        switch (c) {
        case Latitude:
            w.setReal(c, latitude);
            break;
        case Longitude:
            w.setReal(c, longitude);
            break;
        case Aadt:
            w.setInteger(c, aadt);
            break;
        case MilePost:
            if (postInteger)
                w.setInteger(c, *postInteger);
            else if (postReal)
                w.setReal(c, *postReal);
            else if (v[c].empty())
                w.setNull(c);
            else
                w.setText(c, v[c].data(), qsizetype(v[c].size()));
            break;
        default:
            if (v[c].empty())
                w.setNull(c);
            else
                w.setText(c, v[c].data(), qsizetype(v[c].size()));
        }
    }
    // The row is inserted only after all columns are set.
    w.insertRow();
}

// Carries one build from listing the tables to the summary. It keeps the options and callbacks by
// reference, so it must not outlive the StationDatabaseBuilder that creates it inside run().
class Build
{
public:
    Build(const BuildOptions& options, const std::function<void(qint64, qint64)>& progress,
          const std::function<void(const Finding&)>& found)
        : m_options(options)
        , m_progress(progress)
        , m_found(found)
    {
    }

    BuildSummary run();

private:
    std::vector<TableFile> listTables() const;
    void readTable(const TableFile& t, TableWriter& table, TableWriter* all,
                   const Stations* earlier);
    std::vector<qsizetype> readHeader(const CsvReader& csv, const TableFile& t);
    void compareYears(const TableFile& t, qint64 line, std::string_view station,
                      const StationRecord& b, const StationRecord& record);
    void checkPositions(const TableFile& t);
    void report(Severity severity, const TableFile& t, qint64 line, std::string_view station,
                const char* rule, const QString& message);
    void openReport();

    const BuildOptions& m_options;
    const std::function<void(qint64, qint64)>& m_progress;
    const std::function<void(const Finding&)>& m_found;
    BuildSummary m_summary;
    QFile m_report;
    // Bytes of the tables read completely. readTable adds the reader's position within the current
    // file to this when it reports progress.
    qint64 m_done = 0;
    qint64 m_total = 0;

    // One name table per kind, shared by all tables and years. Ids therefore match across years,
    // and compareYears can compare ids instead of texts.
    Names m_counties;
    Names m_municipalities;
    Names m_routes;
    Names m_posts;
    // Distinct station numbers across all tables, for the summary. It is a set, so a station met
    // again in a later table is counted once.
    std::unordered_set<std::string> m_allStations;
    // Each key packs a county id into the high 32 bits and a municipality id into the low 32 bits.
    // Both ids are at least 0 when inserted, so the pair (1, 2) gives the key 4294967298.
    std::unordered_set<qint64> m_places; // county and municipality
    // The stations of the table being read, keyed by station number. It is cleared for each table
    // and then merged into the year's stations in run().
    Stations m_current;
};

QString csvField(const QString& v)
{
    // A value needs quoting only if it holds a comma, a quote or a line break. Inner quotes are
    // doubled, so a"b is written as "a""b".
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) &&
        !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r')))
        return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void Build::openReport()
{
    m_summary.reportPath = StationDatabaseBuilder::reportPath(m_options.output);
    m_report.setFileName(m_summary.reportPath);
    // A report that cannot be opened stops the build by throwing. StationDatabaseBuilder::run then
    // removes the output it already created.
    if (!m_report.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw StradexError(QStringLiteral("Cannot write %1: %2")
                               .arg(m_summary.reportPath, m_report.errorString()));
    m_report.write("severity,file,line,station,rule,message\r\n");
}

void Build::report(Severity severity, const TableFile& t, qint64 line, std::string_view station,
                   const char* rule, const QString& message)
{
    // Strict mode turns every warning into an error, which also keeps the database from being
    // finished.
    if (m_options.strict)
        severity = Severity::Error;
    const Finding f{severity, t.file, line, text(station), QLatin1String(rule), message};
    // The error and warning counts decide in run() whether the database is written. findingsByRule
    // counts findings per rule id.
    ++(severity == Severity::Error ? m_summary.errors : m_summary.warnings);
    ++m_summary.findingsByRule[f.rule];
    // The rule id and line number are written unquoted. The file, station and message may hold
    // commas or quotes, so they go through csvField.
    const QString row = QStringList{severity == Severity::Error ? QStringLiteral("error")
                                                                : QStringLiteral("warning"),
                                    csvField(f.file),
                                    QString::number(line),
                                    csvField(f.station),
                                    f.rule,
                                    csvField(message)}
                            .join(QLatin1Char(','));
    m_report.write(row.toUtf8() + "\r\n");
    if (m_found)
        m_found(f);
}

std::vector<TableFile> Build::listTables() const
{
    const QDir folder(m_options.folder);
    if (!folder.exists())
        throw StradexError(QStringLiteral("%1: no such folder").arg(m_options.folder));
    std::vector<TableFile> tables;
    // Every file is listed, readable or not: one that cannot be read stops the build with
    // its name instead of leaving its table out.
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    // A build into the folder of the counts leaves its report there, which is no table.
    const QFileInfo ownReport(StationDatabaseBuilder::reportPath(m_options.output));
    for (const QFileInfo& f : files) {
        // The suffix is checked again in code so that only files ending in csv, in any case, are
        // taken. The report of a build whose output lies in this folder is also skipped.
        if (f.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0 || f == ownReport)
            continue;
        // completeBaseName drops only the last suffix, so "counts.2019.csv" names the table
        // "counts.2019".
        const QString table = f.completeBaseName();
        tables.push_back({f.filePath(), f.fileName(), table, yearOf(table), f.size()});
    }
    if (tables.empty())
        throw StradexError(
            QStringLiteral("%1: no CSV file (one file per table, NAME.csv)").arg(m_options.folder));
    // Dated tables come first in ascending year, then undated ones. stable_sort keeps name order
    // within a year, so a2020, b and c2019 become c2019, a2020, b.
    std::stable_sort(tables.begin(), tables.end(), [](const TableFile& a, const TableFile& b) {
        if ((a.year == 0) != (b.year == 0))
            return a.year != 0;
        return a.year < b.year;
    });
    // The engine matches table names without regard to case.
    QStringList names;
    for (const TableFile& t : tables)
        names << t.table;
    if (!m_options.allTable.isEmpty())
        names << m_options.allTable;
    // Table names starting with sqlite_ are reserved by SQLite, so they are refused. Each name is
    // also compared with all earlier names, including the combined table's name, ignoring case.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            throw StradexError(
                QStringLiteral("%1: a table name may not start with sqlite_").arg(names.at(i)));
        for (int j = 0; j < i; ++j)
            if (names.at(i).compare(names.at(j), Qt::CaseInsensitive) == 0)
                throw StradexError(
                    QStringLiteral("Two tables named \"%1\" and \"%2\" (names are matched "
                                   "without regard to case)")
                        .arg(names.at(j), names.at(i)));
    }
    return tables;
}

BuildSummary Build::run()
{
    const std::vector<TableFile> tables = listTables();
    for (const TableFile& t : tables)
        m_total += t.size;

    // Large pages are chosen from the summed size of all files, e.g. 9 MiB of CSV is above the 8
    // MiB limit. The database is opened before the report, so a failure in openReport leaves both
    // files for StationDatabaseBuilder::run to remove.
    StationDatabaseWriter db(m_options.output, m_total > LargeInputBytes
                                                   ? StationDatabaseWriter::LargePages
                                                   : StationDatabaseWriter::SmallPages);
    openReport();
    std::vector<TableWriter*> writers;
    for (const TableFile& t : tables)
        writers.push_back(&db.addTable(t.table, true));
    TableWriter* all =
        m_options.allTable.isEmpty() ? nullptr : &db.addTable(m_options.allTable, false);

    // The stations of the last year read, and of the year before it.
    Stations earlier;
    int earlierYear = 0;
    Stations last;
    int lastYear = 0;
    qint64 allRows = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const TableFile& t = tables[i];
        // A new year moves the last year's stations to earlier. For tables 2019a, 2019b and 2020:
        // 2019a compares with nothing, since earlierYear is 0; 2019b merges into the same year;
        // 2020 compares with the 2019 stations. An undated table after them shifts the years but
        // is never compared or kept.
        if (t.year != lastYear) {
            earlier = std::move(last);
            earlierYear = lastYear;
            last.clear();
        }
        m_current.clear();
        // Reserving for the larger of the two earlier years avoids rehashing while a table of
        // similar size is read.
        m_current.reserve(std::max(earlier.size(), last.size()));
        // The previous year's stations are passed only when both this table and that year have a
        // year.
        readTable(t, *writers[i], all, t.year && earlierYear ? &earlier : nullptr);
        checkPositions(t);
        // readTable has just appended this table's entry to m_summary.tables.
        allRows += m_summary.tables.last().rows;
        if (t.year) {
            if (!m_summary.years.contains(t.year))
                m_summary.years << t.year;
            // Several tables of one year (one for each part of the area) stand for the year
            // together; a station in more than one of them, by the last read.
            if (last.empty())
                last = std::move(m_current);
            else
                for (auto& [station, record] : m_current)
                    last.insert_or_assign(station, record);
            lastYear = t.year;
        }
        // Bytes of this file count as done only after its checks, so progress never passes the
        // total before the end.
        m_done += t.size;
    }
    if (m_progress)
        m_progress(m_total, m_total);
    // The combined table's summary entry has year 0 and holds the count of all written rows.
    if (all)
        m_summary.tables.append({m_options.allTable, 0, allRows});
    m_summary.stations = qint64(m_allStations.size());
    m_summary.counties = qint64(m_counties.size());
    // Counts distinct county and municipality pairs, so one municipality name in two counties
    // counts twice.
    m_summary.municipalities = qint64(m_places.size());
    m_report.close();

    // Any error leaves the database unfinished and written false. StationDatabaseBuilder::run then
    // removes the output but keeps the report.
    if (m_summary.errors == 0) {
        db.finish();
        m_summary.written = true;
    }
    return m_summary;
}

// Where each of the twelve columns is in the header row the reader stands on; an extra
// column is a warning, a missing or doubled one an error that stops the build.
std::vector<qsizetype> Build::readHeader(const CsvReader& csv, const TableFile& t)
{
    const QStringList& names = StationSchema::columnNames();
    std::vector<qsizetype> at(StationSchema::ColumnCount, -1);
    QStringList others; // the names that are none of the twelve, quoted
    for (qsizetype i = 0; i < csv.fieldCount(); ++i) {
        // Header names are trimmed and matched ignoring case, so " aadt " finds the AADT column.
        const QString name = text(csv.field(i)).trimmed();
        const qsizetype column = [&] {
            for (qsizetype c = 0; c < names.size(); ++c)
                if (names.at(c).compare(name, Qt::CaseInsensitive) == 0)
                    return c;
            return qsizetype(-1);
        }();
        if (column < 0) {
            report(Severity::Warning, t, csv.line(), {}, "extra-column",
                   QStringLiteral("the column \"%1\" is not one of the twelve; it is ignored")
                       .arg(name));
            others << QStringLiteral("\"%1\"").arg(name);
            continue;
        }
        if (at[std::size_t(column)] >= 0)
            throw StradexError(QStringLiteral("%1, line %2: the column %3 is named twice")
                                   .arg(t.path)
                                   .arg(csv.line())
                                   .arg(names.at(column)));
        at[std::size_t(column)] = i;
    }
    QStringList missing;
    for (qsizetype c = 0; c < names.size(); ++c)
        if (at[std::size_t(c)] < 0)
            missing << names.at(c);
    if (!missing.isEmpty()) {
        // What the header holds instead shows a title line above it, a misspelt name or
        // another separator.
        QString instead;
        if (!others.isEmpty())
            instead = QStringLiteral("; it names %1, which %2 none of them")
                          .arg(others.join(QStringLiteral(", ")),
                               others.size() > 1 ? QStringLiteral("are") : QStringLiteral("is"));
        // A header read as one field that holds a tab means the file is tab-separated, which the
        // reader does not split on.
        if (csv.fieldCount() == 1 && csv.field(0).find('\t') != std::string_view::npos)
            instead += QStringLiteral(" (its values are separated by tabs; separate them by "
                                      "commas or semicolons)");
        throw StradexError(
            QStringLiteral("%1, line %2: the header lacks the column%3 %4 (it must name %5)%6")
                .arg(t.path)
                .arg(csv.line())
                .arg(missing.size() > 1 ? QStringLiteral("s") : QString())
                .arg(missing.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")),
                     instead));
    }
    return at;
}

// The warnings for a station whose values differ from its record of the year before.
void Build::compareYears(const TableFile& t, qint64 line, std::string_view station,
                         const StationRecord& b, const StationRecord& record)
{
    // b is the station's record from the year before, and record is this row's. compareYears is
    // called only for rows without errors on both sides, so record.aadt is a valid count.
    const auto warning = [&](const char* rule, const QString& message) {
        report(Severity::Warning, t, line, station, rule, message);
    };
    const QString was = QStringLiteral("\"%1\"").arg(*b.table);
    // The percentage uses integer division: 1000 last year and 1250 here give 25. A count of 0
    // last year cannot be divided by, so it is shown as more than 100.
    if (b.aadt >= 0 && m_options.bands.exceeds(b.aadt, record.aadt))
        warning("aadt-change",
                QStringLiteral("AADT %1 in %2, %3 here: a change of %4 %, "
                               "more than the %5 % allowed from %1")
                    .arg(b.aadt)
                    .arg(was)
                    .arg(record.aadt)
                    .arg(b.aadt == 0
                             ? QStringLiteral("more than 100")
                             : QString::number(std::llabs(record.aadt - b.aadt) * 100 / b.aadt))
                    .arg(m_options.bands.allowedPercent(b.aadt)));
    const auto name = [](const Names& n, int id) {
        return id < 0 ? QStringLiteral("none") : QStringLiteral("\"%1\"").arg(text(n.name(id)));
    };
    // Ids come from name tables shared across years, so equal ids mean equal texts. -1 on either
    // side is shown as none.
    if (b.county != record.county)
        warning("county-changed",
                QStringLiteral("county %1 in %2, %3 here")
                    .arg(name(m_counties, b.county), was, name(m_counties, record.county)));
    if (b.municipality != record.municipality)
        warning("municipality-changed", QStringLiteral("municipality %1 in %2, %3 here")
                                            .arg(name(m_municipalities, b.municipality), was,
                                                 name(m_municipalities, record.municipality)));
    if (b.route != record.route)
        warning("route-changed",
                QStringLiteral("route %1 in %2, %3 here")
                    .arg(name(m_routes, b.route), was, name(m_routes, record.route)));
    // Only clean rows carry a position, so both positions here are valid numbers. Distances under
    // 10 km are shown with one decimal and larger ones rounded, e.g. 3.4 km and 27 km.
    if (!std::isnan(b.latitude) && !std::isnan(record.latitude)) {
        const double km = distanceKm(b.latitude, b.longitude, record.latitude, record.longitude);
        if (km > MaxMoveKm)
            warning("position-changed",
                    QStringLiteral("position (%1, %2) in %3, (%4, %5) here: %6 km apart, more "
                                   "than %7 km")
                        .arg(b.latitude)
                        .arg(b.longitude)
                        .arg(was)
                        .arg(record.latitude)
                        .arg(record.longitude)
                        .arg(km < 10 ? QString::number(km, 'f', 1) : QString::number(qRound64(km)))
                        .arg(MaxMoveKm));
    }
    const auto post = [&](const StationRecord& r) {
        return r.post == StationRecord::Post::None     ? QStringLiteral("none")
               : r.post == StationRecord::Post::Number ? QString::number(r.postNumber)
                                                       : name(m_posts, r.postText);
    };
    // A mile post counts as changed if its kind differs, or if the number or text id differs
    // within the same kind.
    if (b.post != record.post ||
        (b.post == StationRecord::Post::Number && b.postNumber != record.postNumber) ||
        (b.post == StationRecord::Post::Text && b.postText != record.postText))
        warning("mile-post-changed",
                QStringLiteral("mile post %1 in %2, %3 here").arg(post(b), was, post(record)));
}

void Build::readTable(const TableFile& t, TableWriter& table, TableWriter* all,
                      const Stations* earlier)
{
    // The first next() reads the header. A file without even that stops the build.
    CsvReader csv(t.path);
    if (!csv.next())
        throw StradexError(QStringLiteral("%1: the file is empty (it needs a header row "
                                          "naming the twelve columns)")
                               .arg(t.path));

    const std::vector<qsizetype> at = readHeader(csv, t);
    const QStringList& names = StationSchema::columnNames();
    // Every later row must have as many fields as the header, else the build stops.
    const qsizetype fieldCount = csv.fieldCount();

    qint64 rows = 0;
    qint64 read = 0;
    std::string_view v[StationSchema::ColumnCount];
    while (csv.next()) {
        // Spreadsheet programs write the rows they hold as empty as separators alone: no
        // row, as a blank line is none.
        if (allEmpty(csv))
            continue;
        if (csv.fieldCount() != fieldCount)
            throw StradexError(QStringLiteral("%1, line %2: %3 values where the header names %4")
                                   .arg(t.path)
                                   .arg(csv.line())
                                   .arg(csv.fieldCount())
                                   .arg(fieldCount));
        // Progress is reported on rows 0, 4096, 8192 and so on, as bytes done plus the reader's
        // position in this file.
        if ((read++ & 4095) == 0 && m_progress)
            m_progress(m_done + csv.position(), m_total);
        const qint64 line = csv.line();
        for (int c = 0; c < StationSchema::ColumnCount; ++c)
            v[c] = csv.field(at[std::size_t(c)]);
        const std::string_view station = v[StationNumber];
        bool rowError = false;
        const auto error = [&](const char* rule, const QString& message) {
            rowError = true;
            report(Severity::Error, t, line, station, rule, message);
        };
        const auto warning = [&](const char* rule, const QString& message) {
            report(Severity::Warning, t, line, station, rule, message);
        };

        for (int c = 0; c < StationSchema::ColumnCount; ++c) {
            const std::string_view value = v[c];
            if (value.find_first_of("\r\n") != std::string_view::npos)
                error("line-break", QStringLiteral("%1 holds a line break").arg(names.at(c)));
            // UTF-8 uses at least one byte per character, so a value of at most 255 bytes cannot
            // exceed 255 characters. Only longer values are counted.
            if (qsizetype(value.size()) > MaxTextCharacters &&
                characters(value) > MaxTextCharacters)
                error("too-long", QStringLiteral("%1 is %2 characters long, more than %3")
                                      .arg(names.at(c))
                                      .arg(characters(value))
                                      .arg(MaxTextCharacters));
        }

        // A blank or too-long station number is left out of the duplicate and year checks below.
        // The row is still checked for everything else.
        bool stationValid = false;
        if (blank(station))
            error("missing-station", QStringLiteral("no station number"));
        else if (qsizetype(station.size()) > MaxStationCharacters &&
                 characters(station) > MaxStationCharacters)
            error("station-too-long",
                  QStringLiteral("the station number is %1 characters long, more than %2")
                      .arg(characters(station))
                      .arg(MaxStationCharacters));
        else
            stationValid = true;
        if (blank(v[County]))
            error("missing-county", QStringLiteral("no county"));
        if (blank(v[Municipality]))
            error("missing-municipality", QStringLiteral("no municipality"));

        // How to write the number, for the forms spreadsheet programs show numbers in.
        const auto countHint = [](std::string_view value) {
            return hasThousandsSeparators(value)
                       ? QStringLiteral(" (write it without thousands separators)")
                       : QString();
        };
        const auto degreesHint = [](std::string_view value) {
            return hasDecimalComma(value) ? QStringLiteral(" (write a dot before the decimals)")
                                          : QString();
        };
        // wholeNumber rejects separators, so "12,345" fails here and gets the hint to drop them.
        const std::optional<qint64> aadt = wholeNumber(v[Aadt]);
        if (!aadt)
            error("aadt", QStringLiteral("AADT \"%1\" is not a whole number of at least 0")
                                  .arg(text(v[Aadt])) +
                              countHint(v[Aadt]));
        const std::optional<double> latitude = real(v[Latitude]);
        // The decimal-comma hint is given only when the value did not parse. A number out of
        // range, such as 95, gets no hint.
        if (!latitude || *latitude < -90 || *latitude > 90)
            error("latitude", QStringLiteral("latitude \"%1\" is not a number from -90 to 90")
                                      .arg(text(v[Latitude])) +
                                  (latitude ? QString() : degreesHint(v[Latitude])));
        const std::optional<double> longitude = real(v[Longitude]);
        if (!longitude || *longitude < -180 || *longitude > 180)
            error("longitude", QStringLiteral("longitude \"%1\" is not a number from -180 to 180")
                                       .arg(text(v[Longitude])) +
                                   (longitude ? QString() : degreesHint(v[Longitude])));

        // The names are split on commas, and each of the three rules is reported at most once per
        // row through its flag. For "a,,b" the names are "a", "" and "b", so one empty-name error
        // is raised. A trailing comma leaves an empty last name.
        if (!v[ImageNames].empty()) {
            bool blank = false, extension = false, empty = false;
            std::string_view rest = v[ImageNames];
            for (;;) {
                const std::size_t comma = rest.find(',');
                const std::string_view name = rest.substr(0, comma);
                // The program takes such a name for a photo, which it then cannot find.
                if (!empty && name.empty()) {
                    empty = true;
                    error("image-name-empty",
                          QStringLiteral("the image names \"%1\" hold an empty one (a comma at "
                                         "the start or the end, or two in a row)")
                              .arg(text(v[ImageNames])));
                }
                if (!blank && name.find_first_of(" \t") != std::string_view::npos) {
                    blank = true;
                    error("image-name-blank",
                          QStringLiteral("the image name \"%1\" holds a blank").arg(text(name)));
                }
                if (!extension && hasExtension(name)) {
                    extension = true;
                    error("image-name-extension",
                          QStringLiteral("the image name \"%1\" has a file extension; image "
                                         "names are written without one")
                              .arg(text(name)));
                }
                if (comma == std::string_view::npos)
                    break;
                rest = rest.substr(comma + 1);
            }
        }

        if (stationValid && !v[Report].empty() && !namesStation(v[Report], station))
            warning("report-station",
                    QStringLiteral("the report name \"%1\" does not start with the station "
                                   "number")
                        .arg(text(v[Report])));
        for (const Column c : {County, Municipality, StreetName})
            if (v[c].find_first_of("'\"&") != std::string_view::npos)
                warning("special-character",
                        QStringLiteral("%1 \"%2\" holds an apostrophe, a double quote or an "
                                       "ampersand, which some other tools do not handle")
                            .arg(names.at(c), text(v[c])));

        // " 1-4-201" is another station than "1-4-201", and "Ashton " another place in the
        // navigator than "Ashton", though they look alike.
        for (const Column c : {StationNumber, County, Municipality}) {
            const std::string_view value = v[c];
            if (!blank(value) &&
                (isBlankCharacter(value.front()) || isBlankCharacter(value.back())))
                warning("blank-around",
                        QStringLiteral("%1 \"%2\" starts or ends with a blank, so it differs "
                                       "from \"%3\"")
                            .arg(names.at(c), text(value), text(value).trimmed()));
        }

        // The station's record, for the checks across rows and years.
        StationRecord record;
        record.table = &t.table;
        record.line = line;
        record.aadt = aadt.value_or(-1);
        // A position is kept only when both coordinates are valid and the row has no error. The
        // position checks across rows and years therefore see only clean rows.
        if (latitude && longitude && !rowError) {
            record.latitude = *latitude;
            record.longitude = *longitude;
        }
        // A county of blanks only is not empty, so it still gets an id even though it was reported
        // as missing.
        if (!v[County].empty())
            record.county = m_counties.id(v[County]);
        if (!v[Municipality].empty())
            record.municipality = m_municipalities.id(v[Municipality]);
        if (!v[Sri].empty())
            record.route = m_routes.id(v[Sri]);
        std::optional<qint64> postInteger;
        std::optional<double> postReal;
        // "12" becomes the integer 12, "12.5" a real, and "A12" text. A negative integer such as
        // "-3" also counts as a number.
        if (!v[MilePost].empty()) {
            postInteger = integer(v[MilePost]);
            if (!postInteger)
                postReal = real(v[MilePost]);
            if (postInteger || postReal) {
                record.post = StationRecord::Post::Number;
                record.postNumber = postInteger ? double(*postInteger) : *postReal;
            } else {
                record.post = StationRecord::Post::Text;
                record.postText = m_posts.id(v[MilePost]);
            }
        }
        if (record.county >= 0 && record.municipality >= 0)
            m_places.insert((qint64(record.county) << 32) | record.municipality);

        record.hasError = rowError;
        if (stationValid) {
            // The first row of a station number stays in m_current. Each later row with the same
            // number is an error that names the first row's line.
            const auto [it, added] = m_current.try_emplace(std::string(station), record);
            if (!added) {
                error("station-twice",
                      QStringLiteral("station %1 is counted twice in \"%2\": on line %3 and here")
                          .arg(text(station), t.table)
                          .arg(it->second.line));
            } else {
                const auto before = earlier ? earlier->find(it->first) : Stations::const_iterator();
                // A station of the year before is counted among all stations already.
                if (!earlier || before == earlier->end())
                    m_allStations.insert(it->first);
                // Stations are compared across years only when neither row has an error.
                if (earlier && !rowError && before != earlier->end() && !before->second.hasError)
                    compareYears(t, line, station, before->second, record);
            }
        }

        // A row with an error is not written, but reading goes on so that every finding of the
        // table is reported.
        if (rowError)
            continue;
        // The row's values, each stored as the program reads it.
        for (TableWriter* w : {&table, all}) {
            if (w)
                writeRow(*w, v, *latitude, *longitude, *aadt, postInteger, postReal);
        }
        ++rows;
    }
    m_summary.tables.append({t.table, t.year, rows});
}

// Stations far from the median position of their county's stations in the same table.
// A county needs three stations with a position to have a median worth comparing with.
void Build::checkPositions(const TableFile& t)
{
    // Only stations with a county and a clean position take part.
    std::unordered_map<int, std::vector<std::pair<double, double>>> positions;
    for (const auto& [station, r] : m_current)
        if (r.county >= 0 && !std::isnan(r.latitude))
            positions[r.county].push_back({r.latitude, r.longitude});
    std::unordered_map<int, std::pair<double, double>> medians;
    for (auto& entry : positions) {
        std::vector<std::pair<double, double>>& p = entry.second;
        // A county with fewer than three such stations gets no median and no warnings.
        if (p.size() < 3)
            continue;
        // The median of one coordinate at a time, using the upper middle for an even count: 1, 2,
        // 3 and 4 give index 2, the value 3. nth_element reorders only the copy.
        const auto middle = [&](auto member) {
            std::vector<double> values;
            values.reserve(p.size());
            for (const auto& q : p)
                values.push_back(q.*member);
            std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2),
                             values.end());
            return values[values.size() / 2];
        };
        // Latitude and longitude take their medians separately, so the median position need not be
        // any station's own.
        medians[entry.first] = {middle(&std::pair<double, double>::first),
                                middle(&std::pair<double, double>::second)};
    }
    struct Far
    {
        qint64 line;
        const std::string* station;
        double km;
        int county;
    };
    std::vector<Far> far;
    for (const auto& [station, r] : m_current) {
        const auto m = medians.find(r.county);
        if (m == medians.end() || std::isnan(r.latitude))
            continue;
        const double km = distanceKm(r.latitude, r.longitude, m->second.first, m->second.second);
        if (km > m_options.maxDistanceKm)
            far.push_back({r.line, &station, km, r.county});
    }
    // unordered_map order is arbitrary; sorting by line puts the warnings in file order.
    std::sort(far.begin(), far.end(), [](const Far& a, const Far& b) { return a.line < b.line; });
    for (const Far& f : far) {
        const auto m = medians.at(f.county);
        report(Severity::Warning, t, f.line, *f.station, "far-from-county",
               QStringLiteral("%1 km from the median position (%2, %3) of the stations of %4, "
                              "more than %5 km")
                   .arg(qRound64(f.km))
                   .arg(m.first)
                   .arg(m.second)
                   .arg(text(m_counties.name(f.county)))
                   .arg(m_options.maxDistanceKm));
    }
}

} // namespace

const QList<StationDatabaseBuilder::Rule>& StationDatabaseBuilder::rules()
{
    return kRules;
}

QString StationDatabaseBuilder::reportPath(const QString& output)
{
    // For example, "stations.db" gives "stations.db.findings.csv".
    return output + QStringLiteral(".findings.csv");
}

StationDatabaseBuilder::StationDatabaseBuilder(BuildOptions options)
    : m_options(std::move(options))
{
}

BuildSummary StationDatabaseBuilder::run()
{
    // The output in place of a count table would replace the agency's file, and a failed
    // build would remove it; neither may happen.
    const QFileInfo output(m_options.output);
    // The output is refused if it is an existing CSV file whose folder resolves to the folder of
    // the counts.
    if (output.isFile() &&
        output.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 &&
        QFileInfo(output.absolutePath()).canonicalFilePath() ==
            QFileInfo(m_options.folder).canonicalFilePath())
        throw StradexError(QStringLiteral("%1: the database would replace this count table; "
                                          "write it to another file")
                               .arg(m_options.output));
    try {
        Build build(m_options, progress, found);
        BuildSummary summary = build.run();
        // A build with errors leaves its report in place and removes only the unfinished database.
        if (!summary.written)
            QFile::remove(m_options.output);
        return summary;
    } catch (...) {
        // On any exception, both the output and the report are removed before the exception is
        // rethrown.
        QFile::remove(m_options.output);
        QFile::remove(reportPath(m_options.output));
        throw;
    }
}
