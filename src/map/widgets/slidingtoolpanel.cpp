/*
 * Places a main widget, a panel and an edge tab by hand inside one widget, with the tab at the
 * right edge and the panel stacked above the main widget. Entering the tab slides the panel open
 * with a geometry animation. Leaving the tab or the panel starts a single-shot timer that closes
 * the panel unless the pointer is back over either. Locking keeps the panel open at its locked
 * width and narrows the main widget to make room.
 */
#include "map/widgets/slidingtoolpanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The tab on the area's edge: the panel's caption written upwards.
class PanelTab final : public QWidget
{
public:
    PanelTab(const QString& caption, QWidget* parent)
        : QWidget(parent)
        , m_caption(caption)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setToolTip(caption);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0xdb, 0xe6, 0xf4));
        g.setColorAt(1, QColor(0xa9, 0xc2, 0xe2));
        p.fillRect(rect(), g);
        p.setPen(QColor(0x6f, 0x8f, 0xbf));
        p.drawLine(0, 0, 0, height());
        // After the -90 degree rotation the text runs upwards. The baseline sits half an ascent
        // right of the centre, so the glyphs are centred across the tab. Starting the caption's
        // advance plus 10 pixels down makes the text end 10 pixels below the top.
        p.translate(width() / 2 + fontMetrics().ascent() / 2 - 1,
                    10 + fontMetrics().horizontalAdvance(m_caption));
        p.rotate(-90);
        p.setPen(QColor(0x15, 0x42, 0x8b));
        p.drawText(0, 0, m_caption);
    }

private:
    QString m_caption;
};

QIcon pinIcon(bool locked)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x15, 0x42, 0x8b), 1.4));
    if (locked) { // a pin pushed in: head on top, needle down
        p.setBrush(QColor(0xff, 0xd8, 0x4d));
        p.drawRect(QRectF(4, 1.5, 6, 6));
        p.drawLine(QPointF(2.5, 7.5), QPointF(11.5, 7.5));
        p.drawLine(QPointF(7, 7.5), QPointF(7, 13));
    } else { // a pin lying loose: needle to the left
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 4, 6, 6));
        p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 11.5));
        p.drawLine(QPointF(1, 7), QPointF(6.5, 7));
    }
    return QIcon(pm);
}
} // namespace

SlidingToolPanel::SlidingToolPanel(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_tab(new PanelTab(caption, this))
    , m_panel(new QWidget(this))
    , m_caption(new QLabel(caption))
    , m_lock(new QToolButton)
    , m_tools(new QVBoxLayout)
    , m_slide(new QPropertyAnimation(m_panel, "geometry", this))
    , m_closeTimer(new QTimer(this))
{
    m_tab->setAccessibleName(caption);
    m_panel->setAccessibleName(caption);
    m_panel->setAttribute(Qt::WA_StyledBackground);
    // The panel's name is its owner's to give; the style finds it by a property.
    m_panel->setProperty("slidingToolPanel", true);
    m_panel->setStyleSheet(QStringLiteral(
        "QWidget[slidingToolPanel=\"true\"] { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #f4f8fd, stop:1 #c6d7ee); border-left: 1px solid #6f8fbf; }"));

    auto* bar = new QWidget;
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setProperty("captionBar", true);
    bar->setStyleSheet(
        QStringLiteral("QWidget[captionBar=\"true\"] { background: qlineargradient(x1:0, "
                       "y1:0, x2:0, y2:1, stop:0 #dfe9f7, stop:1 #a9c2e2); }"));
    // The label and the lock button, made without a parent, become children of the bar when they
    // are added to its layout.
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 2, 2, 2);
    m_caption->setStyleSheet(QStringLiteral("font-weight: bold; color: #15428b;"));
    barLayout->addWidget(m_caption, 1);
    m_lock->setAutoRaise(true);
    m_lock->setCheckable(true);
    m_lock->setChecked(m_locked);
    barLayout->addWidget(m_lock);
    connect(m_lock, &QToolButton::clicked, this, [this](bool checked) { setLocked(checked); });
    updateLockButton();

    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(1, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(bar);
    m_tools->setContentsMargins(0, 0, 0, 0);
    m_tools->setSpacing(0);
    panelLayout->addLayout(m_tools, 1);

    m_slide->setDuration(120);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(400);
    connect(m_closeTimer, &QTimer::timeout, this, &SlidingToolPanel::closeUnlessPointed);
    // A closing slide ends with the panel hidden, so a closed panel gets no pointer events; an
    // opening slide leaves it shown.
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        if (!m_open)
            m_panel->hide();
    });

    m_tab->installEventFilter(this);
    m_panel->installEventFilter(this);
}

