#include "map/widgets/aadtchartwidget.h"

#include "map/stationlistcontroller.h"

#include <QBarCategoryAxis>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {
const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);
constexpr int TitleMargin = 26; // room above the plot for the title box
constexpr int LeftMargin = 2;
constexpr int LabelGap = 5;        // between a value label and the plot
constexpr int MinTickSpacing = 36; // pixels between two value labels at the least
// Where the chart draws its series, above its grid and axes.
constexpr qreal BarsZValue = 4;
} // namespace

// The chart's title: red text in a yellow box with a 1-pixel shadow at about half
// transparency.
class ChartTitleItem final : public QGraphicsItem
{
public:
    QRectF boundingRect() const override { return QRectF(m_box).adjusted(0, 0, 1, 1); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(m_box.translated(1, 1), QColor(0, 0, 0, 130));
        painter->fillRect(m_box, Yellow);
        painter->setPen(Red);
        painter->setFont(m_font);
        painter->drawText(m_box, Qt::AlignCenter, m_text);
    }

    void setText(const QString& text, const QFont& font, const QPointF& topCentre)
    {
        prepareGeometryChange();
        m_text = text;
        m_font = font;
        const QFontMetrics fm(font);
        const int w = fm.horizontalAdvance(text) + 10;
        const int h = fm.height() + 4;
        m_box = QRect(int(topCentre.x() - w / 2.0), int(topCentre.y()), w, h);
        update();
    }

private:
    QString m_text;
    QFont m_font;
    QRect m_box;
};

// The bars, in the plot of the chart whose child it is: red, the highlighted ones yellow.
class ChartBarsItem final : public QGraphicsItem
{
public:
    explicit ChartBarsItem(const AadtChartWidget& chart)
        : m_chart(chart)
    {
        setZValue(BarsZValue);
    }

    QRectF boundingRect() const override { return m_plot; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const AadtBarLayout layout = m_chart.barLayout();
        if (layout.barCount() == 0)
            return;
        const std::vector<int>& yellow = m_chart.highlightedBars();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Red);
        for (int bar : layout.visibleBars()) {
            if (std::find(yellow.begin(), yellow.end(), bar) == yellow.end())
                painter->drawRect(layout.visibleBarRect(bar, m_chart.barValue(bar)));
        }
        painter->setBrush(Yellow);
        for (int bar : yellow) {
            if (bar < layout.barCount())
                painter->drawRect(layout.visibleBarRect(bar, m_chart.barValue(bar)));
        }
    }

    void setPlot(const QRectF& plot)
    {
        prepareGeometryChange();
        m_plot = plot;
    }

private:
    const AadtChartWidget& m_chart;
    QRectF m_plot;
};

// The value axis's labels, right-aligned left of the plot at the height of their values:
// white text in a dark outline, so that they read over the dark top of the background and
// over its white bottom alike.
class ChartAxisLabelsItem final : public QGraphicsItem
{
public:
    explicit ChartAxisLabelsItem(const AadtChartWidget& chart)
        : m_chart(chart)
    {
        setZValue(BarsZValue);
    }

