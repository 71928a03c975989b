// stradex-build-db: builds the station database from an agency's own count tables.

#include "data/aadtchangebands.h"
#include "platform/stradexerror.h"
#include "stationdatabasebuilder.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void usage(std::FILE* to)
{
    // --help prints this to stdout and usage errors never do; the default bands and the list of
    // checks come from AadtChangeBands and StationDatabaseBuilder::rules().
    std::fputs("usage: stradex-build-db FOLDER OUT [--all-table NAME] [--strict]\n"
               "                        [--max-distance KM] [--aadt-bands BANDS]\n"
               "\n"
               "Builds the station database OUT from FOLDER, which holds one CSV file per table\n"
               "(\"aadt 2009.csv\" gives the table \"aadt 2009\"): UTF-8, comma or semicolon\n"
               "separated, a header row naming the columns SI_STATION_NUM, SI_SRI, SI_MP,\n"
               "SI_STREET_NAME, SI_LOCATION, SI_LAT, SI_LON, AADT, REPORT, municipality_descr,\n"
               "county_descr and IMAGENAMES in any order and any case.\n"
               "\n"
               "  --all-table NAME   also write a table NAME with every row of the others\n"
               "  --strict           warnings are errors\n"
               "  --max-distance KM  how far a station may lie from the median position of its\n"
               "                     county's stations (default 50)\n"
               "  --aadt-bands BANDS the AADT change allowed from one year to the next, by the\n"
               "                     earlier AADT (default ",
               to);
    // The default bands are only known at run time, so the text is split around them.
    std::fputs(qPrintable(AadtChangeBands::defaults().toString()), to);
    std::fputs("):\n"
               "                     below 1000 at most 50 %, below 5000 35 %, ...\n"
               "\n"
               "Findings go to OUT.findings.csv. Errors stop the build (nothing is left at\n"
               "OUT); warnings do not. The checks:\n",
               to);
    // One line per rule: severity padded to 7 characters, id to 21, then its description.
    for (const StationDatabaseBuilder::Rule& r : StationDatabaseBuilder::rules())
        std::fprintf(to, "  %-7s  %-21s %s\n",
                     r.severity == Finding::Severity::Error ? "error" : "warning", r.id,
                     r.description);
}

[[noreturn]] void usageError(const std::string& message)
{
    std::fprintf(stderr, "stradex-build-db: %s (see --help)\n", message.c_str());
    // Status 2 marks a bad command line, as against 1 for a build that failed.
    std::exit(2);
}

// A bar on a terminal, a line at every tenth otherwise.
class Progress
{
public:
    Progress()
        : m_terminal(isatty(fileno(stderr)))
    {
        m_timer.start();
    }
    void show(qint64 done, qint64 total)
    {
        // A total of 0 counts as done, which also avoids dividing by zero.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (m_terminal) {
            // On a terminal the bar is redrawn at most every 100 ms, but 100 % is always drawn;
            // m_last starting at -1000 lets the first call draw at once.
            if (m_timer.elapsed() < m_last + 100 && percent < 100)
                return;
            m_last = m_timer.elapsed();
            // 40 characters wide: 55 % gives 22 marks and 18 spaces.
            const int filled = percent * 40 / 100;
            std::fprintf(stderr, "\r[%s%s] %3d %%", std::string(std::size_t(filled), '#').c_str(),
                         std::string(std::size_t(40 - filled), ' ').c_str(), percent);
            m_shown = true;
        } else if (percent / 10 > m_tenth) {
            m_tenth = percent / 10;
            std::fprintf(stderr, "stradex-build-db: %d %% read\n", m_tenth * 10);
        }
    }
    void end()
    {
        // \r and ESC [K erase the bar's line so later output starts clean; nothing is written if
        // no bar was drawn.
        if (m_shown)
            std::fputs("\r\033[K", stderr);
    }

private:
    bool m_terminal;
    bool m_shown = false;
    int m_tenth = 0;
    qint64 m_last = -1000;
    QElapsedTimer m_timer;
};

} // namespace

