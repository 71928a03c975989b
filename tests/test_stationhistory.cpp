/*
 * Tests StationHistory: how a table name yields its count year, how a station's years are compared
 * and summarised, and how the history is read from a SQLite file built by FixtureDb. The
 * arithmetic tests build StationYear lists from compact text such as "2006=1000 2007=? 2008=1100"
 * through yearFrom and yearsFrom, hand them to StationHistory::fromYears, and compare each year's
 * comparison, rendered by comparison(), with expected strings. The reading tests create fixture
 * tables, open them through Database and call StationHistory::read, checking which tables are
 * listed, in what order, with what problems, and that station numbers reach the query only as
 * bound values.
 */
#include "data/database.h"
#include "data/stationfields.h"
#include "data/stationhistory.h"
#include "platform/stradexerror.h"
#include "support/fixturedb.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using FixtureDb::station;

namespace {

// A year written as "2007=1500" (table "aadt 2007", AADT 1500), "2007b=1500" (a second
// table of 2007, "aadt 2007 b"), "2007=-" (a row without an AADT) or "2007=?" (a table
// that could not be read).
StationYear yearFrom(const QString& text)
{
    // The text before "=" names the table and year, and the text after it the AADT; a text without
    // "=" would make parts.at(1) fail.
    const QStringList parts = text.split(QLatin1Char('='));
    QString yearText = parts.at(0);
    StationYear y;
    // Only the first four characters are the year, so "2007b" gives table "aadt 2007" plus the
    // suffix added below.
    y.table = QStringLiteral("aadt ") + yearText.left(4);
    // A suffix becomes a separate word: "2007b" yields "aadt 2007 b", a second table of the same
    // year.
    if (yearText.size() > 4)
        y.table += QLatin1Char(' ') + yearText.mid(4);
    y.year = yearText.left(4).toInt();
    // Every year gets the same descriptive fields, so that the differences test sees only the one
    // field it changes.
    y.county = QStringLiteral("HUNTERDON");
    y.municipality = QStringLiteral("RARITAN TWP");
    y.route = QStringLiteral("MAIN ST");
    y.location = QStringLiteral("BET OAK RD & ELM ST");
    y.milePost = 31.28;
    // "?" marks the year unreadable through a non-empty problem and leaves counted false; "-"
    // leaves both problem and counted untouched, so the row exists but holds no count.
    if (parts.at(1) == QLatin1String("?")) {
        y.problem = QStringLiteral("unreadable");
    } else if (parts.at(1) != QLatin1String("-")) {
        // Any other value is a count: "1500" gives counted true and aadt 1500, and a non-numeric
        // value reads as 0 through toLongLong.
        y.counted = true;
        y.aadt = parts.at(1).toLongLong();
    }
    return y;
}

// Splits on spaces, dropping empty parts, so "" yields an empty list and each word becomes one
// StationYear in the written order.
QList<StationYear> yearsFrom(const QString& text)
{
    QList<StationYear> years;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        years << yearFrom(part);
    return years;
}

// A year's comparison as "from:change:percent:allowed" with "!" appended when flagged, or
// "-" without a comparison; a percent that is not defined reads "none".
QString comparison(const StationYear& y)
{
    // A previousYear of 0 means the year was compared with nothing, such as the first counted year
    // or a second table of that first year.
    if (y.previousYear == 0)
        return QStringLiteral("-");
    // For 2000 followed by 2800 this gives "2007:800:40.0:35!": a change of 800 is 40.0 % of 2000,
    // beyond the allowed 35, so flagged.
    return QStringLiteral("%1:%2:%3:%4%5")
        .arg(y.previousYear)
        .arg(y.change)
        .arg(y.hasPercent ? QString::number(y.percent, 'f', 1) : QStringLiteral("none"))
        .arg(y.allowedPercent)
        .arg(y.flagged ? QStringLiteral("!") : QString());
}

QString createTable(const QString& table)
{
    // Every fixture table gets FixtureDb's station columns; the table name is quoted because names
    // such as "aadt 2008 b" hold spaces.
    return QStringLiteral("CREATE TABLE \"%1\" %2").arg(table, FixtureDb::stationColumns());
}

} // namespace

