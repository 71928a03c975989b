// Writing the selection as an XML data packet and as an .xls workbook, beside writing
// the same rows as plain CSV text in the same run: the least any export must do is read
// every value and put its text in a file. All three write through the same atomic file
// (a temporary file renamed into place), as the program does; the "Memory" variants
// write into a buffer and show the writers' own cost without the file system.

#include "benchsupport.h"
#include "data/querycomposer.h"
#include "data/stationdata.h"
#include "export/atomicfile.h"
#include "export/outputbuffer.h"
#include "export/xlswriter.h"
#include "export/xmlpacketwriter.h"

#include <QBuffer>
#include <QFile>

#include <benchmark/benchmark.h>
#include <charconv>
#include <functional>
#include <map>
#include <memory>

namespace {

// Passed to BenchSupport::largeDatabase for the generated table that the Large cases read; those
// cases run a fixed 5 iterations each.
constexpr long long LargeRows = 200000;

// The grid's visible columns: every field but the images.
QList<int> gridColumns()
{
    QList<int> columns;
    // Column positions 0 through 10, eleven in all, handed to the .xls writer only; the CSV and
    // XML writers write every field of the result set.
    for (int c = 0; c < 11; ++c)
        columns << c;
    return columns;
}

// The rows as CSV: texts quoted where they must be, numbers in their shortest form.
void writeCsv(const ResultSet& rows, QIODevice& device)
{
    // Every append goes through this buffer, so the flush at the end is what hands the last
    // pending bytes to the device.
    OutputBuffer out(device);
    // std::to_chars writes the shortest text that reads back to the same number; 32 bytes hold
    // that text for a 64-bit integer or a double.
    char number[32];
    for (int r = 0; r < rows.recordCount(); ++r) {
        for (int c = 0; c < rows.fieldCount(); ++c) {
            // The comma comes before every field but the first, even a null one, so a null leaves
            // an empty slot: fields 1, null, "x" give 1,,x.
            if (c > 0)
                out.append(',');
            if (rows.isNull(r, c))
                continue;
            switch (rows.field(c).type) {
            case FieldType::Integer: {
                // res.ptr points just past the last character written, so res.ptr - number is the
                // text's length.
                const auto res = std::to_chars(number, number + sizeof number, rows.integer(r, c));
                out.append(QByteArrayView(number, res.ptr - number));
                break;
            }
            case FieldType::Float: {
                const auto res = std::to_chars(number, number + sizeof number, rows.real(r, c));
                out.append(QByteArrayView(number, res.ptr - number));
                break;
            }
            default: {
                // Texts are copied as the result set's UTF-8 bytes, with no conversion.
                const QByteArrayView text = rows.utf8(r, c);
                // Quoting is needed only for a comma, a double quote or a newline; any other text
                // goes out as it is.
                if (text.indexOf(',') < 0 && text.indexOf('"') < 0 && text.indexOf('\n') < 0) {
                    out.append(text);
                } else {
                    out.append('"');
                    for (char ch : text) {
                        // An inner quote is doubled, so the text say "hi" is written as "say
                        // ""hi""".
                        if (ch == '"')
                            out.append('"');
                        out.append(ch);
                    }
                    out.append('"');
                }
            }
            }
        }
        // Every row, the last one included, ends with CR LF.
        out.append("\r\n");
    }
    out.flush();
}

using Writer = std::function<void(const ResultSet&, QIODevice&)>;

// All three writers share the Writer signature, so toFile and toMemory take any of them.
void csv(const ResultSet& rows, QIODevice& device)
{
    writeCsv(rows, device);
}

void xml(const ResultSet& rows, QIODevice& device)
{
    XmlPacketWriter(rows).write(device);
}

void xls(const ResultSet& rows, QIODevice& device)
{
    XlsWriter writer(rows);
    // Only the .xls workbook is limited to the grid's columns.
    writer.setColumns(gridColumns());
    writer.setFooter({QStringLiteral("Thanks for using Korva Stradex Program. Please refer to the "
                                     "Legal Disclaimer on the Stradex Help File")});
    writer.setAuthor(QStringLiteral("Korva Zarn"));
    writer.write(device);
}

void toFile(benchmark::State& state, const QString& database, const char* name, const Writer& write)
{
    // The rows are loaded before the timed loop, so only the writing is timed.
    const ResultSet& rows = BenchSupport::allDataOf(database).resultSet();
    // The file's name carries the case's name: "all.csv" gives export-all.csv in the bench
    // directory.
    const QString path = QStringLiteral(STRADEX_BENCH_DIR "/export-%1").arg(QLatin1String(name));
    for (auto _ : state)
        writeFileAtomically(path, [&](QIODevice& device) { write(rows, device); });
    // The size of the last file is counted for every iteration, since each writes the same rows.
    const double bytes = double(QFile(path).size());
    state.counters["rows"] = rows.recordCount();
    state.counters["file_MB"] = bytes / (1024.0 * 1024.0);
    state.SetBytesProcessed(state.iterations() * qint64(bytes));
    // The file is removed once the case is done.
    QFile::remove(path);
}

void toMemory(benchmark::State& state, const QString& database, const Writer& write)
{
    const ResultSet& rows = BenchSupport::allDataOf(database).resultSet();
    QByteArray bytes;
    for (auto _ : state) {
        bytes.reserve(bytes.size()); // the last run's size: no growing in the loop
        bytes.resize(0);
        // A fresh buffer over the emptied array writes from its start; after the loop the array
        // holds the last run's output, whose size gives the bytes processed.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        write(rows, buffer);
    }
    state.counters["rows"] = rows.recordCount();
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

QString shipped()
{
    return BenchSupport::shippedDatabase();
}
// The same generated table of LargeRows rows serves every Large case.
QString large()
{
    return BenchSupport::largeDatabase(LargeRows);
}

void BM_AllData_Csv(benchmark::State& s)
{
    toFile(s, shipped(), "all.csv", csv);
}
void BM_AllData_Xml(benchmark::State& s)
{
    toFile(s, shipped(), "all.xml", xml);
}
void BM_AllData_Xls(benchmark::State& s)
{
    toFile(s, shipped(), "all.xls", xls);
}
void BM_AllData_CsvMemory(benchmark::State& s)
{
    toMemory(s, shipped(), csv);
}
void BM_AllData_XmlMemory(benchmark::State& s)
{
    toMemory(s, shipped(), xml);
}
void BM_AllData_XlsMemory(benchmark::State& s)
{
    toMemory(s, shipped(), xls);
}
void BM_Large_Csv(benchmark::State& s)
{
    toFile(s, large(), "large.csv", csv);
}
void BM_Large_Xml(benchmark::State& s)
{
    toFile(s, large(), "large.xml", xml);
}
void BM_Large_Xls(benchmark::State& s)
{
    toFile(s, large(), "large.xls", xls);
}
void BM_Large_CsvMemory(benchmark::State& s)
{
    toMemory(s, large(), csv);
}
void BM_Large_XmlMemory(benchmark::State& s)
{
    toMemory(s, large(), xml);
}
void BM_Large_XlsMemory(benchmark::State& s)
{
    toMemory(s, large(), xls);
}

} // namespace

BENCHMARK(BM_AllData_Csv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllData_Xml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllData_Xls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllData_CsvMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllData_XmlMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllData_XlsMemory)->Unit(benchmark::kMillisecond);
// The Large cases are capped at five iterations each; the AllData cases leave the count to the
// library.
BENCHMARK(BM_Large_Csv)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Large_Xml)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Large_Xls)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Large_CsvMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Large_XmlMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Large_XlsMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

// The library's own main parses the benchmark flags and runs every case registered above.
BENCHMARK_MAIN();
