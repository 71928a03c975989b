/*
 * Builds the chart data in two passes over the history's years, and both passes skip tables that
 * cannot be read or hold no count. The first pass finds the first and last counted years and the
 * largest AADT. The second pass fills one slot per calendar year in that range, so a year with no
 * count keeps empty lists. A year held by several tables gets one count per table, in list order.
 * The axis step and the axis top are then derived from the largest count.
 */
#include "history/historychartseries.h"

#include <algorithm>

namespace {
constexpr int AxisSteps = 5;
}

HistoryChartSeries::HistoryChartSeries(const StationHistory& history)
{
    int first = 0;
    int last = 0;
    qint64 largest = 0;
    for (const StationYear& y : history.years()) {
        if (!y.readable() || !y.counted)
            continue;
        // A year of 0 serves as "none found yet", so an empty or uncounted history leaves the
        // series empty.
        if (!first)
            first = y.year;
        last = y.year;
        largest = std::max(largest, y.aadt);
    }
    if (!first)
        return;
    for (int year = first; year <= last; ++year)
        m_years.append({year, {}, {}});
    for (const StationYear& y : history.years()) {
        if (!y.readable() || !y.counted)
            continue;
        Year& at = m_years[y.year - first];
        at.counts << y.aadt;
        at.flagged << y.flagged;
    }
    m_axisStep = roundStep(largest, AxisSteps);
    // Largest 1,234: roundStep tries 5, 10, 20, 25, 50, 100 and 200, all too small for five steps,
    // then takes 250 (5 × 250 = 1,250). The top becomes 5 × 250 = 1,250. A largest count of 0
    // still gives an axis of one step.
    m_axisMaximum = std::max<qint64>(1, (largest + m_axisStep - 1) / m_axisStep) * m_axisStep;
}

qint64 HistoryChartSeries::roundStep(qint64 range, int steps)
{
    if (range <= 0)
        return 1;
    for (qint64 power = 1;; power *= 10) {
        // 2.5 times a power of ten is whole from 10 on.
        for (qint64 step : {power, 2 * power, power >= 10 ? 5 * power / 2 : 0, 5 * power})
            if (step > 0 && step * steps >= range)
                return step;
    }
}
