#pragma once

#include "map/aadtbarlayout.h"
#include "map/aadtchartview.h"

#include <QChartView>

#include <vector>

class QBarCategoryAxis;
class QValueAxis;
class ChartAxisLabelsItem;
class ChartBarsItem;
class ChartTitleItem;

// The AADT chart "Chart1": one red bar per station over a dark-blue-to-white gradient,
// the highlighted bar in yellow, and a red-on-yellow title; reports the bar under the
// pointer and clicks. The chart draws the axes; the bars are drawn at the resolution of
// the plot (AadtBarLayout), so that a million bars cost no more than the plot's width.
class AadtChartWidget final : public QChartView, public AadtChartView
{
    Q_OBJECT

public:
    explicit AadtChartWidget(QWidget* parent = nullptr);
    ~AadtChartWidget() override;

    void clearBars() override;
    void addBar(double value) override;
    int barCount() const override;
    double barValue(int index) const override;
    void setBarColour(int index, BarColour colour) override;
    void setTitle(const QString& title) override;
    void takeFocus() override { setFocus(Qt::OtherFocusReason); }

    QString title() const { return m_title; }
    bool isBarHighlighted(int index) const;
    // The bar under a point of the viewport; -1 for none.
    int barAt(const QPoint& viewportPoint);
    // The centre of a bar's top edge in viewport coordinates (for tests and tools).
    QPoint barTop(int index);
    QValueAxis* valueAxis() const { return m_valueAxis; }
    // The values labelled on the value axis, bottom to top, and their texts.
    const AadtBarLayout::ValueTicks& valueTicks() const { return m_ticks; }
    QStringList valueLabels() const;
    // Where the bars drawn now lie, in the chart's coordinates.
    AadtBarLayout barLayout() const;
    // The bars drawn in yellow.
    const std::vector<int>& highlightedBars() const { return m_yellow; }

signals:
    // The pointer moved over the chart; barIndex is -1 over empty chart space.
    void pointerMoved(int barIndex);
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitAxis();
    void applyTicks(const AadtBarLayout::ValueTicks& ticks);
    int maxTickIntervals() const;
    void placeTitle();

    QBarCategoryAxis* m_categoryAxis;
    QValueAxis* m_valueAxis;
    ChartBarsItem* m_barsItem;
    ChartAxisLabelsItem* m_labelsItem;
    ChartTitleItem* m_titleItem;
    QString m_title;
    std::vector<double> m_values;
    AadtBarLayout::ValueTicks m_ticks;
    double m_maxValue = 0; // of the bars the axis has been fitted to
    std::vector<int> m_yellow;
    // The bars the value axis has been fitted to, and that are drawn; the axis is
    // fitted once for many added bars, as each change relayouts the chart.
    int m_fittedCount = 0;
};