// Each slot is one QtTest case; data slots named with "_data" feed the rows of the slot of the
// same name.
class TestStationHistory : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale so that any locale-aware number formatting behind the summaries
    // matches the English texts expected below.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Declared here and defined out of class below; the order of declaration is the order QtTest
    // runs them.
    void yearOfTable_data();
    void yearOfTable();
    void arithmetic_data();
    void arithmetic();
    void flagsFollowTheBandsGiven();
    void differences_data();
    void differences();
    void readsEveryYearTableThatHoldsTheStation();
    void stationNumberIsBoundNotSpliced_data();
    void stationNumberIsBoundNotSpliced();
    void tablesThatCannotBeReadAreListedWithTheirProblem();
    void latestYears();
};

// A year counts only as a lone run of exactly four digits: "aadt2006b" and "aadt 2009 v2" yield
// their year, while two different years, the same year twice, five digits or two digits all yield
// 0.
void TestStationHistory::yearOfTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("year");
    QTest::newRow("shipped year") << "aadt 2007" << 2007;
    QTest::newRow("upper case") << "AADT 2008" << 2008;
    QTest::newRow("year alone") << "2010" << 2010;
    QTest::newRow("year amid words") << "counts 2009 revised" << 2009;
    QTest::newRow("year and a short number") << "aadt 2009 v2" << 2009;
    QTest::newRow("year against letters") << "aadt2006b" << 2006;
    QTest::newRow("no year") << "all data" << 0;
    QTest::newRow("two years") << "aadt 2007-2008" << 0;
    QTest::newRow("the same year twice") << "aadt 2008 2008" << 0;
    QTest::newRow("five digits") << "aadt 20071" << 0;
    QTest::newRow("two digits") << "aadt 07" << 0;
    QTest::newRow("empty") << "" << 0;
}

// 0 is the answer for a name that holds no usable year, as "all data" shows.
void TestStationHistory::yearOfTable()
{
    QFETCH(QString, table);
    QFETCH(int, year);
    QCOMPARE(StationHistory::yearOfTable(table), year);
}

