// make-station-db: writes the station database that the program carries inside itself,
// large generated files for benchmarks, and the same data as CSV count tables.

#include "countyoutlines.h"
#include "data/stationdatabasewriter.h"
#include "data/stationschema.h"
#include "data/tablewriter.h"
#include "platform/stradexerror.h"
#include "stationgenerator.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QVariantList>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// All generators take the same seed, so the CSV year tables hold the same rows as the database's
// year tables.
constexpr std::uint64_t kSeed = 0x5354524144455832ull; // fixed: the file is the same at every build

// This text is printed for --help and after every usage error.
const char* const kUsage =
    "usage: make-station-db OUT                  the shipped tables \"aadt 2007\", \"aadt 2008\",\n"
    "                                            \"all data\"\n"
    "       make-station-db OUT --rows N         one table \"all data\" of N rows (benchmarks)\n"
    "       make-station-db OUT --rows N --years Y\n"
    "                                            N rows as Y keyed year tables \"aadt YEAR\"\n"
    "                                            ending in 2008, the same stations every year\n"
    "       make-station-db --csv FOLDER         the shipped year tables as CSV files, one a\n"
    "                                            table (\"aadt 2007.csv\", \"aadt 2008.csv\")\n"
    "       make-station-db --csv FOLDER --rows N [--years Y]\n"
    "                                            N rows as Y year tables ending in 2008\n"
    "                                            (default 5), the same stations every year\n"
    "       make-station-db --counties DB OUT      the outlines of the counties of DB's\n"
    "                                            \"all data\" as GeoJSON (the map without tiles)\n"
    "       make-station-db --help\n";

QVariant text(const std::string& s)
{
    return QString::fromStdString(s);
}

// An absent value becomes an invalid QVariant rather than an empty string.
QVariant optionalText(const std::optional<std::string>& s)
{
    return s ? text(*s) : QVariant();
}

// The rows keep fixed-point integers. For example, 3128 hundredths gives mile post 31.28, and
// 406704 ten-thousandths gives latitude 40.6704.
double milePost(const StationRow& r)
{
    return double(r.milePostHundredths) / 100.0;
}
double latitude(const StationRow& r)
{
    return double(r.latitudeTenThousandths) / 10000.0;
}
double longitude(const StationRow& r)
{
    return double(r.longitudeTenThousandths) / 10000.0;
}

// The row's values in column order, each with the storage class the shipped file has.
QVariantList values(const StationRow& r)
{
    // When isIntegerMilePost is set, milePostHundredths is written unscaled as an integer.
    // Otherwise the scaled value is written as a real.
    const QVariant mp =
        r.isIntegerMilePost ? QVariant(qlonglong(r.milePostHundredths)) : QVariant(milePost(r));
    // The order here must match csvLine and the schema's column names.
    return {text(r.stationNumber), optionalText(r.sri), mp,
            text(r.streetName),    text(r.location),    latitude(r),
            longitude(r),          qlonglong(r.aadt),   text(r.report),
            text(r.municipality),  text(r.county),      optionalText(r.imageNames)};
}

void requireAllCounties(const std::vector<StationRow>& rows)
{
    // The set counts each county name once, so the table must hold exactly 21 distinct names,
    // however many rows share them.
    std::set<std::string> counties;
    for (const StationRow& r : rows)
        counties.insert(r.county);
    if (counties.size() != 21)
        throw std::runtime_error("a year table lacks a county");
}

void writeSample(const QString& out)
{
    // Each row goes into its year table and also into "all data", so "all data" holds the 2007
    // rows followed by the 2008 rows.
    StationDatabaseWriter db(out, StationDatabaseWriter::SmallPages);
    const StationTables t = generateShippedTables(kSeed);
    requireAllCounties(t.year2007);
    requireAllCounties(t.year2008);
    // The second argument is true for the year tables, which the usage text calls keyed, and false
    // for "all data".
    TableWriter& y7 = db.addTable(QStringLiteral("aadt 2007"), true);
    TableWriter& y8 = db.addTable(QStringLiteral("aadt 2008"), true);
    TableWriter& all = db.addTable(QStringLiteral("all data"), false);
    for (const StationRow& r : t.year2007) {
        y7.append(values(r));
        all.append(values(r));
    }
    for (const StationRow& r : t.year2008) {
        y8.append(values(r));
        all.append(values(r));
    }
    db.finish();
}

