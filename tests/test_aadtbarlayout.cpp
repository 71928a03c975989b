/*
 * Tests AadtBarLayout, the geometry of a bar chart of AADT values. It checks the round ticks of
 * the value axis, the mapping of categories and values to pixels, which bars are drawn when there
 * are more bars than pixel columns, and which bar lies under the pointer. The pixel tests compare
 * the layout's own visibleBars and barAt with a scan of every bar's rectangle.
 */
#include "map/aadtbarlayout.h"

#include <QTest>

#include <algorithm>
#include <cmath>

namespace {
double valueOf(int bar)
{
    // Gives each bar a height from 0 to 99 that changes from one bar to the next, so short bars
    // lie beside tall ones in the barAt test.
    return double(bar * 7919 % 100);
}

// The bars whose rectangles cover the centre of some pixel column, bar by bar.
std::vector<int> coveringBars(const AadtBarLayout& layout)
{
    std::vector<int> bars;
    for (int bar = 0; bar < layout.barCount(); ++bar) {
        // Height does not matter for horizontal cover, so every bar is given the value 1.
        const QRectF r = layout.barRect(bar, 1);
        // A pixel column's centre lies at n + 0.5, so this asks whether a whole n lies between
        // left - 0.5 and right - 0.5. A bar from 10.2 to 10.4 covers none (ceil 9.7 = 10 > floor
        // 9.9 = 9); a bar from 10.4 to 10.6 covers column 10.
        if (std::ceil(r.left() - 0.5) <= std::floor(r.right() - 0.5))
            bars.push_back(bar);
    }
    return bars;
}
} // namespace

class TestAadtBarLayout : public QObject
{
    Q_OBJECT

private slots:
    // The value axis is labelled at 0 and whole multiples of a round step, at most
    // maxIntervals steps, up to the first label at or above the largest bar.
    void valueTicks_data()
    {
        QTest::addColumn<int>("bars");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<int>("maxIntervals");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("top");

        // With no bars the axis gets no labels at all and top is 1, whatever largest value is
        // passed.
        QTest::newRow("no bars") << 0 << 0.0 << 5 << QList<double>{} << 1.0;
        QTest::newRow("no bars, a stale largest value")
            << 0 << 500.0 << 5 << QList<double>{} << 1.0;
        // Bars that are all zero still get the single label 0, and top stays 1 rather than 0.
        QTest::newRow("bars of 0") << 3 << 0.0 << 5 << QList<double>{0} << 1.0;
        QTest::newRow("one vehicle") << 1 << 1.0 << 5 << QList<double>{0, 1} << 1.0;
        QTest::newRow("fractions round up to a whole step")
            << 1 << 0.4 << 5 << QList<double>{0, 1} << 1.0;
        QTest::newRow("small counts step by one")
            << 2 << 3.0 << 5 << QList<double>{0, 1, 2, 3} << 3.0;
        QTest::newRow("step of two") << 2 << 7.0 << 5 << QList<double>{0, 2, 4, 6, 8} << 8.0;
        // Steps of 2.5 would fit 9 within four intervals, yet the expected labels step by 5.
        QTest::newRow("no step of 2.5 below ten")
            << 2 << 9.0 << 4 << QList<double>{0, 5, 10} << 10.0;
        QTest::newRow("step of 25") << 2 << 90.0 << 4 << QList<double>{0, 25, 50, 75, 100} << 100.0;
        QTest::newRow("a station's AADT")
            << 1 << 32495.0 << 5 << QList<double>{0, 10000, 20000, 30000, 40000} << 40000.0;
        QTest::newRow("largest on a step")
            << 9 << 100000.0 << 5 << QList<double>{0, 20000, 40000, 60000, 80000, 100000}
            << 100000.0;
        QTest::newRow("step of 25,000")
            << 9 << 112000.0 << 5 << QList<double>{0, 25000, 50000, 75000, 100000, 125000}
            << 125000.0;
        // With one interval allowed, a single step must reach 112000, and the round step expected
        // is 200000.
        QTest::newRow("a low chart") << 9 << 112000.0 << 1 << QList<double>{0, 200000} << 200000.0;
        // A maxIntervals of 0 behaves as 1, which the size check in valueTicks also assumes
        // through std::max.
        QTest::newRow("no room given") << 9 << 260.0 << 0 << QList<double>{0, 500} << 500.0;
    }
    void valueTicks()
    {
        QFETCH(int, bars);
        QFETCH(double, maxValue);
        QFETCH(int, maxIntervals);
        QFETCH(QList<double>, values);
        QFETCH(double, top);
        const AadtBarLayout::ValueTicks ticks =
            AadtBarLayout::valueTicks(bars, maxValue, maxIntervals);
        QCOMPARE(ticks.values, values);
        QCOMPARE(ticks.top, top);
        if (values.size() > 1)
            QCOMPARE(ticks.step, values.at(1));
        QVERIFY(ticks.values.size() <= std::max(1, maxIntervals) + 1);
    }