// Each row lists the years as yearsFrom text, the expected comparison per year in the order the
// history keeps them, the number of distinct counted years and the summary sentence.
void TestStationHistory::arithmetic_data()
{
    QTest::addColumn<QString>("years");
    QTest::addColumn<QStringList>("comparisons");
    QTest::addColumn<int>("yearsCounted");
    QTest::addColumn<QString>("summary");

    QTest::newRow("one year")
        << "2008=5000" << QStringList{"-"} << 1
        << "Counted in one year only (2008): no change and no growth to show.";
    // 2000 to 2800 is 40 % in one step, and the compound growth over one year is the same 40 %.
    QTest::newRow("two years, beyond the band")
        << "2007=2000 2008=2800" << QStringList{"-", "2007:800:40.0:35!"} << 2
        << "Counted in 2 years from 2007 to 2008: average annual growth +40.0 % (compound).";
    // A change of exactly 35 % at an allowed 35 % is not flagged: only going beyond the band
    // flags.
    QTest::newRow("exactly the band")
        << "2007=2000 2008=2700" << QStringList{"-", "2007:700:35.0:35"} << 2
        << "Counted in 2 years from 2007 to 2008: average annual "
           "growth +35.0 % (compound).";
    QTest::newRow("a fall") << "2007=10000 2008=8000" << QStringList{"-", "2007:-2000:-20.0:25"}
                            << 2
                            << "Counted in 2 years from 2007 to 2008: average annual growth "
                               "-20.0 % (compound).";
    // The comparison spans the gap as one change of 331 (33.1 %), while the yearly growth spreads
    // it over three years: 1331 / 1000 = 1.1 cubed, so +10.0 % a year.
    QTest::newRow("a gap is one change, and the growth spans it")
        << "2005=1000 2008=1331" << QStringList{"-", "2005:331:33.1:35"} << 2
        << "Counted in 2 years from 2005 to 2008: average annual growth +10.0 % (compound).";
    // Each year's allowed percent follows the AADT of the year it is compared with: 40000 and
    // 44000 both get 20, and 14564 on 44000 is 33.1 %, beyond it.
    QTest::newRow("three years with a gap")
        << "2004=40000 2005=44000 2008=58564"
        << QStringList{"-", "2004:4000:10.0:20", "2005:14564:33.1:20!"} << 3
        << "Counted in 3 years from 2004 to 2008: average annual growth +10.0 % (compound).";
    // 2007 holds a row but no AADT, so 2008 compares with 2006 and only two years count: 1210 /
    // 1000 over two years is 1.1 squared, +10.0 %.
    QTest::newRow("a row without an AADT is no count")
        << "2006=1000 2007=- 2008=1210" << QStringList{"-", "-", "2006:210:21.0:35"} << 2
        << "Counted in 2 years from 2006 to 2008: average annual growth +10.0 % (compound).";
    // A percent of a zero AADT is undefined, shown as "none"; the change of 500 is still flagged
    // at the allowed 50, and the whole growth is undefined because the first counted year is 0.
    QTest::newRow("first count 0") << "2006=0 2007=500 2008=600"
                                   << QStringList{"-", "2006:500:none:50!", "2007:100:20.0:50"} << 3
                                   << "Counted in 3 years from 2006 to 2008: growth undefined, as "
                                      "the AADT of 2006 is 0.";
    // No change from 0 is not flagged even though the percent is undefined.
    QTest::newRow("0 and 0") << "2007=0 2008=0" << QStringList{"-", "2007:0:none:50"} << 2
                             << "Counted in 2 years from 2007 to 2008: growth undefined, as the "
                                "AADT of 2007 is 0.";
    // A fall to 0 is -100 %, beyond the allowed 35, and the growth stays defined at -100.0 %.
    QTest::newRow("down to 0") << "2007=1000 2008=0" << QStringList{"-", "2007:-1000:-100.0:35!"}
                               << 2
                               << "Counted in 2 years from 2007 to 2008: average annual growth "
                                  "-100.0 % (compound).";
    // Both 2008 tables compare with 2007 rather than with each other, and the growth runs to the
    // last 2008 table: 1500 / 1000 over one year is +50.0 %.
    QTest::newRow("two tables of one year compare with the year before")
        << "2007=1000 2008=1100 2008b=1500"
        << QStringList{"-", "2007:100:10.0:35", "2007:500:50.0:35!"} << 2
        << "Counted in 2 years from 2007 to 2008: average annual growth +50.0 % (compound).";
    // The first 2007 table is not compared with its sibling, and 2008 compares with the later 2007
    // table: 2100 - 2000 = 100, 5.0 %.
    QTest::newRow("the last table of a year stands for it")
        << "2007=1000 2007b=2000 2008=2100" << QStringList{"-", "-", "2007:100:5.0:35"} << 2
        << "Counted in 2 years from 2007 to 2008: average annual growth +5.0 % (compound).";
    // Two tables of one year make one counted year and no comparison at all.
    QTest::newRow("one year in two tables")
        << "2008=1000 2008b=1200" << QStringList{"-", "-"} << 1
        << "Counted in one year only (2008): no change and no growth to show.";
    // The unreadable 2007 is left out of both the comparison and the count: 1100 / 1000 over two
    // years is the square root of 1.1, about 1.049, so +4.9 %.
    QTest::newRow("an unreadable table is skipped")
        << "2006=1000 2007=? 2008=1100" << QStringList{"-", "-", "2006:100:10.0:35"} << 2
        << "Counted in 2 years from 2006 to 2008: average annual growth +4.9 % (compound).";
    // Years given out of order are sorted, so 2006 comes first and 2008 compares with it.
    QTest::newRow("sorted by year")
        << "2008=1100 2006=1000" << QStringList{"-", "2006:100:10.0:35"} << 2
        << "Counted in 2 years from 2006 to 2008: average annual "
           "growth +4.9 % (compound).";
    // With no readable count the summary names the station and yearsCounted is 0.
    QTest::newRow("no count at all") << "2007=- 2008=?" << QStringList{"-", "-"} << 0
                                     << "Station 1-4-201 has no count that can be read.";
    QTest::newRow("no year") << "" << QStringList{} << 0
                             << "Station 1-4-201 is in no count year's table.";
}

// Runs one row of arithmetic_data through fromYears and checks the per-year comparisons, the count
// of years, the summary and, when growth is defined, that its percent is a finite number.
void TestStationHistory::arithmetic()
{
    QFETCH(QString, years);
    QFETCH(QStringList, comparisons);
    QFETCH(int, yearsCounted);
    QFETCH(QString, summary);

    const StationHistory h = StationHistory::fromYears(QStringLiteral("1-4-201"), yearsFrom(years));
    QStringList got;
    for (const StationYear& y : h.years())
        got << comparison(y);
    QCOMPARE(got, comparisons);
    QCOMPARE(h.growth().yearsCounted, yearsCounted);
    QCOMPARE(h.summary(), summary);
    if (h.growth().defined)
        QVERIFY(std::isfinite(h.growth().percentPerYear));
}

