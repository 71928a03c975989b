/*
 * Supplies the benchmarks with their databases and memory readings. Each database path is made on
 * first request, by copying the embedded resource or running the generator command, and is then
 * reused from the bench folder for as long as the file exists. Memory figures come from getrusage
 * and from the Linux /proc files of the process. allDataOf keeps one loaded StationData per
 * database path for the rest of the process, so every case that asks for the same path shares it.
 */
#include "benchsupport.h"

#include "data/stationdata.h"
#include "dbresource.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

QString BenchSupport::shippedDatabase()
{
    const QString path = QStringLiteral(STRADEX_BENCH_DIR "/zarndatabase.sqlite");
    // Copied only when absent, so an existing file is reused as it is; the owner gets write
    // access, which the read-write open used by the benchmarks needs.
    if (!QFile::exists(path)) {
        QFile::copy(stationDatabaseResource(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

QString BenchSupport::largeDatabase(long long rows)
{
    const QString path = QStringLiteral(STRADEX_BENCH_DIR "/stations-%1.sqlite").arg(rows);
    if (!QFile::exists(path)) {
        // The path is put in single quotes for the shell; if the generator fails, the whole run
        // ends with status 1.
        const std::string cmd = std::string(STRADEX_MAKE_STATION_DB) + " '" + path.toStdString() +
                                "' --rows " + std::to_string(rows);
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "cannot generate %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    return path;
}

QString BenchSupport::yearTablesDatabase(long long rows, int years)
{
    const QString path =
        QStringLiteral(STRADEX_BENCH_DIR "/stations-%1-in-%2-years.sqlite").arg(rows).arg(years);
    if (!QFile::exists(path)) {
        const std::string cmd = std::string(STRADEX_MAKE_STATION_DB) + " '" + path.toStdString() +
                                "' --rows " + std::to_string(rows) + " --years " +
                                std::to_string(years);
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "cannot generate %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    return path;
}

std::size_t BenchSupport::peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, hence the factor 1024.
    return std::size_t(usage.ru_maxrss) * 1024;
}

std::size_t BenchSupport::residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The second field of statm is the resident page count; if the file is missing or cannot
        // be parsed, the result is 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE));
}

double BenchSupport::statusBytes(const char* field)
{
    double kilobytes = 0;
    const std::size_t length = std::strlen(field);
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            // Matches the field as a line prefix; atof skips the spaces and stops at " kB", so
            // "VmHWM:   20480 kB" gives 20480 × 1024 = 20971520 bytes, and a field that is not
            // found gives 0.
            if (std::strncmp(line, field, length) == 0) {
                kilobytes = std::atof(line + length);
                break;
            }
        }
        std::fclose(f);
    }
    return kilobytes * 1024.0;
}

StationData& BenchSupport::allDataOf(const QString& database)
{
    static std::map<QString, std::unique_ptr<StationData>> opened;
    // The first lookup inserts an empty pointer, so the query runs only once per path, and later
    // callers get the same object with its result set.
    auto& data = opened[database];
    if (!data) {
        data = std::make_unique<StationData>();
        data->open(database);
        QueryComposer composer;
        data->runQuery(
            composer.composeArea(QStringLiteral("ALL DATA"), AreaKind::AllCounties, {}, {}));
        // Every row, as an export reads them before writing.
        data->resultSet().fetchAll();
    }
    return *data;
}
