// Building the station database from CSV count tables: the sample's round trip through
// CSV, the quality checks on a three-year folder with planted faults, and the input that
// must stop both tools with a message and nothing written.

#include "csvreader.h"
#include "data/cursor.h"
#include "data/database.h"
#include "dbresource.h"
#include "platform/stradexerror.h"
#include "stationdatabasebuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Table = QList<QStringList>; // the header, then the rows

// The outcome of one run of a tool. The exit code is -1 when the process did not exit normally, so
// a crash never matches an expected status of 0, 1 or 2.
struct Run
{
    int exitCode;
    QString out;
    QString err;
};

// Starts the program and blocks until it ends, in workDir when one is given and otherwise in the
// test's own current directory. A tool that runs longer than 120000 ms (two minutes) stops the
// whole test run through qFatal, not just the current test.
Run runTool(const QString& program, const QStringList& args, const QString& workDir = {})
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        qFatal("%s did not finish", qPrintable(program));
    // Both streams are read only once the process has ended; QProcess keeps them buffered until
    // then. They are decoded as UTF-8.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns every record of the file as one list of strings, with the header as the first row. Each
// field is converted from its bytes with an explicit length, so the conversion takes exactly that
// field's bytes.
Table readCsv(const QString& path)
{
    CsvReader csv(path);
    Table t;
    while (csv.next()) {
        QStringList row;
        for (qsizetype i = 0; i < csv.fieldCount(); ++i)
            row << QString::fromUtf8(csv.field(i).data(), qsizetype(csv.field(i).size()));
        t << row;
    }
    return t;
}

// Quotes a value only when it holds a comma, a double quote or a line feed, and doubles any inner
// quotes. For example, a"b becomes "a""b", while KING'S HWY is left as it is. This keeps the
// planted value MAIN\nST inside one record.
QString csvField(const QString& v)
{
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) &&
        !v.contains(QLatin1Char('\n')))
        return v;
    return QLatin1Char('"') + QString(v).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Writes the table as UTF-8, replacing any file already at the path. Rows are ended by CRLF and
// fields joined by commas. A file that cannot be opened stops the whole test run.
void writeCsv(const QString& path, const Table& t)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    for (const QStringList& row : t) {
        QStringList fields;
        for (const QString& v : row)
            fields << csvField(v);
        f.write(fields.join(QLatin1Char(',')).toUtf8() + "\r\n");
    }
}