void TestStationHistory::flagsFollowTheBandsGiven()
{
    // Custom bands: values under 1000 may change by 10 %, anything else by 5 %, as the cases below
    // show.
    const AadtChangeBands tight = AadtChangeBands::parse(QStringLiteral("1000:10,*:5"));
    const StationHistory h = StationHistory::fromYears(
        QStringLiteral("1"), yearsFrom(QStringLiteral("2006=900 2007=990 2008=1040")), tight);
    // 900 lies in the first band, and 90 is exactly its 10 %, so not flagged.
    QCOMPARE(comparison(h.years().at(1)), QStringLiteral("2006:90:10.0:10"));
    // The band is picked by the earlier year's AADT: 990 rather than 1040, so 10 % is allowed.
    QCOMPARE(comparison(h.years().at(2)), QStringLiteral("2007:50:5.1:10"));
    // 990 lies in the first band: 50 vehicles are 5.1 % of it, within its 10 %.
    const StationHistory h2 = StationHistory::fromYears(
        QStringLiteral("1"), yearsFrom(QStringLiteral("2007=1000 2008=1051")), tight);
    // 1000 already falls in the "*" band, so 51 vehicles, 5.1 %, exceed its 5 % and are flagged.
    QCOMPARE(comparison(h2.years().at(1)), QStringLiteral("2007:51:5.1:5!"));
}

// Each row changes one field between the first and last year and names the StationField values
// that should be reported as differing, or none.
void TestStationHistory::differences_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<QList<int>>("differs");

    const QList<int> none;
    QTest::newRow("county") << "county" << QVariant("HUNTERDON") << QVariant("SOMERSET")
                            << QList<int>{StationField::County};
    QTest::newRow("municipality") << "municipality" << QVariant("RARITAN TWP")
                                  << QVariant("FLEMINGTON BORO")
                                  << QList<int>{StationField::Municipality};
    QTest::newRow("route") << "route" << QVariant("MAIN ST") << QVariant("CR 523")
                           << QList<int>{StationField::StreetRouteName};
    QTest::newRow("SRI") << "sri" << QVariant("00000202__") << QVariant("00000203__")
                         << QList<int>{StationField::Sri};
    QTest::newRow("location") << "location" << QVariant("BET OAK RD & ELM ST")
                              << QVariant("N OF OAK RD") << QList<int>{StationField::Location};
    QTest::newRow("mile post") << "milePost" << QVariant(31.28) << QVariant(31.5)
                               << QList<int>{StationField::MilePost};
    // A mile post stored once as an integer and once as a real of equal value is no difference.
    QTest::newRow("mile post, integer and real alike")
        << "milePost" << QVariant(qlonglong(12)) << QVariant(12.0) << none;
    // A mile post that disappears, an invalid QVariant, counts as a change.
    QTest::newRow("mile post gone")
        << "milePost" << QVariant(31.28) << QVariant() << QList<int>{StationField::MilePost};
    // Trailing blanks are ignored when comparing text fields.
    QTest::newRow("trailing blank")
        << "location" << QVariant("N OF OAK RD ") << QVariant("N OF OAK RD") << none;
    // A different AADT is the count itself, never a descriptive difference.
    QTest::newRow("AADT alone") << "aadt" << QVariant(1000) << QVariant(1500) << none;
}

