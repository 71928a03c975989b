// The AADT change allowed between two count years, by the size of the earlier count.

#include "data/aadtchangebands.h"
#include "platform/stradexerror.h"

#include <QTest>

// Checks the default bands at their edges and the text form that parse reads and toString writes.
class TestAadtChangeBands : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data()
    {
        QTest::addColumn<qint64>("earlier");
        QTest::addColumn<qint64>("later");
        QTest::addColumn<int>("allowed");
        QTest::addColumn<bool>("exceeds");
        // 600 lies in the first band, which allows 50%, that is 300 either way: 900 and 300 are
        // within it, and 901 is not.
        QTest::newRow("small road, half again") << qint64(600) << qint64(900) << 50 << false;
        QTest::newRow("small road, more than half") << qint64(600) << qint64(901) << 50 << true;
        QTest::newRow("small road, down by half") << qint64(600) << qint64(300) << 50 << false;
        // 999 is still in the first band, whose 50% allows at most 1498.5, so 1500 exceeds; 1000
        // starts the 35% band, where 1350 is the limit.
        QTest::newRow("last AADT of the first band") << qint64(999) << qint64(1500) << 50 << true;
        QTest::newRow("first AADT of the second band")
            << qint64(1000) << qint64(1350) << 35 << false;
        QTest::newRow("second band, beyond") << qint64(1000) << qint64(1351) << 35 << true;
        QTest::newRow("collector") << qint64(12000) << qint64(15000) << 25 << false;
        // 20% of 30000 is 6000, so a fall to 24000 is allowed and a fall to 23999 exceeds.
        QTest::newRow("arterial, down") << qint64(30000) << qint64(23999) << 20 << true;
        QTest::newRow("freeway") << qint64(120000) << qint64(138000) << 15 << false;
        QTest::newRow("freeway, beyond") << qint64(120000) << qint64(138001) << 15 << true;
        // From 0, any rise exceeds, since 50% of nothing is nothing, while no change at all does
        // not.
        QTest::newRow("from nothing to something") << qint64(0) << qint64(1) << 50 << true;
        QTest::newRow("nothing both years") << qint64(0) << qint64(0) << 50 << false;
    }
    void defaults()
    {
        QFETCH(qint64, earlier);
        QFETCH(qint64, later);
        QFETCH(int, allowed);
        QFETCH(bool, exceeds);
        const AadtChangeBands bands = AadtChangeBands::defaults();
        QCOMPARE(bands.allowedPercent(earlier), allowed);
        QCOMPARE(bands.exceeds(earlier, later), exceeds);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: the text is read back as it was
        // Rows without an error must round-trip: toString of what parse read must equal the input
        // text exactly.
        QTest::newRow("the defaults") << AadtChangeBands::defaults().toString() << QString();
        QTest::newRow("one band") << "*:30" << QString();
        QTest::newRow("two bands") << "2000:40,*:10" << QString();
        // An error row's text is matched as a part of the thrown message, not as the whole
        // message.
        QTest::newRow("no last band") << "2000:40"
                                      << "the last band must be";
        QTest::newRow("star not last") << "*:40,2000:10"
                                       << "only the last band";
        QTest::newRow("falling bounds") << "5000:40,2000:30,*:10"
                                        << "the bounds must rise";
        QTest::newRow("no percentage") << "2000,*:10"
                                       << "is not BOUND:PERCENT";
        QTest::newRow("negative percentage") << "2000:-5,*:10"
                                             << "is not a whole percentage";
        QTest::newRow("bound not a number") << "many:40,*:10"
                                            << "is not an AADT above 0";
        // The empty text gets the same message as an entry that has no colon.
        QTest::newRow("empty") << ""
                               << "is not BOUND:PERCENT";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        try {
            const AadtChangeBands bands = AadtChangeBands::parse(text);
            // This is reached only when parse did not throw, so a row that expects an error fails
            // here.
            QVERIFY2(error.isEmpty(), "read without an error");
            QCOMPARE(bands.toString(), text);
        } catch (const StradexError& e) {
            // A throw on a row that expects no error fails as well, since error is then empty.
            QVERIFY2(!error.isEmpty() && e.message().contains(error), qPrintable(e.message()));
        }
    }

    void overriddenBandsDecide()
    {
        const AadtChangeBands bands = AadtChangeBands::parse(QStringLiteral("2000:40,*:10"));
        QCOMPARE(bands.allowedPercent(1999), 40);
        // A bound is the first AADT of the next band: 1999 gets 40%, and 2000 gets 10%.
        QCOMPARE(bands.allowedPercent(2000), 10);
        QVERIFY(!bands.exceeds(1000, 1400));
        // 10% of 10000 is 1000, so 11001 is one past the allowed rise.
        QVERIFY(bands.exceeds(10000, 11001));
    }
};

QTEST_GUILESS_MAIN(TestAadtChangeBands)
#include "test_aadtchangebands.moc"