    QRectF boundingRect() const override { return m_area; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const AadtBarLayout layout = m_chart.barLayout();
        const QStringList labels = m_chart.valueLabels();
        const QList<double>& values = m_chart.valueTicks().values;
        const QFontMetricsF fm(m_font);
        painter->setRenderHint(QPainter::Antialiasing);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const double y = layout.position(0, values.at(i)).y();
            const double x = m_plot.left() - LabelGap - fm.horizontalAdvance(labels.at(i));
            QPainterPath text;
            text.addText(QPointF(x, y + (fm.ascent() - fm.descent()) / 2), m_font, labels.at(i));
            painter->strokePath(
                text, QPen(QColor(0, 32, 64), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->fillPath(text, Qt::white);
        }
    }

    void setPlot(const QRectF& plot, const QFont& font)
    {
        prepareGeometryChange();
        m_plot = plot;
        m_font = font;
        const QFontMetricsF fm(font);
        m_area = QRectF(0, plot.top() - fm.height(), plot.left(), plot.height() + 2 * fm.height());
    }

private:
    const AadtChartWidget& m_chart;
    QRectF m_plot;
    QRectF m_area;
    QFont m_font;
};

AadtChartWidget::AadtChartWidget(QWidget* parent)
    : QChartView(parent)
    , m_categoryAxis(new QBarCategoryAxis)
    , m_valueAxis(new QValueAxis)
    , m_barsItem(new ChartBarsItem(*this))
    , m_labelsItem(new ChartAxisLabelsItem(*this))
    , m_titleItem(new ChartTitleItem)
{
    setObjectName(QStringLiteral("Chart1"));
    setAccessibleName(QStringLiteral("AADT chart"));
    setCursor(Qt::PointingHandCursor);
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::Antialiasing, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setRubberBand(QChartView::NoRubberBand);
    setDragMode(QGraphicsView::NoDrag);

    QChart* c = chart();
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(LeftMargin, TitleMargin, 6, 2));
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, QColor(0, 32, 64));
    background.setColorAt(1, QColor(255, 255, 255));
    c->setBackgroundBrush(background);
    c->setPlotAreaBackgroundVisible(false);
    c->setAnimationOptions(QChart::NoAnimation);

    // The bars' axis is hidden; it keeps the plot where a bar series would have it.
    c->addAxis(m_categoryAxis, Qt::AlignBottom);
    c->addAxis(m_valueAxis, Qt::AlignLeft);
    m_categoryAxis->setVisible(false);
    // The axis draws the grid lines at the labelled values; the labels, in the pattern
    // "#,##0.###", are drawn beside it.
    m_valueAxis->setLabelsVisible(false);
    m_valueAxis->setRange(0, 1);
    m_valueAxis->setTickInterval(1);
    m_valueAxis->setTickType(QValueAxis::TicksDynamic);
    m_valueAxis->setTickAnchor(0);

    m_barsItem->setParentItem(c);
    m_barsItem->setPlot(c->plotArea());
    m_labelsItem->setParentItem(c);
    m_labelsItem->setPlot(c->plotArea(), font());
    connect(c, &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
        m_barsItem->setPlot(plot);
        m_labelsItem->setPlot(plot, font());
    });
    applyTicks(AadtBarLayout::valueTicks(0, 0, maxTickIntervals()));

    scene()->addItem(m_titleItem);
    m_titleItem->setZValue(10);
    setTitle(QStringLiteral("AADT Chart"));
}

AadtChartWidget::~AadtChartWidget() = default;

AadtBarLayout AadtChartWidget::barLayout() const
{
    return AadtBarLayout(chart()->plotArea(), m_fittedCount, m_valueAxis->min(),
                         m_valueAxis->max());
}

void AadtChartWidget::fitAxis()
{
    if (m_fittedCount == barCount())
        return;
    const bool first = m_fittedCount == 0;
    const double top = *std::max_element(m_values.begin() + m_fittedCount, m_values.end());
    m_fittedCount = barCount();
    if (first || top > m_maxValue) {
        m_maxValue = first ? top : std::max(m_maxValue, top);
        applyTicks(AadtBarLayout::valueTicks(m_fittedCount, m_maxValue, maxTickIntervals()));
    }
    m_barsItem->update();
}

int AadtChartWidget::maxTickIntervals() const
{
    return std::max(1, int(chart()->plotArea().height()) / MinTickSpacing);
}