void TestStationHistory::differences()
{
    QFETCH(QString, field);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(QList<int>, differs);

    QList<StationYear> years = yearsFrom(QStringLiteral("2006=1000 2007=? 2008=1000"));
    // Applies the value to whichever StationYear member the row names; any unlisted name falls
    // through to the AADT.
    const auto set = [&](StationYear& y, const QVariant& v) {
        if (field == QLatin1String("county"))
            y.county = v.toString();
        else if (field == QLatin1String("municipality"))
            y.municipality = v.toString();
        else if (field == QLatin1String("route"))
            y.route = v.toString();
        else if (field == QLatin1String("sri"))
            y.sri = v.toString();
        else if (field == QLatin1String("location"))
            y.location = v.toString();
        else if (field == QLatin1String("milePost"))
            y.milePost = v;
        else
            y.aadt = v.toLongLong();
    };
    set(years[0], before);
    set(years[2], after);
    // The unreadable year between them takes no part: 2008 is compared with 2006.
    const StationHistory h = StationHistory::fromYears(QStringLiteral("1"), years);
    // The first year has nothing to compare with and the unreadable one takes no part, so both
    // have empty difference lists.
    QCOMPARE(h.years().at(0).differs, QList<int>());
    QCOMPARE(h.years().at(1).differs, QList<int>());
    QCOMPARE(h.years().at(2).differs, differs);
}

// Seven tables are created, but "all data" and "aadt 2007-2008" carry no year by yearOfTable and
// "aadt 2006" lacks the station, so only four years should be read.
void TestStationHistory::readsEveryYearTableThatHoldsTheStation()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stations.sqlite"));
    const QString n = QStringLiteral("1-4-201");
    FixtureDb::create(
        path, {createTable(QStringLiteral("aadt 2008")), createTable(QStringLiteral("AADT 2005")),
               createTable(QStringLiteral("aadt 2007")), createTable(QStringLiteral("all data")),
               createTable(QStringLiteral("aadt 2007-2008")),
               createTable(QStringLiteral("aadt 2008 b")), createTable(QStringLiteral("aadt 2006")),
               station(QStringLiteral("aadt 2008"), n, QStringLiteral("HUNTERDON"),
                       QStringLiteral("RARITAN TWP"), 2800, QStringLiteral("'1-4-201a-08'")),
               station(QStringLiteral("aadt 2008"), QStringLiteral("1-4-202"),
                       QStringLiteral("HUNTERDON"), QStringLiteral("RARITAN TWP"), 100),
               station(QStringLiteral("AADT 2005"), n, QStringLiteral("HUNTERDON"),
                       QStringLiteral("RARITAN TWP"), 1000),
               station(QStringLiteral("aadt 2007"), n, QStringLiteral("SOMERSET"),
                       QStringLiteral("RARITAN TWP"), 2000),
               station(QStringLiteral("all data"), n, QStringLiteral("HUNTERDON"),
                       QStringLiteral("RARITAN TWP"), 1),
               station(QStringLiteral("aadt 2007-2008"), n, QStringLiteral("HUNTERDON"),
                       QStringLiteral("RARITAN TWP"), 2),
               station(QStringLiteral("aadt 2008 b"), n, QStringLiteral("HUNTERDON"),
                       QStringLiteral("RARITAN TWP"), 2900),
               // 2006 does not hold the station.
               station(QStringLiteral("aadt 2006"), QStringLiteral("1-4-202"),
                       QStringLiteral("HUNTERDON"), QStringLiteral("RARITAN TWP"), 5)});
    Database db;
    db.open(path);
    // The AADTs of 1 and 2 placed in the yearless tables would show up in the listing if those
    // tables were read.
    const StationHistory h = StationHistory::read(db, n);
    QStringList listed;
    for (const StationYear& y : h.years())
        listed << QStringLiteral("%1 %2 %3%4")
                      .arg(y.table)
                      .arg(y.year)
                      .arg(y.aadt)
                      .arg(y.sharedYear ? QStringLiteral(" shared") : QString());
    // Years come out sorted with the upper-case "AADT 2005" included, and both 2008 tables are
    // marked as sharing their year.
    QCOMPARE(listed, (QStringList{"AADT 2005 2005 1000", "aadt 2007 2007 2000",
                                  "aadt 2008 2008 2800 shared", "aadt 2008 b 2008 2900 shared"}));
    QVERIFY(h.problems().isEmpty());
    // The first 2008 table is checked field by field against the row that FixtureDb::station
    // wrote, including its report and image names.
    const StationYear& y2008 = h.years().at(2);
    QCOMPARE(y2008.route, QStringLiteral("MAIN ST"));
    QCOMPARE(y2008.location, QStringLiteral("BET OAK RD & ELM ST"));
    QCOMPARE(y2008.milePost.toDouble(), 31.28);
    QCOMPARE(y2008.sri, QStringLiteral("00000202__"));
    QCOMPARE(y2008.municipality, QStringLiteral("RARITAN TWP"));
    QCOMPARE(y2008.county, QStringLiteral("HUNTERDON"));
    QCOMPARE(y2008.report, QStringLiteral("1-4-201-wrpt-08_01_02_08.html"));
    QCOMPARE(y2008.imageNames, QStringLiteral("1-4-201a-08"));
    // Both 2007 (SOMERSET after HUNTERDON) and 2008 (HUNTERDON after SOMERSET) report the county
    // as differing.
    QCOMPARE(y2008.differs, QList<int>{StationField::County});
    QCOMPARE(h.years().at(1).differs, QList<int>{StationField::County});
    // Three distinct years are counted, 2005, 2007 and 2008, as the two 2008 tables make one.
    QCOMPARE(h.growth().yearsCounted, 3);
    // The latest year with photos is the first 2008 table, which holds image names, while the
    // latest year overall is "aadt 2008 b".
    QCOMPARE(h.latestWithPhotos(), &h.years().at(2));
    QCOMPARE(h.latest(), &h.years().at(3));

    // A station held by no table gives an empty history.
    QVERIFY(StationHistory::read(db, QStringLiteral("9-9-999")).isEmpty());
}