// Every row of every table, each value with its storage class.
QMap<QString, QList<QVariantList>> contents(const QString& path)
{
    Database db;
    db.open(path);
    QMap<QString, QList<QVariantList>> out;
    for (const QString& table : db.tableNames()) {
        Cursor c(db);
        // Table names such as aadt 2007 contain a space, so they are double-quoted. Ordering by
        // rowid gives rows in insertion order, which lets two databases be compared row by row.
        c.setSql(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        // Taking the reference creates the map entry even for a table with no rows, so empty
        // tables still show up among the keys.
        QList<QVariantList>& rows = out[table];
        for (c.open(); !c.eof(); c.next()) {
            QVariantList row;
            for (int i = 0; i < c.fieldCount(); ++i)
                row << c.value(i);
            rows << row;
        }
    }
    return out;
}

// Column indices of a count table in header order, from SI_STATION_NUM at 0 to IMAGENAMES at 11.
// initTestCase checks that the REPORT header sits at Report.
enum Col
{
    Station,
    Sri,
    Mp,
    Street,
    Location,
    Lat,
    Lon,
    Aadt,
    Report,
    Municipality,
    County,
    Images
};

// A fault planted into one value of a row (row -1: a copy of row `column` appended).
struct Fault
{
    // Key into the tables handed to build: the CSV file name without .csv.
    const char* table;
    int row;
    // A Col index, or -1 for a column added to the whole table. When row is -1, this field instead
    // picks the data row that is copied to the end.
    int column;
    QString value; // "+N": the number in the value raised by N; "*N": multiplied by N
    // The rule name the finding must carry; it also names the test row.
    const char* rule;
    // Whether the finding must be an error rather than a warning.
    bool error;
};

const QList<Fault> kFaults = {
    {"aadt 2007", 10, Station, "", "missing-station", true},
    {"aadt 2007", 11, County, "", "missing-county", true},
    {"aadt 2007", 12, Municipality, "", "missing-municipality", true},
    {"aadt 2007", 13, Station, "12345678", "station-too-long", true},
    {"aadt 2008", -1, 5, "", "station-twice", true},
    {"aadt 2007", 14, Aadt, "12.5", "aadt", true},
    {"aadt 2007", 15, Lat, "91", "latitude", true},
    {"aadt 2007", 16, Lon, "east", "longitude", true},
    {"aadt 2007", 17, Location, QString(256, QLatin1Char('X')), "too-long", true},
    {"aadt 2009", 1000, Street, "MAIN\nST", "line-break", true},
    {"aadt 2007", 19, Images, "a-07,my photo-07", "image-name-blank", true},
    {"aadt 2007", 20, Images, "a-07,b-07.jpg", "image-name-extension", true},
    {"aadt 2007", 21, Images, "a-07,,b-07", "image-name-empty", true},
    // Stations counted in one year alone, so that no other year's position is compared.
    {"aadt 2007", 47, Lat, "+2", "far-from-county", false},
    {"aadt 2009", 31, Aadt, "*3", "aadt-change", false},
    // A county of one station, which has no median for the station to lie far from.
    {"aadt 2009", 32, County, "Quarrydale", "county-changed", false},
    {"aadt 2009", 33, Municipality, "Othertown", "municipality-changed", false},
    {"aadt 2009", 34, Sri, "99999999__", "route-changed", false},
    {"aadt 2009", 35, Mp, "+1", "mile-post-changed", false},
    {"aadt 2009", 39, Lon, "+0.05", "position-changed", false}, // some 4 km east
    {"aadt 2008", 36, Report, "9-9-999-wrpt-08_01_01_08.html", "report-station", false},
    {"aadt 2007", 37, Street, "KING'S HWY", "special-character", false},
    // A station of 2007 alone, so that the county is compared with no other year.
    {"aadt 2007", 44, County, "Larchmont ", "blank-around", false},
    {"aadt 2008", 0, -1, "NOTES", "extra-column", false}, // a column added to the table
};

// Derives the planted value from the row's value. A "+N" change adds N as a double, and "*N"
// multiplies by N as whole numbers. Any other change replaces the value, and an empty change
// clears it. For example, 5000 with *3 gives 15000. QString::number keeps six significant digits,
// so -75.123456 with +0.05 gives -75.0735.
QString sign(const QString& base, const QString& change)
{
    if (change.startsWith(QLatin1Char('+')))
        return QString::number(base.toDouble() + change.mid(1).toDouble());
    if (change.startsWith(QLatin1Char('*')))
        return QString::number(base.toLongLong() * change.mid(1).toLongLong());
    return change;
}

} // namespace

// Qt test case for stradex-build-db, make-station-db and StationDatabaseBuilder. The slots share
// the sample CSV folder and the three clean years made in initTestCase. Every file goes under one
// temporary folder, which is removed when the object is destroyed.
class TestStationDbBuilder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Folder into which make-station-db --csv writes the sample's year tables.
    QString m_sampleCsv;
    QMap<QString, Table> m_clean;        // three years made from the sample, without findings
    QList<Finding> m_planted;            // the findings of the folder with every fault planted
    QMap<QString, qint64> m_plantedLine; // rule: the line of its fault

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes each table as "<key>.csv" into a folder under m_dir and builds it into the sibling
    // file folder.sqlite, naming the all-rows table "all data". Findings are returned in the order
    // the builder reports them. The callback captures the local list by reference, which is sound
    // here because the builder is destroyed before the function returns.
    QList<Finding> build(const QMap<QString, Table>& tables, const QString& name,
                         BuildSummary* summary = nullptr)
    {
        const QString folder = path(name);
        QDir().mkpath(folder);
        for (auto it = tables.cbegin(); it != tables.cend(); ++it)
            writeCsv(QDir(folder).filePath(it.key() + QStringLiteral(".csv")), it.value());
        BuildOptions options;
        options.folder = folder;
        options.output = folder + QStringLiteral(".sqlite");
        options.allTable = QStringLiteral("all data");
        StationDatabaseBuilder builder(options);
        QList<Finding> found;
        builder.found = [&](const Finding& f) { found << f; };
        const BuildSummary s = builder.run();
        if (summary)
            *summary = s;
        return found;
    }