void AadtChartWidget::applyTicks(const AadtBarLayout::ValueTicks& ticks)
{
    m_ticks = ticks;
    // The axis walks its range in steps at every change of either: a larger step goes
    // in before its range, a smaller one after, so that no walk takes tiny steps over a
    // wide range.
    const double step = ticks.step > 0 ? ticks.step : ticks.top;
    if (step >= m_valueAxis->tickInterval()) {
        m_valueAxis->setTickInterval(step);
        m_valueAxis->setRange(0, ticks.top);
    } else {
        m_valueAxis->setRange(0, ticks.top);
        m_valueAxis->setTickInterval(step);
    }
    // Without labels there are no grid lines or tick marks either.
    m_valueAxis->setGridLineVisible(!ticks.values.isEmpty());
    m_valueAxis->setLineVisible(!ticks.values.isEmpty());
    // Room for the widest label left of the plot.
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString& label : valueLabels())
        widest = std::max(widest, fm.horizontalAdvance(label));
    const int left = widest > 0 ? widest + LabelGap + 3 : LeftMargin;
    QMargins margins = chart()->margins();
    if (margins.left() != left) {
        margins.setLeft(left);
        chart()->setMargins(margins);
    }
    // The plot's new place, for the bars, the labels and the pointer.
    if (QGraphicsLayout* layout = chart()->layout())
        layout->activate();
    m_labelsItem->update();
}

QStringList AadtChartWidget::valueLabels() const
{
    QStringList labels;
    for (const double value : m_ticks.values)
        labels << StationListController::formatValue(value, QLocale());
    return labels;
}

void AadtChartWidget::clearBars()
{
    m_values.clear();
    m_yellow.clear();
    m_fittedCount = 0;
    m_maxValue = 0;
    applyTicks(AadtBarLayout::valueTicks(0, 0, maxTickIntervals()));
    m_barsItem->update();
}

void AadtChartWidget::addBar(double value)
{
    if (m_fittedCount == barCount())
        QTimer::singleShot(0, this, [this] { fitAxis(); });
    m_values.push_back(value);
}

int AadtChartWidget::barCount() const
{
    return int(m_values.size());
}

double AadtChartWidget::barValue(int index) const
{
    return m_values.at(std::size_t(index));
}

void AadtChartWidget::setBarColour(int index, BarColour colour)
{
    fitAxis();
    const auto at = std::find(m_yellow.begin(), m_yellow.end(), index);
    if (colour == BarColour::Yellow && at == m_yellow.end())
        m_yellow.push_back(index);
    else if (colour == BarColour::Red && at != m_yellow.end())
        m_yellow.erase(at);
    else
        return;
    m_barsItem->update();
}

bool AadtChartWidget::isBarHighlighted(int index) const
{
    return std::find(m_yellow.begin(), m_yellow.end(), index) != m_yellow.end();
}

void AadtChartWidget::setTitle(const QString& title)
{
    m_title = title;
    placeTitle();
}

void AadtChartWidget::placeTitle()
{
    QFont f = font();
    f.setBold(true);
    const QRectF frame = chart()->geometry();
    m_titleItem->setText(m_title, f, QPointF(frame.center().x(), frame.top() + 4));
}

int AadtChartWidget::barAt(const QPoint& viewportPoint)
{
    fitAxis();
    const QPointF chartPoint = chart()->mapFromScene(mapToScene(viewportPoint));
    return barLayout().barAt(int(std::floor(chartPoint.x())), int(std::floor(chartPoint.y())),
                             [this](int bar) { return barValue(bar); });
}

QPoint AadtChartWidget::barTop(int index)
{
    fitAxis();
    const QPointF chartPoint = barLayout().position(index, barValue(index));
    return mapFromScene(chart()->mapToScene(chartPoint));
}

void AadtChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    emit pointerMoved(barAt(event->position().toPoint()));
}

void AadtChartWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QChartView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void AadtChartWidget::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    placeTitle();
    // A taller or lower plot has room for more or fewer labels.
    if (m_fittedCount > 0) {
        const AadtBarLayout::ValueTicks ticks =
            AadtBarLayout::valueTicks(m_fittedCount, m_maxValue, maxTickIntervals());
        if (ticks.values != m_ticks.values)
            applyTicks(ticks);
    }
}