// Station numbers holding quote characters and statement text, which would break a query that
// pasted them in.
void TestStationHistory::stationNumberIsBoundNotSpliced_data()
{
    QTest::addColumn<QString>("number");
    QTest::newRow("single quote") << "1-4-'201";
    QTest::newRow("double quote") << "1-4-\"201";
    QTest::newRow("both") << "'\"; drop table x; --";
}

void TestStationHistory::stationNumberIsBoundNotSpliced()
{
    QFETCH(QString, number);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stations.sqlite"));
    FixtureDb::create(path, {createTable(QStringLiteral("aadt 2007")),
                             createTable(QStringLiteral("aadt 2008")),
                             station(QStringLiteral("aadt 2007"), number,
                                     QStringLiteral("HUNTERDON"), QStringLiteral("A"), 100),
                             station(QStringLiteral("aadt 2008"), number,
                                     QStringLiteral("HUNTERDON"), QStringLiteral("A"), 120),
                             station(QStringLiteral("aadt 2008"), QStringLiteral("other"),
                                     QStringLiteral("HUNTERDON"), QStringLiteral("A"), 7)});
    Database db;
    db.open(path);
    // The quoted number must still match its own rows: two years, with 120 - 100 = 20 as the
    // change.
    const StationHistory h = StationHistory::read(db, number);
    QCOMPARE(h.years().size(), 2);
    QCOMPARE(h.years().at(1).aadt, 120);
    QCOMPARE(h.years().at(1).change, 20);
    // The statement built for a table holds no station number, so the number can only be passed as
    // a bound value.
    QVERIFY(!StationHistory::rowStatement(QStringLiteral("aadt 2008")).contains(number));

    // A condition smuggled in as a station number matches no row.
    QVERIFY(StationHistory::read(db, QStringLiteral("x' or '1'='1")).isEmpty());
    QVERIFY(StationHistory::read(db, QStringLiteral("x\" or \"1\"=\"1")).isEmpty());
}