void SlidingToolPanel::setMainWidget(QWidget* widget)
{
    m_main = widget;
    widget->setParent(this);
    // It is lowered so that the panel and the tab stay stacked above it.
    widget->lower();
    widget->show();
    layoutArea();
}

void SlidingToolPanel::setPanelWidths(int lockedWidth, int openWidth)
{
    m_lockedWidth = lockedWidth;
    m_openWidth = openWidth;
    layoutArea();
}

void SlidingToolPanel::setSlideDuration(int milliseconds)
{
    m_slide->setDuration(milliseconds);
}

void SlidingToolPanel::setCloseDelay(int milliseconds)
{
    m_closeTimer->setInterval(milliseconds);
}

QRect SlidingToolPanel::panelRect(bool open) const
{
    const int w = m_locked ? m_lockedWidth : m_openWidth;
    // With a width of 800 and an open width of 250, unlocked, the edge is 777. Open, the rect
    // starts at 527; closed, it starts at 777, under the tab, which is raised above it.
    const int edge = width() - TabWidth;
    return QRect(open ? edge - w : edge, 0, w, height());
}

void SlidingToolPanel::layoutArea()
{
    m_tab->setGeometry(width() - TabWidth, 0, TabWidth, height());
    if (m_main) {
        // Only a locked panel takes width from the main widget; an open, unlocked one overlaps it.
        // qMax keeps the width from going negative when the area is narrower than the tab and the
        // panel.
        const int taken = m_locked ? m_lockedWidth : 0;
        m_main->setGeometry(0, 0, qMax(0, width() - TabWidth - taken), height());
    }
    // While a slide runs, the animation owns the panel's geometry and visibility; otherwise the
    // panel snaps to its open or closed place.
    if (m_slide->state() != QAbstractAnimation::Running) {
        m_panel->setGeometry(panelRect(m_open));
        m_panel->setVisible(m_open);
    }
    m_panel->raise();
    m_tab->raise();
}

void SlidingToolPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutArea();
}

void SlidingToolPanel::slideTo(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    m_slide->stop();
    // The panel is shown before the slide so that a closing slide is seen moving; the finished
    // handler hides it afterwards.
    m_panel->show();
    m_panel->raise();
    m_tab->raise();
    // With no duration, layoutArea places the panel and shows or hides it at once, as no animation
    // is running.
    if (m_slide->duration() == 0) {
        layoutArea();
    } else {
        // Starting from the current geometry lets a slide that is reversed halfway carry on from
        // where the panel is.
        m_slide->setStartValue(m_panel->geometry());
        m_slide->setEndValue(panelRect(open));
        m_slide->start();
    }
    emit openChanged(open);
}

void SlidingToolPanel::openPanel()
{
    // A pending close is cancelled so that it cannot undo this opening.
    m_closeTimer->stop();
    slideTo(true);
}

void SlidingToolPanel::closePanel()
{
    if (!m_locked)
        slideTo(false);
}

void SlidingToolPanel::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    // Keeps the button in step when the lock is set by code. setChecked does not emit clicked, so
    // this does not call back into setLocked.
    m_lock->setChecked(locked);
    updateLockButton();
    // Locking opens the panel at once, without a slide, by setting m_open directly.
    if (locked)
        m_open = true;
    m_slide->stop();
    layoutArea();
    emit lockedChanged(locked);
    // Unlocked, the panel stays open until the pointer leaves it.
    if (!locked && !m_panel->underMouse())
        m_closeTimer->start();
}

void SlidingToolPanel::updateLockButton()
{
    m_lock->setIcon(pinIcon(m_locked));
    m_lock->setToolTip(m_locked ? QStringLiteral("Unlock panel") : QStringLiteral("Lock panel"));
    m_lock->setAccessibleName(m_lock->toolTip());
}

void SlidingToolPanel::closeUnlessPointed()
{
    // The timer has run out; a pointer that is back over the panel or the tab keeps the panel
    // open.
    if (m_locked || m_panel->underMouse() || m_tab->underMouse())
        return;
    slideTo(false);
}

bool SlidingToolPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tab && event->type() == QEvent::Enter)
        openPanel();
    else if (watched == m_panel && event->type() == QEvent::Enter)
        m_closeTimer->stop();
    else if ((watched == m_panel || watched == m_tab) && event->type() == QEvent::Leave &&
             !m_locked)
        m_closeTimer->start();
    // The events are only watched and are passed on, so the tab and the panel still receive them.
    return QWidget::eventFilter(watched, event);
}