void writeLarge(const QString& out, long long rows)
{
    StationDatabaseWriter db(out, StationDatabaseWriter::LargePages);
    TableWriter& all = db.addTable(QStringLiteral("all data"), false);
    LargeTableGenerator generator(kSeed);
    // Rows are generated and appended one at a time, so a large count never holds all rows in
    // memory.
    for (long long i = 0; i < rows; ++i)
        all.append(values(generator.next()));
    db.finish();
}

// The years of a large file's year tables: yearCount years ending in 2008.
std::vector<int> yearsEndingIn2008(int yearCount)
{
    std::vector<int> years;
    // For example, a yearCount of 5 gives 2004 to 2008.
    for (int y = 2008 - yearCount + 1; y <= 2008; ++y)
        years.push_back(y);
    return years;
}

void writeLargeYears(const QString& out, long long rows, int yearCount)
{
    StationDatabaseWriter db(out, StationDatabaseWriter::LargePages);
    YearTablesGenerator generator(kSeed, rows, yearsEndingIn2008(yearCount));
    while (!generator.atEnd()) {
        // year() is read before nextYear() consumes that year's rows, and a table is added for
        // each year until the generator reaches its end.
        TableWriter& table = db.addTable(QStringLiteral("aadt %1").arg(generator.year()), true);
        for (const StationRow& r : generator.nextYear())
            table.append(values(r));
    }
    db.finish();
}