// Builds tables with a missing column, an AADT declared as TEXT, a table with almost no station
// columns, and a non-numeric AADT value, alongside two sound tables.
void TestStationHistory::tablesThatCannotBeReadAreListedWithTheirProblem()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stations.sqlite"));
    const QString n = QStringLiteral("1-4-201");
    // Removing "SI_LOCATION TEXT, " from the column list relies on that exact text appearing in
    // FixtureDb's columns.
    QString withoutLocation = FixtureDb::stationColumns();
    withoutLocation.replace(QStringLiteral("SI_LOCATION TEXT, "), QString());
    QString aadtAsText = FixtureDb::stationColumns();
    aadtAsText.replace(QStringLiteral("AADT INTEGER"), QStringLiteral("AADT TEXT"));
    FixtureDb::create(
        path,
        {createTable(QStringLiteral("aadt 2005")),
         QStringLiteral("CREATE TABLE \"aadt 2006\" ") + withoutLocation,
         QStringLiteral("CREATE TABLE \"aadt 2007\" ") + aadtAsText,
         QStringLiteral("CREATE TABLE \"aadt 2004\" (AADT INTEGER, county_descr TEXT)"),
         QStringLiteral("CREATE TABLE \"aadt 2003\" ") + withoutLocation,
         createTable(QStringLiteral("aadt 2002")), createTable(QStringLiteral("aadt 2008")),
         station(QStringLiteral("aadt 2005"), n, QStringLiteral("HUNTERDON"), QStringLiteral("A"),
                 1000),
         QStringLiteral("INSERT INTO \"aadt 2006\" (SI_STATION_NUM, AADT) VALUES ('%1', 1100)")
             .arg(n),
         station(QStringLiteral("aadt 2007"), n, QStringLiteral("HUNTERDON"), QStringLiteral("A"),
                 1200),
         // 2003 lacks a column but does not hold the station: not listed.
         QStringLiteral("INSERT INTO \"aadt 2003\" (SI_STATION_NUM, AADT) VALUES ('x', 1)"),
         // 2002 holds the station with an AADT that is no number.
         station(QStringLiteral("aadt 2002"), n, QStringLiteral("HUNTERDON"), QStringLiteral("A"),
                 0),
         QStringLiteral("UPDATE \"aadt 2002\" SET AADT = 'n/a'"),
         station(QStringLiteral("aadt 2008"), n, QStringLiteral("HUNTERDON"), QStringLiteral("A"),
                 1331)});
    Database db;
    db.open(path);
    // Problem tables that hold, or cannot be checked for, the station are listed as years with a
    // problem; 2003 lacks a column but holds no such station and is left out.
    const StationHistory h = StationHistory::read(db, n);
    QStringList listed;
    for (const StationYear& y : h.years())
        listed << QStringLiteral("%1 %2").arg(y.year).arg(y.readable() ? "read" : "problem");
    // "aadt 2004" is listed although it has no SI_STATION_NUM column, as its missing columns
    // prevent testing whether it holds the station.
    QCOMPARE(listed, (QStringList{"2002 problem", "2004 problem", "2005 read", "2006 problem",
                                  "2007 problem", "2008 read"}));
    // One problem sentence per listed problem table, in year order, naming the table and the
    // cause.
    QCOMPARE(
        h.problems(),
        (QStringList{"Table \"aadt 2002\" holds the AADT \"n/a\" for this station, which is not a "
                     "whole number, so its year is left out.",
                     "Table \"aadt 2004\" lacks the columns SI_STATION_NUM, SI_STREET_NAME, "
                     "SI_LOCATION, SI_MP, REPORT, SI_SRI, municipality_descr, IMAGENAMES, so its "
                     "year is left out.",
                     "Table \"aadt 2006\" lacks the column SI_LOCATION, so its year is left out.",
                     "Table \"aadt 2007\" declares AADT as TEXT where a number is expected, so its "
                     "year is left out."}));
    // The readable years are compared as if the others were not there.
    QCOMPARE(comparison(h.years().at(5)), QStringLiteral("2005:331:33.1:35"));
    // Only 2005 and 2008 are readable, so growth spans three years: 1331 / 1000 gives +10.0 % a
    // year.
    QCOMPARE(h.growth().yearsCounted, 2);
    QCOMPARE(h.summary(), QStringLiteral("Counted in 2 years from 2005 to 2008: average annual "
                                         "growth +10.0 % (compound)."));
}

void TestStationHistory::latestYears()
{
    // 2008 is unreadable, so the latest readable year is 2007, and its image names of a single
    // blank do not count as photos.
    QList<StationYear> years = yearsFrom(QStringLiteral("2006=1 2007=2 2008=?"));
    years[0].imageNames = QStringLiteral("a,b");
    years[1].imageNames = QStringLiteral(" ");
    const StationHistory h = StationHistory::fromYears(QStringLiteral("1"), years);
    QCOMPARE(h.latest()->year, 2007);
    QCOMPARE(h.latestWithPhotos()->year, 2006);
    // With no years both latest lookups return nullptr rather than a dangling pointer.
    const StationHistory none = StationHistory::fromYears(QStringLiteral("1"), {});
    QCOMPARE(none.latest(), nullptr);
    QCOMPARE(none.latestWithPhotos(), nullptr);
}

// These tests need no widgets, so the application object runs without a GUI.
QTEST_GUILESS_MAIN(TestStationHistory)
#include "test_stationhistory.moc"
