#pragma once

#include "data/stationhistory.h"

#include <QWidget>

class QPainter;

// The AADT chart of a station's history: a bar for each count, on an axis of every year
// from the first count to the last, so that a year without a count shows as a gap; a count
// whose change exceeds its band is drawn in the flag colour. The same drawing serves the
// window and the station sheet.
class HistoryChart final : public QWidget
{
    Q_OBJECT

public:
    static const QColor BarColour;
    static const QColor FlagColour;

    explicit HistoryChart(QWidget* parent = nullptr);

    void setHistory(const StationHistory& history);

    // Draws the chart of a history into a rectangle of any painter.
    static void paint(QPainter& painter, const QRectF& area, const StationHistory& history);

    // Where the bar of a year's count-th table lies when the chart fills a rectangle; an
    // empty rectangle for a year without that count.
    static QRectF barRect(const QRectF& area, const StationHistory& history, const QFont& font,
                          int year, int count = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StationHistory m_history;
};
