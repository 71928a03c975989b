// mapselection-block: the block of stations that the program hands to the map page for the
// rows of one table, written to a file, with the time its making took. The map page
// benchmark (bench/maplayer.mjs) feeds the file to the page as the program would.
//
//   mapselection-block DATABASE TABLE OUT [COUNTY]
//                                          every station of TABLE (or of one county), as
//                                          the program reads them
//   mapselection-block --page ORIGIN     the map host page, its servers at ORIGIN

#include "data/resultset.h"
#include "data/stationdata.h"
#include "map/mapselection.h"
#include "map/zarnmap.h"
#include "platform/stradexerror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--page") == 0) {
        Config config = Config::defaults();
        const QString origin = QString::fromLocal8Bit(argv[2]);
        const QString host = QString(origin).remove(QStringLiteral("http://"));
        config.reportServer = origin;
        config.googleMapsHost = config.yahooMapsHost = config.microsoftMapsHost = host;
        const QByteArray page = ZarnMap::pageText(
            ZarnMap::mapPageLines(config, QString::fromLatin1(ZarnMap::InitialProvider), {}));
        std::fwrite(page.constData(), 1, std::size_t(page.size()), stdout);
        return 0;
    }
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: mapselection-block DATABASE TABLE OUT [COUNTY]\n");
        return 2;
    }
    try {
        // The station query of the program for the table: every station, fields in the
        // program's order.
        StationData data;
        data.open(QString::fromLocal8Bit(argv[1]));
        const QString county = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString();
        data.runQuery(data.composer().composeArea(
            QString::fromLocal8Bit(argv[2]).toUpper(),
            county.isEmpty() ? AreaKind::AllCounties : AreaKind::County, county, {}));
        ResultSet& rows = data.resultSet();
        if (!rows.fetchAll())
            return 1;
        QElapsedTimer timer;
        const std::clock_t cpu = std::clock();
        timer.start();
        const QByteArray block = MapSelection::encode(rows, [](int field) { return field - 1; });
        const qint64 ns = timer.nsecsElapsed();
        const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (!out.open(QIODevice::WriteOnly) || out.write(block) != block.size())
            return 1;
        std::printf("{\"stations\":%d,\"bytes\":%lld,\"encodeMs\":%.1f,\"encodeCpuMs\":%.1f}\n",
                    rows.recordCount(), static_cast<long long>(block.size()), double(ns) / 1e6,
                    cpuMs);
    } catch (const StradexError& e) {
        std::fprintf(stderr, "mapselection-block: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