// CSV (RFC 4180): a value holding the separator, a quote or a line break goes in quotes.
void appendField(std::string& line, const std::string& value)
{
    // A value without a comma, quote, CR or LF is appended unchanged.
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        line += value;
        return;
    }
    line += '"';
    for (char c : value) {
        // Each quote is doubled inside the surrounding quotes, so a"b becomes "a""b".
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

// The shortest text that reads back as the same number.
std::string number(double v)
{
    char buf[32];
    // std::to_chars without a precision writes the shortest text that reads back as the same
    // double.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string csvLine(const StationRow& r)
{
    std::string line;
    bool first = true;
    const auto field = [&](const std::string& v) {
        if (!first)
            line += ',';
        first = false;
        appendField(line, v);
    };
    line.reserve(256);
    field(r.stationNumber);
    // An absent sri or image list becomes an empty field.
    field(r.sri.value_or(std::string()));
    // An integer mile post is written as the unscaled integer, matching values().
    field(r.isIntegerMilePost ? std::to_string(r.milePostHundredths) : number(milePost(r)));
    field(r.streetName);
    field(r.location);
    field(number(latitude(r)));
    field(number(longitude(r)));
    field(std::to_string(r.aadt));
    field(r.report);
    field(r.municipality);
    field(r.county);
    field(r.imageNames.value_or(std::string()));
    // Each record ends in CRLF, as RFC 4180 asks.
    return line + "\r\n";
}

void writeCsv(const QString& folder, const QString& table, const std::vector<StationRow>& rows)
{
    // QSaveFile replaces the target only on commit, so a failed run leaves any earlier file in
    // place.
    QSaveFile file(QDir(folder).filePath(table + QStringLiteral(".csv")));
    if (!file.open(QIODevice::WriteOnly))
        throw StradexError(
            QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
    // The header row joins the schema's column names with commas, without quoting.
    file.write(StationSchema::columnNames().join(QLatin1Char(',')).toUtf8() + "\r\n");
    for (const StationRow& r : rows) {
        const std::string line = csvLine(r);
        file.write(line.data(), qint64(line.size()));
    }
    // Write errors show up here, since commit fails if any write has failed.
    if (!file.commit())
        throw StradexError(
            QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

void writeSampleCsv(const QString& folder)
{
    const StationTables t = generateShippedTables(kSeed);
    writeCsv(folder, QStringLiteral("aadt 2007"), t.year2007);
    writeCsv(folder, QStringLiteral("aadt 2008"), t.year2008);
}

void writeLargeCsv(const QString& folder, long long rows, int yearCount)
{
    YearTablesGenerator generator(kSeed, rows, yearsEndingIn2008(yearCount));
    while (!generator.atEnd()) {
        // The year must be taken before nextYear() moves on to the next one.
        const int year = generator.year();
        writeCsv(folder, QStringLiteral("aadt %1").arg(year), generator.nextYear());
    }
}

[[noreturn]] void usageError(const std::string& message)
{
    std::fprintf(stderr, "make-station-db: %s\n%s", message.c_str(), kUsage);
    // Usage errors exit with 2, while failures during writing exit with 1.
    std::exit(2);
}

long long positive(const char* option, const char* value, long long most)
{
    char* end = nullptr;
    errno = 0;
    // errno is cleared first, so ERANGE from an out-of-range number can be detected.
    const long long n = std::strtoll(value, &end, 10);
    // The value is rejected if it is empty, has trailing characters, overflows, or lies outside 1
    // to `most`. For example, "12x", "0" and "" all fail.
    if (*value == '\0' || *end != '\0' || errno != 0 || n < 1 || n > most)
        usageError(std::string(option) + " needs a whole number from 1 to " + std::to_string(most) +
                   ", not \"" + value + "\"");
    return n;
}

void writeCountyOutlines(const QString& database, const QString& out)
{
    const QByteArray json = CountyOutlines::toGeoJson(CountyOutlines::fromDatabase(database));
    QSaveFile file(out);
    // A short write counts as a failure, just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        throw StradexError(
            QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace

int main(int argc, char** argv)
{
    const char* out = nullptr;
    const char* csvFolder = nullptr;
    const char* countiesOf = nullptr;
    long long rows = 0;
    long long years = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // This consumes the next argument as the option's value and advances i past it. A missing
        // value is a usage error.
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                usageError(arg + " needs a value");
            return argv[++i];
        };
        // --help returns at once, even if other options come before or after it.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--csv") {
            csvFolder = value();
        } else if (arg == "--counties") {
            countiesOf = value();
        } else if (arg == "--rows") {
            rows = positive("--rows", value(), 1000000000);
        } else if (arg == "--years") {
            years = positive("--years", value(), 100);
        } else if (arg.size() > 1 && arg[0] == '-') {
            usageError("unknown option " + arg);
        } else if (!out) {
            out = argv[i];
        } else {
            usageError("one output only");
        }
    }
    if (countiesOf) {
        // With --counties, OUT is the GeoJSON path, and none of the other options may be given.
        if (!out || csvFolder || rows || years)
            usageError("--counties DB takes one output and no other option");
        try {
            writeCountyOutlines(QFile::decodeName(countiesOf), QFile::decodeName(out));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make-station-db: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    // Exactly one of OUT and --csv FOLDER must be given.
    if ((out != nullptr) == (csvFolder != nullptr))
        usageError(csvFolder ? "either OUT or --csv FOLDER" : "no output named");
    // --years on its own is refused, since only generated tables have a chosen number of years.
    if (years && !rows)
        usageError("--years goes with --rows N");

    try {
        if (csvFolder) {
            const QString folder = QFile::decodeName(csvFolder);
            // The CSV folder and any missing parent folders are created first.
            if (!QDir().mkpath(folder))
                throw StradexError(QStringLiteral("Cannot make the folder %1").arg(folder));
            // CSV output defaults to 5 years when --rows is given without --years.
            if (rows)
                writeLargeCsv(folder, rows, years ? int(years) : 5);
            else
                writeSampleCsv(folder);
        } else if (rows && years) {
            writeLargeYears(QFile::decodeName(out), rows, int(years));
        } else if (rows) {
            writeLarge(QFile::decodeName(out), rows);
        } else {
            writeSample(QFile::decodeName(out));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-station-db: %s\n", e.what());
        return 1;
    }
    return 0;
}
