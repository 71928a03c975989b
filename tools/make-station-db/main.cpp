// make-station-db: writes the station database that the program carries inside itself.
//
//   make-station-db OUTPUT                 the shipped tables "aadt 2007", "aadt 2008", "all data"
//   make-station-db OUTPUT --rows N        one table "all data" of N rows (for benchmarks)

#include "data/database.h"
#include "data/stationschema.h"
#include "data/tablewriter.h"
#include "platform/stradexerror.h"
#include "stationgenerator.h"

#include <QFile>
#include <QVariantList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint64_t kSeed = 0x5354524144455832ull; // fixed: the file is the same at every build

QVariant text(const std::string& s)
{
    return QString::fromStdString(s);
}

QVariant optionalText(const std::optional<std::string>& s)
{
    return s ? text(*s) : QVariant();
}

// The row's values in column order, each with the storage class the shipped file has.
QVariantList values(const StationRow& r)
{
    const QVariant milePost = r.isIntegerMilePost ? QVariant(qlonglong(r.milePostHundredths))
                                                  : QVariant(double(r.milePostHundredths) / 100.0);
    return {text(r.stationNumber),
            optionalText(r.sri),
            milePost,
            text(r.streetName),
            text(r.location),
            double(r.latitudeTenThousandths) / 10000.0,
            double(r.longitudeTenThousandths) / 10000.0,
            qlonglong(r.aadt),
            text(r.report),
            text(r.municipality),
            text(r.county),
            optionalText(r.imageNames)};
}

void requireAllCounties(const std::vector<StationRow>& rows)
{
    std::set<std::string> counties;
    for (const StationRow& r : rows)
        counties.insert(r.county);
    if (counties.size() != 21)
        throw std::runtime_error("a year table lacks a county");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--rows") == 0)) {
        std::fprintf(stderr, "usage: make-station-db OUTPUT [--rows N]\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string temp = out + ".part";

    Database db;
    try {
        db.create(QFile::decodeName(temp.c_str()));
        // The shipped sample keeps the small pages it has always had; a large generated
        // table is read faster through pages of 4 KB (fewer pages, fewer interior levels).
        db.execute(argc == 4 ? QStringLiteral("PRAGMA page_size=4096")
                             : QStringLiteral("PRAGMA page_size=1024"));
        db.execute(QStringLiteral("PRAGMA encoding='UTF-8'"));
        db.execute(QStringLiteral("PRAGMA journal_mode=OFF"));
        db.execute(QStringLiteral("BEGIN"));
        if (argc == 4) {
            const long long rows = std::atoll(argv[3]);
            StationSchema::createTable(db, QStringLiteral("all data"), false);
            TableWriter all(db, QStringLiteral("all data"), StationSchema::ColumnCount);
            LargeTableGenerator generator(kSeed);
            for (long long i = 0; i < rows; ++i)
                all.append(values(generator.next()));
            StationSchema::createIndexes(db, QStringLiteral("all data"), false);
        } else {
            const StationTables t = generateShippedTables(kSeed);
            requireAllCounties(t.year2007);
            requireAllCounties(t.year2008);
            StationSchema::createTable(db, QStringLiteral("aadt 2007"), true);
            StationSchema::createTable(db, QStringLiteral("aadt 2008"), true);
            StationSchema::createTable(db, QStringLiteral("all data"), false);
            TableWriter y7(db, QStringLiteral("aadt 2007"), StationSchema::ColumnCount);
            TableWriter y8(db, QStringLiteral("aadt 2008"), StationSchema::ColumnCount);
            TableWriter all(db, QStringLiteral("all data"), StationSchema::ColumnCount);
            for (const StationRow& r : t.year2007) {
                y7.append(values(r));
                all.append(values(r));
            }
            for (const StationRow& r : t.year2008) {
                y8.append(values(r));
                all.append(values(r));
            }
            StationSchema::createIndexes(db, QStringLiteral("aadt 2007"), true);
            StationSchema::createIndexes(db, QStringLiteral("aadt 2008"), true);
            StationSchema::createIndexes(db, QStringLiteral("all data"), false);
        }
        db.execute(QStringLiteral("COMMIT"));
        db.close();
        if (std::rename(temp.c_str(), out.c_str()) != 0)
            throw std::runtime_error("cannot write " + out);
    } catch (const std::exception& e) {
        db.close();
        std::remove(temp.c_str());
        std::fprintf(stderr, "make-station-db: %s\n", e.what());
        return 1;
    }
    return 0;
}
