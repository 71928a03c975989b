/*
 * Tests the station history views: the table model's texts, marks and tool tips, the CSV writer's
 * quoting and number forms, and the chart series' axis years, per-year counts, axis maximum and
 * step. Each test builds StationYear values with the year helper, turns them into a history with
 * StationHistory::fromYears, and hands that history to the class under test. The locale is fixed
 * first because the expected texts depend on its grouping and decimal marks.
 */
#include "data/stationfields.h"
#include "history/historychartseries.h"
#include "history/historycsvwriter.h"
#include "history/historytablemodel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QLocale>
#include <QTest>

namespace {

// A negative aadt marks the year as having no count and stores 0, so -1 stands for a table without
// a count. Every year gets the same route and county, so a test changes one field to make a
// difference appear.
StationYear year(const QString& table, int y, qint64 aadt)
{
    StationYear s;
    s.table = table;
    s.year = y;
    s.counted = aadt >= 0;
    s.aadt = aadt < 0 ? 0 : aadt;
    s.route = QStringLiteral("MAIN ST");
    s.county = QStringLiteral("HUNTERDON");
    return s;
}

} // namespace

class TestHistoryTable : public QObject
{
    Q_OBJECT

private slots:
    // Expected texts such as "+1,234.5 %" depend on this locale's comma grouping and point
    // decimal.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The rows fix the format: one decimal, rounded half up, and a sign only when the rounded
    // value is not zero. 0.04 and -0.04 both round to 0.0, so both show "0.0 %" with no sign.
    void percentText_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("text");
        QTest::newRow("rise") << 40.0 << "+40.0 %";
        QTest::newRow("fall") << -20.04 << "-20.0 %";
        QTest::newRow("rounds up") << 33.15 << "+33.2 %";
        QTest::newRow("too small to show, rising") << 0.04 << "0.0 %";
        QTest::newRow("too small to show, falling") << -0.04 << "0.0 %";
        QTest::newRow("grouped") << 1234.5 << "+1,234.5 %";
    }

    void percentText()
    {
        QFETCH(double, percent);
        QFETCH(QString, text);
        QCOMPARE(HistoryTableModel::percentText(percent), text);
    }

    void marksAndTexts()
    {
        // Rows 0 to 3 hold 2006 with AADT 0, 2007 with 2000, 2008 with 2800, and a second 2008
        // table without a count. From 2000 to 2800 the change is +800, which is +40.0 %. The
        // "a,,b" image list counts as 2 photos because the empty entry is skipped.
        QList<StationYear> years{year(QStringLiteral("aadt 2006"), 2006, 0),
                                 year(QStringLiteral("aadt 2007"), 2007, 2000),
                                 year(QStringLiteral("aadt 2008"), 2008, 2800),
                                 year(QStringLiteral("aadt 2008 b"), 2008, -1)};
        years[2].county = QStringLiteral("SOMERSET");
        years[2].imageNames = QStringLiteral("a,,b");
        years[2].report = QStringLiteral("r.html");
        HistoryTableModel model;
        // The tester checks the model's consistency after each change, and Fatal mode ends the
        // test at the first breach.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setHistory(StationHistory::fromYears(QStringLiteral("1"), years));
        using M = HistoryTableModel::Mark;
        // A percentage from an AADT of 0 would divide by zero, so row 1 shows "undefined" and is
        // flagged.
        QCOMPARE(model.text(1, HistoryTableModel::PercentColumn), QStringLiteral("undefined"));
        QCOMPARE(model.mark(1, HistoryTableModel::PercentColumn), M::Flagged);
        QCOMPARE(model.toolTip(1, HistoryTableModel::PercentColumn),
                 QStringLiteral("No percentage: the AADT of 2006 was 0"));
        QCOMPARE(model.text(2, HistoryTableModel::ChangeColumn), QStringLiteral("+800"));
        QCOMPARE(model.toolTip(2, HistoryTableModel::PercentColumn),
                 QStringLiteral("+40.0 % from 2,000 in 2007; 35 % allowed from that AADT"));
        QCOMPARE(model.mark(2, HistoryTableModel::CountyColumn), M::Differs);
        QCOMPARE(model.mark(2, HistoryTableModel::RouteColumn), M::None);
        QCOMPARE(model.text(2, HistoryTableModel::PhotosColumn), QStringLiteral("2"));
        QCOMPARE(model.mark(2, HistoryTableModel::PhotosColumn), M::Link);
        QCOMPARE(model.mark(2, HistoryTableModel::ReportColumn), M::Link);
        QCOMPARE(model.mark(1, HistoryTableModel::ReportColumn), M::None);
        QCOMPARE(model.mark(1, HistoryTableModel::PhotosColumn), M::None);
        QCOMPARE(model.text(2, HistoryTableModel::YearColumn), QStringLiteral("2008 *"));
        QCOMPARE(model.mark(2, HistoryTableModel::YearColumn), M::SharedYear);
        QCOMPARE(model.text(3, HistoryTableModel::AadtColumn), QStringLiteral("no count"));
        // The table without a count still compares its description with the year before.
        QCOMPARE(model.mark(3, HistoryTableModel::CountyColumn), M::Differs);
        QCOMPARE(model.toolTip(3, HistoryTableModel::CountyColumn),
                 QStringLiteral("SOMERSET in 2008"));
        // 2007 is reported as an absolute change because its percentage is undefined. 2008 is
        // reported as a percentage, with the band that applies to its base AADT.
        QCOMPARE(model.flaggedText(),
                 QStringLiteral("Changes beyond the allowed band: 2007 (+2,000 from 2006, 50 % "
                                "allowed); 2008 (+40.0 % from 2007, 35 % allowed)."));
        QVERIFY(model.sharedYearText().startsWith(QLatin1String("* More than one table")));

        // A single year has no change to flag and no shared year, so both note texts become empty.
        // The new history replaces the earlier four rows.
        model.setHistory(StationHistory::fromYears(QStringLiteral("1"), years.mid(1, 1)));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.flaggedText(), QString());
        QCOMPARE(model.sharedYearText(), QString());
    }

    void csvQuotesAndNumbers()
    {
        // 9996 - 10000 gives -4, and -4 / 10000 is -0.04 %, which the CSV writes as 0.0.
        QList<StationYear> years{year(QStringLiteral("aadt 2007"), 2007, 10000),
                                 year(QStringLiteral("aadt 2008"), 2008, 9996)};
        years[1].location = QStringLiteral("BET \"OAK\" RD, ELM ST");
        years[0].milePost = 12.0;
        years[1].milePost = qlonglong(12);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        HistoryCsvWriter::write(out, StationHistory::fromYears(QStringLiteral("1-4-201"), years));
        // The file is a header plus two rows, each ending in "\r\n". Splitting on '\n' therefore
        // leaves a trailing "\r" on each line and an empty fourth piece.
        const QList<QByteArray> lines = out.data().split('\n');
        QCOMPARE(lines.size(), 4);
        // The location holds a comma and quotes, so the whole field is quoted and each inner quote
        // is doubled. The integer mile post is written as 12.
        QCOMPARE(lines.at(2), QByteArray("1-4-201,2008,aadt 2008,9996,-4,0.0,25,no,MAIN ST,,"
                                         "\"BET \"\"OAK\"\" RD, ELM ST\",12,,HUNTERDON,0,,"
                                         "Location,\r"));
    }

    void chartSeries_data()
    {
        QTest::addColumn<QList<StationYear>>("years");
        QTest::addColumn<QList<int>>("axisYears");
        QTest::addColumn<QList<int>>("countsPerYear");
        QTest::addColumn<qint64>("axisMaximum");

        // The axis runs through every year from first to last, and a year without data has no
        // counts. 2800 rounds up to an axis maximum of 3000.
        QTest::newRow("gaps stay empty")
            << QList<StationYear>{year("aadt 2004", 2004, 1000), year("aadt 2007", 2007, 2800)}
            << QList<int>{2004, 2005, 2006, 2007} << QList<int>{1, 0, 0, 1} << qint64(3000);
        // A row without a count leaves its year empty. A counted AADT of 0 still adds a count to
        // its year.
        QTest::newRow("a row without a count is a gap")
            << QList<StationYear>{year("aadt 2006", 2006, 100), year("aadt 2007", 2007, -1),
                                  year("aadt 2008", 2008, 0)}
            << QList<int>{2006, 2007, 2008} << QList<int>{1, 0, 1} << qint64(100);
        // Each table of a year adds its own count, and the 52000 maximum rounds up to 60000.
        QTest::newRow("two tables of a year")
            << QList<StationYear>{year("aadt 2008", 2008, 52000), year("aadt 2008 b", 2008, 51000)}
            << QList<int>{2008} << QList<int>{2} << qint64(60000);
        // Counts that are all zero still give an axis maximum of 1.
        QTest::newRow("only zeros") << QList<StationYear>{year("aadt 2008", 2008, 0)}
                                    << QList<int>{2008} << QList<int>{1} << qint64(1);
        // With no counted year the series has no years and an axis maximum of 0.
        QTest::newRow("no count") << QList<StationYear>{year("aadt 2008", 2008, -1)} << QList<int>{}
                                  << QList<int>{} << qint64(0);
    }

    void chartSeries()
    {
        QFETCH(QList<StationYear>, years);
        QFETCH(QList<int>, axisYears);
        QFETCH(QList<int>, countsPerYear);
        QFETCH(qint64, axisMaximum);
        const HistoryChartSeries series(StationHistory::fromYears(QStringLiteral("1"), years));
        QList<int> gotYears;
        QList<int> gotCounts;
        for (const HistoryChartSeries::Year& y : series.years()) {
            gotYears << y.year;
            gotCounts << int(y.counts.size());
        }
        QCOMPARE(gotYears, axisYears);
        QCOMPARE(gotCounts, countsPerYear);
        QCOMPARE(series.axisMaximum(), axisMaximum);
        // The maximum must be a whole number of steps. This is checked only when the series is not
        // empty.
        if (!series.isEmpty())
            QCOMPARE(series.axisMaximum() % series.axisStep(), 0);
    }

    // The expected steps are 1, 2, 2.5 or 5 times a power of ten, and never smaller than range /
    // 5. For example, 1200 / 5 = 240 gives 250, and 5001 / 5 = 1000.2 gives 2000. A range of 0 or
    // 4 still gives 1.
    void roundStep_data()
    {
        QTest::addColumn<qint64>("range");
        QTest::addColumn<qint64>("step");
        QTest::newRow("zero") << qint64(0) << qint64(1);
        QTest::newRow("small") << qint64(4) << qint64(1);
        QTest::newRow("2.5") << qint64(1200) << qint64(250);
        QTest::newRow("exact") << qint64(5000) << qint64(1000);
        QTest::newRow("just above") << qint64(5001) << qint64(2000);
        QTest::newRow("large") << qint64(230000) << qint64(50000);
    }

    void roundStep()
    {
        QFETCH(qint64, range);
        QFETCH(qint64, step);
        QCOMPARE(HistoryChartSeries::roundStep(range, 5), step);
    }
};

// The tests need no GUI application. The moc include is required because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestHistoryTable)
#include "test_historytable.moc"
