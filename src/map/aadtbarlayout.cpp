/*
 * Maps the AADT chart between category and value coordinates and the plot's pixels, both ways.
 * position and barRect go from a bar to its place; valueAt and barAtColumn go from a pixel back to
 * a value and a bar; visibleBars walks every pixel column to pick the bars that show. valueTicks
 * is static and chooses the value axis's labels from the values alone.
 */
#include "map/aadtbarlayout.h"

#include <cmath>

namespace {
// Allowance for rounding: a bar whose edge touches a pixel's centre counts as covering it.
constexpr double Slack = 1e-9;
} // namespace

AadtBarLayout::AadtBarLayout(const QRectF& plot, int barCount, double minValue, double maxValue)
    : m_plot(plot)
    , m_count(barCount)
    , m_min(minValue)
    , m_max(maxValue)
{
}

QPointF AadtBarLayout::position(double category, double value) const
{
    // Category k lies at the centre of its nth of the width: with left 0, width 100 and 4 bars,
    // category 1 is at 37.5.
    const double x = m_plot.left() + (category + 0.5) * m_plot.width() / m_count;
    // Screen y grows downward, so m_max maps to the top edge and m_min to the bottom.
    const double y = m_plot.top() + (m_max - value) * m_plot.height() / (m_max - m_min);
    return QPointF(x, y);
}

QRectF AadtBarLayout::barRect(int bar, double value) const
{
    // Spans bar − 0.4 to bar + 0.4, from the value down to 0. normalized keeps the rectangle valid
    // for negative values.
    return QRectF(position(bar - BarWidth / 2, value), position(bar + BarWidth / 2, 0))
        .normalized();
}

QRectF AadtBarLayout::visibleBarRect(int bar, double value) const
{
    QRectF rect = barRect(bar, value);
    if (rect.width() < 1) {
        const double middle = rect.center().x();
        rect.setLeft(middle - 0.5);
        rect.setRight(middle + 0.5);
    }
    return rect;
}

double AadtBarLayout::valueAt(double y) const
{
    return m_max - (y - m_plot.top()) * (m_max - m_min) / m_plot.height();
}

int AadtBarLayout::barAtColumn(int x) const
{
    if (m_count <= 0 || m_plot.width() <= 0)
        return -1;
    // The inverse of position at the pixel's centre. With left 0, width 100 and 4 bars, x = 37
    // gives 37.5 × 4 / 100 − 0.5 = 1, so bar 1. x = 49 gives 1.48, which is 0.48 from bar 1 and so
    // beyond its 0.4 half-width: -1.
    const double category = (x + 0.5 - m_plot.left()) * m_count / m_plot.width() - 0.5;
    const double nearest = std::round(category);
    if (nearest < 0 || nearest >= m_count || std::abs(category - nearest) > BarWidth / 2 + Slack)
        return -1;
    return int(nearest);
}

std::vector<int> AadtBarLayout::visibleBars() const
{
    std::vector<int> bars;
    const int first = int(std::floor(m_plot.left()));
    const int end = int(std::ceil(m_plot.right()));
    for (int x = first; x < end; ++x) {
        const int bar = barAtColumn(x);
        if (bar >= 0 && (bars.empty() || bars.back() != bar))
            bars.push_back(bar);
    }
    return bars;
}

AadtBarLayout::ValueTicks AadtBarLayout::valueTicks(int barCount, double maxValue, int maxIntervals)
{
    ValueTicks ticks;
    if (barCount <= 0)
        return ticks;
    if (!(maxValue > 0)) {
        ticks.values = {0};
        return ticks;
    }
    const double smallest = maxValue / std::max(1, maxIntervals);
    // The first round step that is at least the smallest step, and at least 1.
    double power = 1;
    while (power * 10 < smallest)
        power *= 10;
    double step = power * 10;
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
        // 2.5 times 1 is no whole number.
        if (factor == 2.5 && power < 10)
            continue;
        if (power * factor >= smallest) {
            step = power * factor;
            break;
        }
    }
    // For a largest value of 12345 and 5 intervals, the smallest step is 2469, power reaches 1000,
    // and 2500 is the first factor at or above it. That gives 5 intervals and a top of 12500.
    const double intervals = std::ceil(maxValue / step);
    ticks.step = step;
    ticks.top = intervals * step;
    for (int i = 0; i <= int(intervals); ++i)
        ticks.values << i * step;
    return ticks;
}
