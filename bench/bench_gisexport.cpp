// Writing the selection for GIS tools and spreadsheets: GeoJSON, KML and GeoPackage beside
// the CSV of the same rows, each to a file through the atomic file as the program does.
// Besides the time, each case reports how far the process's resident memory rose above
// what it held before the writing (the rows themselves are loaded beforehand), which
// stays the same whatever the number of rows when a writer streams them.

#include "benchsupport.h"
#include "data/stationdata.h"
#include "export/atomicfile.h"
#include "export/csvwriter.h"
#include "export/geojsonwriter.h"
#include "export/geopackagewriter.h"
#include "export/kmlwriter.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

enum class Format
{
    Csv,
    GeoJson,
    Kml,
    GeoPackage
};

// Writes the rows as the program does: through the atomic file, or, for the GeoPackage,
// which SQLite makes itself, through a temporary file renamed into place.
void write(Format format, const ResultSet& rows, const QString& path)
{
    if (format == Format::GeoPackage) {
        makeFileAtomically(
            path, [&](const QString& temporary) { GeoPackageWriter(rows).write(temporary); });
        return;
    }
    writeFileAtomically(path, [&](QIODevice& device) {
        switch (format) {
        case Format::Csv:
            CsvWriter(rows).write(device);
            break;
        case Format::GeoJson:
            GeoJsonWriter(rows).write(device);
            break;
        case Format::Kml:
            KmlWriter(rows).write(device);
            break;
        case Format::GeoPackage:
            break;
        }
    });
}

// Starts counting the peak resident memory afresh.
void resetPeakResident()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

void BM_Write(benchmark::State& state, Format format, const char* suffix)
{
    const long long rowCount = state.range(0);
    ResultSet& rows = BenchSupport::allDataOf(BenchSupport::largeDatabase(rowCount)).resultSet();
    if (!rows.fetchAll())
        state.SkipWithError("the rows could not be read");
    const QString path =
        QStringLiteral(STRADEX_BENCH_DIR "/gis-%1.%2").arg(rowCount).arg(QLatin1String(suffix));
    resetPeakResident();
    const double before = double(BenchSupport::residentBytes());
    for (auto _ : state)
        write(format, rows, path);
    const double bytes = double(QFile(path).size());
    state.counters["rows"] = double(rows.recordCount());
    state.counters["file_MB"] = bytes / (1024.0 * 1024.0);
    state.counters["peak_growth_MB"] =
        (BenchSupport::statusBytes("VmHWM:") - before) / (1024.0 * 1024.0);
    state.SetBytesProcessed(state.iterations() * qint64(bytes));
    QFile::remove(path);
}

} // namespace

BENCHMARK_CAPTURE(BM_Write, Csv, Format::Csv, "csv")
    ->Unit(benchmark::kMillisecond)
    ->Arg(200000)
    ->Arg(1000000)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Write, GeoJson, Format::GeoJson, "geojson")
    ->Unit(benchmark::kMillisecond)
    ->Arg(200000)
    ->Arg(1000000)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Write, Kml, Format::Kml, "kml")
    ->Unit(benchmark::kMillisecond)
    ->Arg(200000)
    ->Arg(1000000)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Write, GeoPackage, Format::GeoPackage, "gpkg")
    ->Unit(benchmark::kMillisecond)
    ->Arg(200000)
    ->Arg(1000000)
    ->Iterations(3);

BENCHMARK_MAIN();