    void geometry()
    {
        // A plot 150 wide for 3 bars gives 50 pixels to each category; the values 0 to 100 over
        // 200 pixels give 2 pixels per unit.
        const AadtBarLayout layout(QRectF(40, 30, 150, 200), 3, 0, 100);
        // Categories of 50 pixels from -0.5 at the plot's left edge; values upwards.
        QCOMPARE(layout.position(-0.5, 100), QPointF(40, 30));
        QCOMPARE(layout.position(2.5, 0), QPointF(190, 230));
        // Bar 1 is centred at 40 + 1.5 * 50 = 115 and is 40 wide, 80% of its category; value 50 is
        // 100 pixels tall, from y 130 down to the bottom at 230.
        QCOMPARE(layout.barRect(1, 50), QRectF(95, 130, 40, 100));
        QCOMPARE(layout.valueAt(130), 50.0);
        // A bar a pixel wide or wider stays; a narrower one widens about its middle.
        QCOMPARE(layout.visibleBarRect(1, 50), layout.barRect(1, 50));
        // 1000 bars over 150 pixels leave each bar well under a pixel wide.
        const AadtBarLayout dense(QRectF(40, 30, 150, 200), 1000, 0, 100);
        const QRectF thin = dense.barRect(500, 50);
        QVERIFY(thin.width() < 1);
        const QRectF shown = dense.visibleBarRect(500, 50);
        QCOMPARE(shown.width(), 1.0);
        QCOMPARE(shown.center(), thin.center());
        QCOMPARE(shown.top(), thin.top());
    }

    void visibleBarsAreThoseThatCoverAPixel_data()
    {
        QTest::addColumn<QRectF>("plot");
        QTest::addColumn<int>("bars");
        QTest::newRow("three wide bars") << QRectF(40, 30, 150, 200) << 3;
        QTest::newRow("a bar for each pixel column") << QRectF(40, 30, 150, 200) << 150;
        QTest::newRow("a bar and a quarter for each pixel column")
            << QRectF(40, 30, 160, 200) << 200;
        QTest::newRow("more bars than pixels, plot between pixels")
            << QRectF(40.37, 30, 141.3, 200) << 1997;
        QTest::newRow("a million bars") << QRectF(38.6, 30, 170.25, 200) << 1000000;
        QTest::newRow("no bars") << QRectF(40, 30, 150, 200) << 0;
    }
    void visibleBarsAreThoseThatCoverAPixel()
    {
        QFETCH(QRectF, plot);
        QFETCH(int, bars);
        const AadtBarLayout layout(plot, bars, 0, 100);
        const std::vector<int> visible = layout.visibleBars();
        // There is at most one visible bar for each pixel column, plus one for a plot that starts
        // between pixels.
        QVERIFY(visible.size() <= std::size_t(std::ceil(plot.width()) + 1));
        QCOMPARE(visible, coveringBars(layout));
    }

    // The pointer finds the bar that covers the centre of the pixel under it.
    void barUnderAPixel_data()
    {
        QTest::addColumn<QRectF>("plot");
        QTest::addColumn<int>("bars");
        QTest::newRow("three wide bars") << QRectF(3.5, 2, 40, 30) << 3;
        QTest::newRow("as many bars as pixel columns") << QRectF(3, 2, 40, 30) << 40;
        QTest::newRow("more bars than pixels") << QRectF(3.25, 2.5, 40, 30) << 97;
        QTest::newRow("many more bars than pixels") << QRectF(3.25, 2.5, 40, 30) << 1000;
    }
    void barUnderAPixel()
    {
        QFETCH(QRectF, plot);
        QFETCH(int, bars);
        const AadtBarLayout layout(plot, bars, 0, 100);
        // The 48 by 36 pixel scan reaches beyond every plot's right and bottom edges, so pixels
        // outside the plot must give -1.
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 48; ++x) {
                const QPointF centre(x + 0.5, y + 0.5);
                int expected = -1;
                for (int bar = 0; bar < bars; ++bar) {
                    const QRectF r = layout.barRect(bar, valueOf(bar));
                    // Later bars overwrite earlier ones, so where two rectangles both hold a
                    // centre, the higher-numbered bar is expected.
                    if (plot.contains(centre) && centre.x() >= r.left() &&
                        centre.x() <= r.right() && centre.y() >= r.top() &&
                        centre.y() <= r.bottom())
                        expected = bar;
                }
                const int found = layout.barAt(x, y, valueOf);
                if (found != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): bar %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(found)
                                         .arg(expected)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestAadtBarLayout)
#include "test_aadtbarlayout.moc"
