// The station history window: from the command to its content, on the shipped sample and
// on a generated database of 1,000,000 rows in twenty year tables.

#include "benchsupport.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/stationhistory.h"
#include "history/widgets/stationhistorywindow.h"
#include "platform/recordingseams.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

struct Opened
{
    Database db;
    QStringList stations; // counted in 2007 and 2008, and in every year of the large file
};

// The database of a case, opened once for the run, with stations to show.
Opened& opened(const QString& path)
{
    static std::map<QString, std::unique_ptr<Opened>> all;
    auto& o = all[path];
    if (!o) {
        o = std::make_unique<Opened>();
        o->db.open(path);
        Cursor c(o->db);
        c.setSql(QStringLiteral("select SI_STATION_NUM from \"aadt 2008\" where SI_STATION_NUM in "
                                "(select SI_STATION_NUM from \"aadt 2007\") limit 200"));
        for (c.open(); !c.eof(); c.next())
            o->stations << c.fieldText(0);
    }
    return *o;
}

QString database(int which)
{
    return which == 0 ? BenchSupport::shippedDatabase()
                      : BenchSupport::yearTablesDatabase(1000000, 20);
}

// From the command to the window's content on screen: the history read, the table, the
// summary and the chart filled, and the window painted once.
void History_Show(benchmark::State& state)
{
    Opened& o = opened(database(int(state.range(0))));
    RecordingMessageSink messages;
    RecordingAddressOpener addresses;
    RecordingSaveDialog saves;
    StationHistoryEnvironment env;
    env.database = &o.db;
    env.messages = &messages;
    env.addresses = &addresses;
    env.saveDialog = &saves;
    StationHistoryWindow window(env);
    window.show();
    QApplication::processEvents();
    int i = 0;
    int years = 0;
    for (auto _ : state) {
        window.showStation(o.stations.at(i++ % o.stations.size()));
        window.repaint();
        years = int(window.history().years().size());
    }
    state.counters["years"] = years;
}

// The floor: reading the history alone.
void History_Read(benchmark::State& state)
{
    Opened& o = opened(database(int(state.range(0))));
    int i = 0;
    for (auto _ : state) {
        const StationHistory h = StationHistory::read(o.db, o.stations.at(i++ % o.stations.size()));
        benchmark::DoNotOptimize(h.growth().percentPerYear);
    }
}

} // namespace

BENCHMARK(History_Show)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond);
BENCHMARK(History_Read)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