private slots:
    // Runs once before every other slot. Each later slot relies on m_sampleCsv and m_clean.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sampleCsv = path(QStringLiteral("sample"));
        // A non-zero exit here fails initTestCase; QTest then runs none of the remaining slots.
        const Run r = runTool(QStringLiteral(STRADEX_MAKE_STATION_DB),
                              {QStringLiteral("--csv"), m_sampleCsv});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        // Three years: the sample's two and a third counted like the second, every report
        // name naming its station.
        m_clean[QStringLiteral("aadt 2007")] = readCsv(m_sampleCsv + "/aadt 2007.csv");
        m_clean[QStringLiteral("aadt 2008")] = readCsv(m_sampleCsv + "/aadt 2008.csv");
        // The third year is an exact copy of the second, so no station changes between 2008 and
        // 2009 and no change rule can fire.
        m_clean[QStringLiteral("aadt 2009")] = m_clean[QStringLiteral("aadt 2008")];
        // Each report name is rewritten as the row's own station number followed by the part from
        // "-wrpt-" onward. For example, a row of station 1-4-201 gets
        // 1-4-201-wrpt-09_01_01_09.html. This removes the nine report-station warnings the sample
        // carries.
        for (Table& t : m_clean) {
            QCOMPARE(t.at(0).at(Report), QStringLiteral("REPORT"));
            for (qsizetype i = 1; i < t.size(); ++i) {
                QString& report = t[i][Report];
                report = t[i][Station] + report.mid(report.indexOf(QLatin1String("-wrpt-")));
            }
        }
    }

    // The sample written as CSV and built again gives the same tables, rows, values and
    // storage classes; the nine report names that carry another station's number are
    // warnings, not errors.
    void sampleRoundTrip()
    {
        // The tool reads the CSV folder and writes a database plus a report of findings beside it.
        // Only warnings are expected, so the database must be written.
        const QString out = path(QStringLiteral("roundtrip.sqlite"));
        const Run r =
            runTool(QStringLiteral(STRADEX_BUILD_DB),
                    {m_sampleCsv, out, QStringLiteral("--all-table"), QStringLiteral("all data")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QLatin1String("Findings: 0 errors, 9 warnings (report-station 9)")),
                 qPrintable(r.out));
        QVERIFY(r.out.contains(QLatin1String("Stations: 1377, counties: 21")));

        // QFile::copy carries over the source's permissions, so the copy is made owner-writable
        // before Database opens it.
        const QString shipped = path(QStringLiteral("shipped.sqlite"));
        QVERIFY(QFile::copy(stationDatabaseResource(), shipped));
        QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner);
        const auto expected = contents(shipped);
        QCOMPARE(expected.keys(), QStringList({"aadt 2007", "aadt 2008", "all data"}));
        // Each table, row and value of the rebuilt database must equal the shipped one.
        QCOMPARE(contents(out), expected);

        // The report CSV has a header row and one row per finding, with the rule in its fifth
        // column.
        const Table report = readCsv(StationDatabaseBuilder::reportPath(out));
        QCOMPARE(report.size(), 1 + 9);
        for (qsizetype i = 1; i < report.size(); ++i)
            QCOMPARE(report.at(i).at(4), QStringLiteral("report-station"));
    }

    // Four tables are expected: the three years plus the all-rows table at index 3. That table
    // holds 957 + 1040 + 1040 = 3037 rows.
    void cleanThreeYearsHaveNoFindings()
    {
        BuildSummary summary;
        const QList<Finding> found = build(m_clean, QStringLiteral("clean"), &summary);
        // On failure, the message shown is that of the first finding.
        QVERIFY2(found.isEmpty(), qPrintable(found.value(0).message));
        QVERIFY(summary.written);
        QCOMPARE(summary.years, QList<int>({2007, 2008, 2009}));
        QCOMPARE(summary.tables.size(), 4);
        QCOMPARE(summary.tables.at(3).rows, 957 + 1040 + 1040);
    }

    // One of each error and warning planted into the three years gives those findings and
    // no other: each in its file, on its line, for its station.
    void plantedFaults_data()
    {
        // Each test row carries only an index into kFaults and is named by its rule.
        QTest::addColumn<int>("fault");
        for (int i = 0; i < kFaults.size(); ++i)
            QTest::newRow(kFaults.at(i).rule) << i;
    }
    // The first test row plants every fault into a copy of m_clean and builds once. Every later
    // row checks its own rule against m_planted.
    void plantedFaults()
    {
        QFETCH(int, fault);
        if (m_planted.isEmpty()) {
            QMap<QString, Table> tables = m_clean;
            QMap<QString, QString> station; // rule: the station of the row
            for (const Fault& f : kFaults) {
                Table& t = tables[QLatin1String(f.table)];
                const QString rule = QLatin1String(f.rule);
                if (f.column < 0) {
                    for (QStringList& row : t)
                        row << (&row == &t.first() ? f.value : QStringLiteral("note"));
                    m_plantedLine[rule] = 1;
                    station[rule] = QString();
                    continue;
                }
                if (f.row < 0) {
                    // Duplicate station: data row `column` is appended again. Its line is the
                    // table's size after the append; for aadt 2008 that is 1 + 1040 + 1 = 1042.
                    t << t.at(1 + f.column);
                    m_plantedLine[rule] = t.size();
                    station[rule] = t.last().at(Station);
                    continue;
                }
                QStringList& row = t[1 + f.row];
                row[f.column] = sign(row.at(f.column), f.value);
                m_plantedLine[rule] = 2 + f.row;
                // The station is read after the change, so station-too-long expects 12345678 and
                // missing-station expects an empty station.
                station[rule] = row.at(Station);
            }
            BuildSummary summary;
            m_planted = build(tables, QStringLiteral("planted"), &summary);
            // Errors are planted, so the build must refuse to write any database.
            QVERIFY(!summary.written);
            QVERIFY(!QFile::exists(path(QStringLiteral("planted.sqlite"))));
            for (const Finding& f : m_planted)
                QCOMPARE(f.station, station.value(f.rule));
            // The report is still written beside the path the database would have had, with one
            // row per finding.
            const Table report =
                readCsv(StationDatabaseBuilder::reportPath(path(QStringLiteral("planted.sqlite"))));
            QCOMPARE(report.size(), 1 + m_planted.size());
        }
        const Fault& f = kFaults.at(fault);
        QList<Finding> matching;
        for (const Finding& x : m_planted)
            if (x.rule == QLatin1String(f.rule))
                matching << x;
        // Exactly one finding per rule, in the fault's own file, on its own line and with its own
        // severity.
        QCOMPARE(matching.size(), 1);
        QCOMPARE(matching.at(0).file, QLatin1String(f.table) + QStringLiteral(".csv"));
        QCOMPARE(matching.at(0).line, m_plantedLine.value(QLatin1String(f.rule)));
        QCOMPARE(matching.at(0).severity,
                 f.error ? Finding::Severity::Error : Finding::Severity::Warning);
        // Nothing but the planted faults.
        QCOMPARE(m_planted.size(), kFaults.size());
    }

    // The options: the distance from the county's stations, the AADT bands, and warnings
    // that count as errors.
    void options()
    {
        // The sample is built with a 5 km limit for far-from-county and the band list *:1 from
        // AadtChangeBands::parse. Both rules then fire more than 100 times, but only as warnings,
        // so the database is still written.
        BuildOptions options;
        options.folder = m_sampleCsv;
        options.output = path(QStringLiteral("options.sqlite"));
        options.maxDistanceKm = 5;
        options.bands = AadtChangeBands::parse(QStringLiteral("*:1"));
        StationDatabaseBuilder close(options);
        BuildSummary s = close.run();
        QVERIFY(s.written);
        QVERIFY(s.findingsByRule.value(QStringLiteral("far-from-county")) > 100);
        QVERIFY(s.findingsByRule.value(QStringLiteral("aadt-change")) > 100);
        QCOMPARE(s.errors, 0);

        // With strict set, every warning counts as an error: no warnings remain, more than 200
        // errors are reported, and nothing is written.
        options.strict = true;
        StationDatabaseBuilder strict(options);
        s = strict.run();
        QVERIFY(!s.written);
        QCOMPARE(s.warnings, 0);
        QVERIFY(s.errors > 200);
        // A failed build leaves nothing at the output, not even the file of the build before.
        QVERIFY(!QFile::exists(options.output));
    }

    // Input that is not count tables, and wrong command lines: a message naming the file
    // and line, an exit status that is not zero, nothing at the output path.
    void badInput_data()
    {
        // Each row gives the name and bytes of the one file in the tables folder, extra
        // command-line arguments, and a text that standard error must contain.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        const QByteArray header = "SI_STATION_NUM,SI_SRI,SI_MP,SI_STREET_NAME,SI_LOCATION,SI_LAT,"
                                  "SI_LON,AADT,REPORT,municipality_descr,county_descr,IMAGENAMES\n";
        const QByteArray row = "1-4-201,00000202__,1.5,MAIN ST,AT OAK ST,40.1,-75.2,5000,"
                               "1-4-201-wrpt-09_01_01_09.html,Ashton,Wexmoor,1-4-201a-09\n";
        const QString y = QStringLiteral("aadt 2009.csv");
        QTest::newRow("unclosed quote") << y << header + row + "1-4-202,\"00000202__,1.5\n"
                                        << QStringList() << "aadt 2009.csv, line 3: the quote";
        QTest::newRow("too few values")
            << y << header + row + "1-4-202,x,1\n"
            << QStringList() << "aadt 2009.csv, line 3: 3 values where the header names 12";
        QTest::newRow("too many values")
            << y << header + row.chopped(1) + ",extra\n"
            << QStringList() << "aadt 2009.csv, line 2: 13 values where the header names 12";
        // A lone 0xE9 byte is not valid UTF-8 in any position.
        QTest::newRow("not UTF-8")
            << y << header + QByteArray(row).replace("Ashton", "Ash\xE9ton") << QStringList()
            << "aadt 2009.csv, line 2: bytes that are not UTF-8";
        QTest::newRow("empty file")
            << y << QByteArray() << QStringList() << "aadt 2009.csv: the file is empty";
        QTest::newRow("header without a column")
            << y << QByteArray(header).replace("AADT,", "COUNT,") + row << QStringList()
            << "aadt 2009.csv, line 1: the header lacks the column AADT";
        QTest::newRow("title line above the header")
            << y << "Counts of 2009\n" + header + row << QStringList()
            << "the header lacks the columns SI_STATION_NUM, SI_SRI, SI_MP, SI_STREET_NAME, "
               "SI_LOCATION, SI_LAT, SI_LON, AADT, REPORT, municipality_descr, county_descr, "
               "IMAGENAMES (it must name SI_STATION_NUM, SI_SRI, SI_MP, SI_STREET_NAME, "
               "SI_LOCATION, SI_LAT, SI_LON, AADT, REPORT, municipality_descr, county_descr, "
               "IMAGENAMES); it names \"Counts of 2009\", which is none of them";
        // The header still names twelve columns, but SI_LON and AADT are among them in neither
        // spelling.
        QTest::newRow("misspelt column beside an extra one")
            << y << QByteArray(header).replace("SI_LON,", "SI_LONG,NOTES,").replace("AADT,", "")
            << QStringList()
            << "line 1: the header lacks the columns SI_LON, AADT (it must name SI_STATION_NUM, "
               "SI_SRI, SI_MP, SI_STREET_NAME, SI_LOCATION, SI_LAT, SI_LON, AADT, REPORT, "
               "municipality_descr, county_descr, IMAGENAMES); it names \"SI_LONG\", "
               "\"NOTES\", which are none of them";
        QTest::newRow("values separated by tabs")
            << y << QByteArray(header).replace(',', '\t') << QStringList()
            << "which is none of them (its values are separated by tabs; separate them by "
               "commas or semicolons)";
        // The header names aadt beside AADT; the expected message treats the two as the same
        // column.
        QTest::newRow("column named twice")
            << y << QByteArray(header).replace("IMAGENAMES", "aadt") + row << QStringList()
            << "aadt 2009.csv, line 1: the column AADT is named twice";
        QTest::newRow("no CSV file")
            << QStringLiteral("notes.txt") << row << QStringList() << "no CSV file";
        // OUTDIR= is not passed to the tool. badInput turns it into an output path inside a folder
        // that does not exist.
        QTest::newRow("unwritable output folder")
            << y << header + row << QStringList{QStringLiteral("OUTDIR=missing/out.sqlite")}
            << "Cannot write";
        // The all-rows table may not take a year table's name, even when the two differ only in
        // case.
        QTest::newRow("table of all rows named as a year table")
            << y << header + row
            << QStringList{QStringLiteral("--all-table"), QStringLiteral("AADT 2009")}
            << "Two tables named";
        QTest::newRow("unknown option")
            << y << header + row << QStringList{"--fast"} << "unknown option --fast";
        QTest::newRow("bad bands") << y << header + row << QStringList{"--aadt-bands", "1000:20"}
                                   << "the last band must be";
        QTest::newRow("an error in a row")
            << y << header + QByteArray(row).replace("5000", "-5") << QStringList()
            << "aadt 2009.csv, line 2: station 1-4-201: aadt";
        // The quotes keep 5,000 one value in a file separated by commas, so the finding is about
        // the number itself.
        QTest::newRow("AADT with a thousands separator")
            << y << header + QByteArray(row).replace("5000", "\"5,000\"") << QStringList()
            << "line 2: station 1-4-201: aadt: AADT \"5,000\" is not a whole number of at least "
               "0 (write it without thousands separators)";
        QTest::newRow("AADT with thousands separated by dots")
            << y << header + QByteArray(row).replace("5000", "1.250.000") << QStringList()
            << "station 1-4-201: aadt: AADT \"1.250.000\" is not a whole number of at least 0 "
               "(write it without thousands separators)";
        // Both the header and the row are separated by semicolons, so the decimal comma in 40,125
        // stays inside one value.
        QTest::newRow("decimal commas in a file separated by semicolons")
            << y
            << QByteArray(header).replace(',', ';') + QByteArray(row)
                                                          .replace(',', ';')
                                                          .replace("40.1", "40,125")
                                                          .replace("-75.2", "-75,2")
            << QStringList()
            << "line 2: station 1-4-201: latitude: latitude \"40,125\" is not a number from -90 to "
               "90 (write a dot before the decimals)";
        QTest::newRow("a warning under --strict")
            << y << header + QByteArray(row).replace("MAIN ST", "KING'S HWY")
            << QStringList{"--strict"}
            << "aadt 2009.csv, line 2: station 1-4-201: special-character";
    }
    // Writes the single file into a fresh folder and runs stradex-build-db on it. The exit status,
    // the message, and what is left at the output path are then checked.
    void badInput()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("tables"));
        QDir().mkpath(folder);
        QFile f(QDir(folder).filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QString out = dir.filePath(QStringLiteral("out.sqlite"));
        if (options.value(0).startsWith(QLatin1String("OUTDIR=")))
            out = dir.filePath(options.takeFirst().mid(7));
        // A build that fails removes an earlier database at the output path too, so that
        // it is never taken for this build's; a wrong command line touches nothing.
        QFile earlier(out);
        // An empty file is created at the output path, to check below whether the tool removes or
        // keeps it. Opening fails when the output folder does not exist, so hadEarlier is then
        // false.
        const bool hadEarlier = earlier.open(QIODevice::WriteOnly);
        earlier.close();

        const Run r = runTool(QStringLiteral(STRADEX_BUILD_DB), QStringList{folder, out} + options);
        QVERIFY2(r.exitCode != 0, qPrintable(r.out));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Exit status 2 marks a wrong command line. Only then must an earlier file survive; any
        // other failure must leave the path empty.
        const bool commandLine = r.exitCode == 2;
        QCOMPARE(QFile::exists(out), commandLine && hadEarlier);
        QVERIFY(!QFile::exists(out + QStringLiteral(".part")));
        // A report is expected only for findings in rows, whose messages name station 1-4-201.
        // Failures in reading, the header or the command line leave none.
        QCOMPARE(QFile::exists(StationDatabaseBuilder::reportPath(out)),
                 message.contains(QLatin1String("station 1-4-201")));
    }

    // Rows as spreadsheet programs and fixed-width exports write them: a row of nothing but
    // separators is a blank line, and a required value of nothing but blanks is missing.
    void rowsAsExported_data()
    {
        // Each row gives the data rows after the header, the rows expected in the first table, and
        // the expected findings.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<qint64>("written");
        QTest::addColumn<QStringList>("findings"); // "LINE rule"
        const QByteArray row = "1-4-201,00000202__,1.5,MAIN ST,AT OAK ST,40.1,-75.2,5000,"
                               "1-4-201-wrpt-09_01_01_09.html,Ashton,Wexmoor,1-4-201a-09\r\n";
        const QByteArray next = QByteArray(row).replace("1-4-201", "1-4-202");
        // Rows made only of separators, even with fewer of them than the header, are skipped, so
        // both sound rows count.
        QTest::newRow("empty rows at the end") << row + next + ",,,,,,,,,,,\r\n,,,,,,,,,,,\r\n"
                                               << qint64(2) << QStringList();
        QTest::newRow("empty row between, fewer separators")
            << row + ",,,\r\n" + next << qint64(2) << QStringList();
        QTest::newRow("empty quoted values")
            << row + "\"\",,,,,,,,,,,\"\"\r\n" + next << qint64(2) << QStringList();
        QTest::newRow("blanks for the station number")
            << row + QByteArray(next).replace("1-4-202,", "   ,") << qint64(1)
            << QStringList{"3 missing-station"};
        QTest::newRow("blanks for county and municipality")
            << QByteArray(row).replace("Ashton,Wexmoor", " , ") + next << qint64(1)
            << QStringList{"2 missing-county", "2 missing-municipality"};
    }
    // The folder holds a single year table whose header is ended by CRLF, like the rows.
    void rowsAsExported()
    {
        QFETCH(QByteArray, rows);
        QFETCH(qint64, written);
        QFETCH(QStringList, findings);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("aadt 2009.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SI_STATION_NUM,SI_SRI,SI_MP,SI_STREET_NAME,SI_LOCATION,SI_LAT,SI_LON,AADT,REPORT,"
                "municipality_descr,county_descr,IMAGENAMES\r\n" +
                rows);
        f.close();
        BuildOptions options;
        options.folder = dir.path();
        options.output = dir.filePath(QStringLiteral("out.sqlite"));
        StationDatabaseBuilder builder(options);
        QStringList found;
        builder.found = [&](const Finding& x) {
            found << QStringLiteral("%1 %2").arg(x.line).arg(x.rule);
        };
        const BuildSummary s = builder.run();
        QCOMPARE(found, findings);
        // value(0) gives a default entry if no table is reported.
        QCOMPARE(s.tables.value(0).rows, written);
        // Any finding here is an error, so the database is written only when none are expected.
        QCOMPARE(s.written, findings.isEmpty());
    }

    // A year whose counts come in several tables, one for each part of the agency's area:
    // the next year is compared with all of them, not with the last one read alone.
    void yearInSeveralTables()
    {
        const Table& year = m_clean.value(QStringLiteral("aadt 2008"));
        // With 1040 data rows and the header, half is 520. North holds the header and data rows 1
        // to 519; south holds a copy of the header and rows 520 to 1040.
        const qsizetype half = year.size() / 2;
        QMap<QString, Table> tables;
        tables[QStringLiteral("aadt 2008")] = year;
        tables[QStringLiteral("aadt 2009 north")] = year.mid(0, half);
        tables[QStringLiteral("aadt 2009 south")] = Table{year.at(0)} + year.mid(half);
        Table next = year;
        for (const qsizetype row : {qsizetype(3), half + 3}) // one in each part
            next[row][Aadt] = QString::number(next[row][Aadt].toLongLong() * 3);
        tables[QStringLiteral("aadt 2010")] = next;
        const QList<Finding> found = build(tables, QStringLiteral("parts"));
        QStringList changed;
        for (const Finding& f : found)
            changed << QStringLiteral("%1 %2 %3").arg(f.file).arg(f.line).arg(f.rule);
        // Each names the table its station was counted in the year before.
        QVERIFY2(found.value(0).message.contains(QLatin1String("in \"aadt 2009 north\"")),
                 qPrintable(found.value(0).message));
        QVERIFY2(found.value(1).message.contains(QLatin1String("in \"aadt 2009 south\"")),
                 qPrintable(found.value(1).message));
        QCOMPARE(changed,
                 (QStringList{QStringLiteral("aadt 2010.csv 4 aadt-change"),
                              QStringLiteral("aadt 2010.csv %1 aadt-change").arg(half + 4)}));
    }

    // The database and its report written into the folder of the counts: a build run again
    // reads the counts alone, not the report of the build before as a table.
    void outputInsideTheFolder()
    {
        // Only the 2007 table is copied, so each run must report one table of 957 rows.
        QTemporaryDir dir;
        QVERIFY(QFile::copy(m_sampleCsv + "/aadt 2007.csv", dir.filePath("aadt 2007.csv")));
        BuildOptions options;
        options.folder = dir.path();
        options.output = dir.filePath(QStringLiteral("counts.sqlite"));
        // The second run finds the first run's database and report in the folder and must still
        // read only the count table.
        for (int run = 1; run <= 2; ++run) {
            StationDatabaseBuilder builder(options);
            const BuildSummary s = builder.run();
            QVERIFY2(s.written, qPrintable(QString::number(run)));
            QCOMPARE(s.tables.size(), 1);
            QCOMPARE(s.tables.at(0).rows, 957);
            QVERIFY(QFile::exists(StationDatabaseBuilder::reportPath(options.output)));
        }
    }

    // An output path that names one of the count tables (the arguments mixed up) is refused,
    // and the table is left as it was.
    void outputOverACountTable()
    {
        QTemporaryDir dir;
        // The upper-case extension must still be recognised as a count table.
        const QString table = dir.filePath(QStringLiteral("aadt 2007.CSV"));
        QVERIFY(QFile::copy(m_sampleCsv + "/aadt 2007.csv", table));
        QFile before(table);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        const Run r = runTool(QStringLiteral(STRADEX_BUILD_DB), {dir.path(), table});
        // The refusal exits with 1, not the status 2 of a wrong command line.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(table + QStringLiteral(": the database would replace this count "
                                                       "table; write it to another file")),
                 qPrintable(r.err));
        QFile after(table);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
        // No database, report or .part file may appear beside the table.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"aadt 2007.CSV"});
    }

    // A count table that cannot be read stops the build; it is not left out of it unsaid.
    void unreadableTable()
    {
        // Both sample years are copied, so only the unreadable one can stop the build.
        QTemporaryDir dir;
        for (const char* name : {"aadt 2007.csv", "aadt 2008.csv"})
            QVERIFY(QFile::copy(m_sampleCsv + u'/' + QLatin1String(name),
                                dir.filePath(QLatin1String(name))));
        const QString locked = dir.filePath(QStringLiteral("aadt 2008.csv"));
        // Only write permission is left, so reading the file fails.
        QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));
        // Permissions do not stop the root account from reading, so the test is skipped there.
        if (QFileInfo(locked).isReadable())
            QSKIP("the file stays readable (run as root)");
        BuildOptions options;
        options.folder = dir.path();
        options.output = dir.filePath(QStringLiteral("out.sqlite"));
        StationDatabaseBuilder builder(options);
        // A table that cannot be read must raise StradexError, not yield a summary.
        try {
            builder.run();
            QFAIL("built without the table that cannot be read");
        } catch (const StradexError& e) {
            QVERIFY2(e.message().startsWith(locked + QStringLiteral(": cannot read it")),
                     qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(options.output));
    }

    // A large file of year tables: the rows spread over the years, the same stations
    // counted in every year, each year's table keyed by the station number.
    void yearTablesDatabase()
    {
        // make-station-db writes 103 rows over four years straight into a database.
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("years.sqlite"));
        const Run r = runTool(QStringLiteral(STRADEX_MAKE_STATION_DB),
                              {out, QStringLiteral("--rows"), QStringLiteral("103"),
                               QStringLiteral("--years"), QStringLiteral("4")});
        QCOMPARE(r.exitCode, 0);
        Database db;
        db.open(out);
        QCOMPARE(db.tableNames(),
                 (QStringList{"aadt 2005", "aadt 2006", "aadt 2007", "aadt 2008"}));
        QList<QStringList> stations;
        QList<int> rows;
        for (const QString& table : db.tableNames()) {
            Cursor c(db);
            c.setSql(QStringLiteral("select SI_STATION_NUM from \"%1\" order by 1").arg(table));
            QStringList numbers;
            for (c.open(); !c.eof(); c.next())
                numbers << c.fieldText(0);
            rows << int(numbers.size());
            numbers.removeDuplicates();
            stations << numbers;
        }
        // The 103 rows split as 26 + 26 + 26 + 25.
        QCOMPARE(rows, (QList<int>{26, 26, 26, 25}));
        // The count after removeDuplicates equals the row count, so no station number appears
        // twice in aadt 2008.
        QCOMPARE(stations.at(3).size(), 25);
        for (const QString& number : stations.at(3))
            for (int y = 0; y < 3; ++y)
                QVERIFY(stations.at(y).contains(number));
        // A duplicate station number would have been refused by the key.
        Cursor key(db);
        // The table's CREATE statement in sqlite_master must declare a primary key.
        key.setSql(QStringLiteral("select sql from sqlite_master where name = 'aadt 2008'"));
        key.open();
        QVERIFY(key.fieldText(0).contains(QLatin1String("PRIMARY KEY")));
    }

    // Both tools answer --help with their usage and refuse an unknown option, and neither
    // writes a file then.
    void commandLines_data()
    {
        // Each row names a tool, its arguments, the expected exit status, and a text expected on
        // standard output for status 0 or on standard error otherwise.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        const QString make = QStringLiteral(STRADEX_MAKE_STATION_DB);
        const QString build = QStringLiteral(STRADEX_BUILD_DB);
        QTest::newRow("make-station-db --help")
            << make << QStringList{"--help"} << 0 << "usage: make-station-db";
        QTest::newRow("make-station-db unknown option")
            << make << QStringList{"out.sqlite", "--fast"} << 2 << "unknown option --fast";
        // many is not a number, so --rows is refused.
        QTest::newRow("make-station-db bad row count")
            << make << QStringList{"out.sqlite", "--rows", "many"} << 2 << "--rows needs";
        QTest::newRow("make-station-db years without rows")
            << make << QStringList{"out.sqlite", "--years", "3"} << 2
            << "--years goes with --rows N";
        QTest::newRow("stradex-build-db --help")
            << build << QStringList{"--help"} << 0 << "usage: stradex-build-db";
        // Given only one argument, the build tool asks for the folder and the output.
        QTest::newRow("stradex-build-db without output")
            << build << QStringList{"tables"} << 2 << "needs a FOLDER";
    }
    // Each tool runs in an empty temporary working folder, so a relative path such as out.sqlite
    // would land there. The folder must still be empty afterwards.
    void commandLines()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QTemporaryDir dir;
        const Run r = runTool(program, args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((exitCode == 0 ? r.out : r.err).contains(output), qPrintable(r.out + r.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

// Builds a main function that runs every slot of the class without a GUI application. The moc
// include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStationDbBuilder)
#include "test_stationdbbuilder.moc"
