#pragma once

#include "data/stationhistory.h"

#include <QList>

// What the AADT chart of a station's history shows: one place on the axis for every year
// from the first counted year to the last, each with the counts of its tables (none for a
// year without a count, which the chart leaves empty rather than drawing a zero), and a
// value axis from 0 to a round number above the largest count.
class HistoryChartSeries final
{
public:
    struct Year
    {
        int year = 0;
        QList<qint64> counts; // one for each table of the year with a count, in list order
        QList<bool> flagged;  // whether each count's change exceeds its band

        bool operator==(const Year&) const = default;
    };

    explicit HistoryChartSeries(const StationHistory& history);

    const QList<Year>& years() const { return m_years; }
    bool isEmpty() const { return m_years.isEmpty(); }
    // The top of the value axis and the distance between its labels.
    qint64 axisMaximum() const { return m_axisMaximum; }
    qint64 axisStep() const { return m_axisStep; }

    // The smallest step of the form 1, 2, 2.5 or 5 times a power of ten that divides a
    // value range into at most `steps` parts (1 for a range of 0).
    static qint64 roundStep(qint64 range, int steps);

private:
    QList<Year> m_years;
    qint64 m_axisMaximum = 0;
    qint64 m_axisStep = 1;
};