int main(int argc, char** argv)
{
    BuildOptions options;
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it
        // again as positional; a missing value exits.
        const auto value = [&]() -> QString {
            if (i + 1 >= argc)
                usageError(arg + " needs a value");
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--all-table") {
            options.allTable = value();
            if (options.allTable.isEmpty())
                usageError("--all-table needs a name");
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--max-distance") {
            const QString v = value();
            bool ok = false;
            options.maxDistanceKm = v.toDouble(&ok);
            // "abc" fails to parse and "0" or "-3" are not above 0; both stop with a usage error.
            if (!ok || options.maxDistanceKm <= 0)
                usageError("--max-distance needs a distance in km above 0, not \"" +
                           v.toStdString() + "\"");
        } else if (arg == "--aadt-bands") {
            try {
                // A StradexError from parsing the bands becomes a usage error carrying its
                // message.
                options.bands = AadtChangeBands::parse(value());
            } catch (const StradexError& e) {
                usageError(e.message().toStdString());
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            usageError("unknown option " + arg);
        } else {
            // decodeName reads the path in the encoding the file system uses.
            positional << QFile::decodeName(argv[i]);
        }
    }
    if (positional.size() != 2)
        usageError("it needs a FOLDER of CSV files and the OUT file");
    options.folder = positional.at(0);
    options.output = positional.at(1);

    StationDatabaseBuilder builder(options);
    Progress progress;
    // The builder reports its reading through this callback, which draws on stderr.
    builder.progress = [&](qint64 done, qint64 total) { progress.show(done, total); };
    QList<Finding> shown;
    qint64 errors = 0;
    builder.found = [&](const Finding& f) {
        // Every error is counted but only the first 20 are kept for printing, errors++ comparing
        // the count before this one; warnings are neither counted nor kept.
        if (f.severity == Finding::Severity::Error && errors++ < 20)
            shown << f;
    };
    BuildSummary summary;
    try {
        summary = builder.run();
    } catch (const std::exception& e) {
        // The bar is cleared first, so the message starts on a line of its own.
        progress.end();
        std::fprintf(stderr, "stradex-build-db: %s\nNo database written.\n", e.what());
        return 1;
    }
    progress.end();

    std::printf("Tables:\n");
    for (const BuildSummary::Table& t : summary.tables)
        std::printf("  %-24s %10lld rows\n", qPrintable(t.name), static_cast<long long>(t.rows));
    QStringList years;
    for (int y : summary.years)
        years << QString::number(y);
    std::printf("Stations: %lld, counties: %lld, municipalities: %lld, years: %s\n",
                static_cast<long long>(summary.stations), static_cast<long long>(summary.counties),
                static_cast<long long>(summary.municipalities),
                years.isEmpty() ? "none" : qPrintable(years.join(QStringLiteral(", "))));
    QStringList rules;
    // Each rule with its count of findings, printed as "id count" pairs inside parentheses after
    // the totals; nothing is added when the map is empty.
    for (auto it = summary.findingsByRule.cbegin(); it != summary.findingsByRule.cend(); ++it)
        rules << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("Findings: %lld errors, %lld warnings%s%s; the report is %s\n",
                static_cast<long long>(summary.errors), static_cast<long long>(summary.warnings),
                rules.isEmpty() ? "" : " (",
                rules.isEmpty() ? "" : qPrintable(rules.join(QStringLiteral(", ")) + u')'),
                qPrintable(summary.reportPath));
    for (const Finding& f : shown)
        std::fprintf(stderr, "%s, line %lld: station %s: %s: %s\n", qPrintable(f.file),
                     static_cast<long long>(f.line), qPrintable(f.station), qPrintable(f.rule),
                     qPrintable(f.message));
    // Errors past the 20 printed are only counted here; their details are in the report.
    if (errors > shown.size())
        std::fprintf(stderr, "... and %lld more errors in the report\n",
                     static_cast<long long>(errors - shown.size()));
    // The builder decides whether it wrote the database; with --strict, warnings also count among
    // the errors that stop it.
    if (!summary.written) {
        std::fprintf(stderr, "stradex-build-db: %lld errors%s; no database written.\n",
                     static_cast<long long>(summary.errors),
                     options.strict ? " (warnings count as errors)" : "");
        return 1;
    }
    std::printf("Wrote %s\n", qPrintable(options.output));
    return 0;
}
