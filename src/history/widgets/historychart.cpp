/*
 * Draws the AADT-by-year bar chart of a station history with QPainter. The data comes from
 * HistoryChartSeries. chartGeometry maps the data onto a plot area and a bar layout, and paint and
 * barRect both rebuild it from the same inputs, so a rectangle barRect returns matches the bar
 * that paint drew for the same area and font. A year with several counts splits its bar slot
 * evenly between them. Flagged counts are filled with FlagColour.
 */
#include "history/widgets/historychart.h"

#include "history/historychartseries.h"
#include "history/historytablemodel.h"
#include "map/aadtbarlayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

const QColor HistoryChart::BarColour(46, 94, 150);
const QColor HistoryChart::FlagColour(214, 40, 40);

namespace {

const QColor AxisColour(110, 110, 110);
const QColor GridColour(225, 225, 225);
const QColor GapColour(160, 160, 160);

// The plot of the chart in an area, and the layout of its bars.
struct Geometry
{
    QRectF plot;
    AadtBarLayout bars;
};

Geometry chartGeometry(const QRectF& area, const HistoryChartSeries& series,
                       const QFontMetricsF& fm)
{
    // The label margin is measured on the text of the axis maximum, plus 10 pixels of spacing.
    const double labelWidth =
        fm.horizontalAdvance(HistoryTableModel::aadtText(series.axisMaximum())) + 10;
    // The left margin holds the value labels, the top one text line for count labels, the bottom
    // one line for year labels, and the right 8 pixels.
    const QRectF plot = area.adjusted(labelWidth, fm.height() + 6, -8, -(fm.height() + 8));
    return {plot, AadtBarLayout(plot, int(series.years().size()), 0, double(series.axisMaximum()))};
}

// The part of a year's bar rectangle that the count-th of its counts takes.
QRectF share(const QRectF& whole, int count, int of)
{
    // Two counts in a 30-pixel bar give 15 pixels each, and the second starts 15 pixels in.
    const double width = whole.width() / of;
    return QRectF(whole.left() + count * width, whole.top(), width, whole.height());
}

} // namespace

HistoryChart::HistoryChart(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("historyChart"));
    setAccessibleName(QStringLiteral("AADT by year"));
    setMinimumHeight(200);
}

void HistoryChart::setHistory(const StationHistory& history)
{
    m_history = history;
    update();
}

void HistoryChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_history);
}

QRectF HistoryChart::barRect(const QRectF& area, const StationHistory& history, const QFont& font,
                             int year, int count)
{
    // The series and geometry are built exactly as paint builds them, so the result matches the
    // drawn bar only when the same area and font are passed.
    const HistoryChartSeries series(history);
    if (series.isEmpty())
        return {};
    const Geometry g = chartGeometry(area, series, QFontMetricsF(font));
    // Years map to slots from the first counted year, e.g. 2019 with a first year of 2015 is slot
    // 4; years outside the range give an empty rectangle.
    const int k = year - series.years().first().year;
    if (k < 0 || k >= series.years().size())
        return {};
    const HistoryChartSeries::Year& y = series.years().at(k);
    if (count < 0 || count >= y.counts.size())
        return {};
    return share(g.bars.barRect(k, double(y.counts.at(count))), count, int(y.counts.size()));
}

void HistoryChart::paint(QPainter& painter, const QRectF& area, const StationHistory& history)
{
    // The state is saved so that the pens and the antialiasing change do not leak to the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Qt::white);
    const QFontMetricsF fm(painter.font());
    const HistoryChartSeries series(history);
    if (series.isEmpty()) {
        painter.setPen(GapColour);
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("No count to chart"));
        painter.restore();
        return;
    }
    const Geometry g = chartGeometry(area, series, fm);
    const QRectF& plot = g.plot;

    // The value axis: a line and a label for each step.
    for (qint64 v = 0; v <= series.axisMaximum(); v += series.axisStep()) {
        // The loop includes the top label, because axisMaximum is a whole multiple of axisStep.
        const double y = g.bars.position(0, double(v)).y();
        painter.setPen(v == 0 ? AxisColour : GridColour);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(AxisColour);
        painter.drawText(
            QRectF(area.left(), y - fm.height() / 2, plot.left() - area.left() - 6, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, HistoryTableModel::aadtText(v));
    }

    // The years: a label under each, every few years when they are too close for all.
    const int n = int(series.years().size());
    const double category = plot.width() / n;
    const int labelEvery =
        std::max(1, int(std::ceil((fm.horizontalAdvance(QStringLiteral("0000")) + 6) / category)));
    for (int k = 0; k < n; ++k) {
        const HistoryChartSeries::Year& y = series.years().at(k);
        const double middle = g.bars.position(k, 0).x();
        if (k % labelEvery == 0 || k == n - 1) {
            // Years with no count get a grey label and no bar, which leaves a visible gap.
            painter.setPen(y.counts.isEmpty() ? GapColour : AxisColour);
            painter.drawText(QRectF(middle - category * labelEvery / 2, plot.bottom() + 4,
                                    category * labelEvery, fm.height()),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(y.year));
        }
        for (int c = 0; c < y.counts.size(); ++c) {
            const double value = double(y.counts.at(c));
            const QRectF bar = share(g.bars.barRect(k, value), c, int(y.counts.size()));
            // flagged runs in step with counts, so index c gives the flag of this count.
            painter.fillRect(bar, y.flagged.at(c) ? FlagColour : BarColour);
            // The count over its bar when there is room for it: the year's place for a
            // year's only count, the bar itself beside another count of the year.
            const QString label = HistoryTableModel::aadtText(y.counts.at(c));
            // A lone count may use the width of its whole year slot; a count that shares the slot
            // gets only its own bar's width.
            const double room = y.counts.size() == 1 ? category : bar.width();
            if (fm.horizontalAdvance(label) + 4 <= room) {
                painter.setPen(Qt::black);
                // The label box is 40 pixels wider than the bar, so centred text wider than a
                // narrow bar is not clipped.
                painter.drawText(QRectF(bar.left() - 20, bar.top() - fm.height() - 2,
                                        bar.width() + 40, fm.height()),
                                 Qt::AlignHCenter | Qt::AlignBottom, label);
            }
        }
    }
    painter.setPen(AxisColour);
    // The vertical axis is drawn last, over any bar that touches the plot's left edge.
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    painter.restore();
}
