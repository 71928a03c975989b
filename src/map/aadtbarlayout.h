#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <vector>

// Where the bars of the AADT chart lie in its plot: bar k of n stands on category k of
// an axis from -0.5 to n - 0.5 across the plot, BarWidth of a category wide, from 0 up
// to its value on a value axis from minValue (bottom) to maxValue (top).
//
// The plot's pixels are the unit squares of its coordinates, and a bar shows in the
// pixels whose centres it covers. When there are more bars than pixel columns, a bar is
// narrower than a pixel and each pixel column shows at most one bar, the one that covers
// its centre: drawing only those bars, each at least a pixel wide, gives the picture of
// all of them at the cost of the plot's width, and keeps it when the bars are too thin
// for the painter to fill.
class AadtBarLayout
{
public:
    static constexpr double BarWidth = 0.8;

    AadtBarLayout(const QRectF& plot, int barCount, double minValue, double maxValue);

    int barCount() const { return m_count; }
    // A point of the plot for a position on the category axis and a value.
    QPointF position(double category, double value) const;
    QRectF barRect(int bar, double value) const;
    // The bar's rectangle, widened about its middle to a pixel when it is narrower: it
    // fills the pixel column nearest to its middle, the one whose centre it covers if any.
    QRectF visibleBarRect(int bar, double value) const;
    // The value at a height of the plot.
    double valueAt(double y) const;

    // The bar that covers the centre of the pixel column starting at x; -1 for none.
    int barAtColumn(int x) const;
    // The bar that covers the centre of the pixel starting at (x, y) when its value is
    // barValue(bar); -1 for none.
    template <typename ValueOf> int barAt(int x, int y, ValueOf barValue) const
    {
        if (!m_plot.contains(QPointF(x + 0.5, y + 0.5)))
            return -1;
        const int bar = barAtColumn(x);
        if (bar < 0)
            return -1;
        const double v = barValue(bar);
        const double at = valueAt(y + 0.5);
        const bool within = v >= 0 ? at >= 0 && at <= v : at <= 0 && at >= v;
        return within ? bar : -1;
    }
    // The bars that show in some pixel column, left to right, each once.
    std::vector<int> visibleBars() const;

    // The labelled values of the value axis and the axis's top: 0 and whole multiples of
    // a round step (1, 2, 2.5 or 5 times a power of ten, at least 1, as the values are
    // whole vehicle counts) up to the first at or above the largest value, with at most
    // maxIntervals steps. A chart without bars has no labels; one whose values are all 0
    // has the label 0 alone under a top of 1.
    struct ValueTicks
    {
        double top = 1;
        double step = 0; // 0 without labels
        QList<double> values;
    };
    static ValueTicks valueTicks(int barCount, double maxValue, int maxIntervals);

private:
    QRectF m_plot;
    int m_count;
    double m_min;
    double m_max;
};
