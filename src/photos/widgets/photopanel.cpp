/*
 * Builds the floating photo panel's widgets at fixed positions and wires button clicks, WebImage
 * signals and mouse events to handlers, while every decision is made by the PhotoViewer member
 * m_viewer. Each handler first calls m_viewer and then copies its state into the widgets through
 * showCaptions, showProgress and showFrameState, so the viewer is the only source of what the
 * labels, bar and veil read. The WebImage is both the picture on screen and the viewer's loader,
 * so its download signals feed back into the viewer that started the load. The panel is dragged by
 * presses on its own surface, which pass through the viewer's press, dragOffset and release.
 */
#include "photos/widgets/photopanel.h"

#include "photos/widgets/webimage.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/pixmaps.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

namespace {

// Draws push buttons as if they never had the focus, so that they show no focus
// rectangle while they stay reachable from the keyboard.
class NoFocusRectStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // For the three push-button elements, State_HasFocus is removed from a copy of the option, so
    // the base style draws the button unfocused. Other elements, and an option that is not a
    // button option, pass through unchanged.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_PushButton || element == CE_PushButtonBevel ||
            element == CE_PushButtonLabel) {
            if (auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                QStyleOptionButton copy(*button);
                copy.state &= ~State_HasFocus;
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // The focus rectangle primitive is dropped outright, for styles that draw it separately
        // from the button control.
        if (element == PE_FrameFocusRect)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// The Previous arrow is the Next image mirrored horizontally, in both the enabled and the disabled
// state, so the two buttons need only one pair of images.
QIcon previousIcon()
{
    QIcon icon;
    const auto mirrored = [](int index) {
        return QPixmap::fromImage(ImageList::pixmap(index).toImage().mirrored(true, false));
    };
    icon.addPixmap(mirrored(ImageList::NextEnabled), QIcon::Normal);
    icon.addPixmap(mirrored(ImageList::NextDisabled), QIcon::Disabled);
    return icon;
}

QIcon nextIcon()
{
    QIcon icon;
    icon.addPixmap(ImageList::pixmap(ImageList::NextEnabled), QIcon::Normal);
    icon.addPixmap(ImageList::pixmap(ImageList::NextDisabled), QIcon::Disabled);
    return icon;
}

// Paints a cross into an IconSize square: a thick dark-blue stroke with a thinner light-blue
// stroke over it. The disabled state uses a greyed copy of the same pixmap.
QIcon closeIcon()
{
    QPixmap cross(ImageList::IconSize, ImageList::IconSize);
    cross.fill(Qt::transparent);
    {
        // The painter lives in its own block, so it has finished with cross before the pixmap is
        // handed to the icon.
        QPainter painter(&cross);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(22, 84, 190), 3.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        painter.setPen(QPen(QColor(120, 170, 240), 1.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    QIcon icon;
    icon.addPixmap(cross, QIcon::Normal);
    icon.addPixmap(Pixmaps::greyed(cross), QIcon::Disabled);
    return icon;
}

// The default size of a button without a size of its own.
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

} // namespace

// m_viewer takes the WebImage as its PhotoLoader, so it must be declared after m_webImage in the
// header: members are initialised in declaration order, not in the order of this list.
PhotoPanel::PhotoPanel(const QString& photoServer, MessageSink& messages, AddressOpener& addresses,
                       QWidget* mainWindow)
    : RoundedPanel(mainWindow)
    , m_stationLabel(new QLabel(QStringLiteral("Label6"), this))
    , m_countLabel(new QLabel(QStringLiteral("Label5"), this))
    , m_closeButton(new QPushButton(this))
    , m_photoFrame(new QFrame(this))
    , m_webImage(new WebImage(m_photoFrame))
    , m_frameState(new QLabel(m_photoFrame))
    , m_previousButton(new QPushButton(QStringLiteral("Previous"), this))
    , m_nextButton(new QPushButton(QStringLiteral("Next"), this))
    , m_progressBar(new QProgressBar(this))
    , m_fullViewButton(new QPushButton(QStringLiteral("Full View"), this))
    , m_viewer(photoServer, *m_webImage, messages, addresses)
{
    setObjectName(QStringLiteral("AdvSmoothPanel1"));
    setAccessibleName(QStringLiteral("Photo viewer"));
    setGeometry(DesignLeft, DesignTop, DesignWidth, DesignHeight);
    setFill(QColor(240, 240, 240));
    setBorder(QColor(153, 153, 153));
    setCornerRounding(10);
    // The whole panel shows the move cursor; its children are reset to the arrow further down.
    setCursor(Qt::SizeAllCursor);

    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPixelSize(11);
    // Gives a label the shared 11-pixel Tahoma font, colours its text with the palette's link
    // colour and places it at y 14. adjustSize fits the label to the design text it holds at this
    // point.
    const auto setUpLabel = [&](QLabel* label, const char* name, const QString& accessible, int x) {
        label->setObjectName(QLatin1String(name));
        label->setAccessibleName(accessible);
        label->setFont(labelFont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
        label->setPalette(palette);
        label->move(x, 14);
        label->adjustSize();
    };
    setUpLabel(m_stationLabel, "Label6", QStringLiteral("Station"), 29);
    setUpLabel(m_countLabel, "Label5", QStringLiteral("Image count"), 312);

    // One style object serves the close, Previous and Next buttons. setStyle does not take
    // ownership of it, so parenting it to the panel is what deletes it.
    auto* focusless = new NoFocusRectStyle;
    focusless->setParent(this);

    m_closeButton->setObjectName(QStringLiteral("RzBitBtn2"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_closeButton->setToolTip(QStringLiteral("Close"));
    m_closeButton->setIcon(closeIcon());
    m_closeButton->setGeometry(602, 8, 31, ButtonHeight);
    m_closeButton->setStyle(focusless);

    m_photoFrame->setObjectName(QStringLiteral("Panel1"));
    m_photoFrame->setAccessibleName(QStringLiteral("Photo frame"));
    m_photoFrame->setFrameShape(QFrame::NoFrame);
    m_photoFrame->setAutoFillBackground(true);
    QPalette black = m_photoFrame->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_photoFrame->setPalette(black);
    m_photoFrame->setGeometry(28, 39, 603, 415);

    m_webImage->setObjectName(QStringLiteral("WebImage1"));
    m_webImage->setAccessibleName(QStringLiteral("Photo"));
    // The picture sits 1 pixel in from each edge of the 603 × 415 black frame, at 601 × 413, which
    // leaves a one-pixel black border around it.
    m_webImage->setGeometry(1, 1, 601, 413);

    // Over the picture, in white on a dark veil; clicks go through to the picture.
    m_frameState->setObjectName(QStringLiteral("photoState"));
    m_frameState->setAccessibleName(QStringLiteral("Photo state"));
    m_frameState->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frameState->setAlignment(Qt::AlignCenter);
    m_frameState->setWordWrap(true);
    QFont stateFont(QStringLiteral("Tahoma"));
    stateFont.setPixelSize(13);
    m_frameState->setFont(stateFont);
    m_frameState->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(0, 0, 0, 170); padding: 8px 14px; }"));
    // The veil stays hidden until showFrameState has a loading or failed state to show.
    m_frameState->hide();

    m_previousButton->setObjectName(QStringLiteral("RzBitBtn1"));
    m_previousButton->setAccessibleName(QStringLiteral("Previous"));
    m_previousButton->setIcon(previousIcon());
    m_previousButton->setGeometry(28, 470, ButtonWidth, ButtonHeight);
    m_previousButton->setStyle(focusless);

    m_nextButton->setObjectName(QStringLiteral("rzBtnNext"));
    m_nextButton->setAccessibleName(QStringLiteral("Next"));
    m_nextButton->setIcon(nextIcon());
    // The picture stands to the right of the caption.
    m_nextButton->setLayoutDirection(Qt::RightToLeft);
    m_nextButton->setGeometry(109, 470, ButtonWidth, ButtonHeight);
    m_nextButton->setStyle(focusless);

    m_progressBar->setObjectName(QStringLiteral("pb"));
    m_progressBar->setAccessibleName(QStringLiteral("Download progress"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setGeometry(198, 474, 343, 17);
    // At construction this shows the viewer's initial values, a bar at 50 of 100.
    showProgress();

    m_fullViewButton->setObjectName(QStringLiteral("fullviewBtn"));
    m_fullViewButton->setAccessibleName(QStringLiteral("Full View"));
    m_fullViewButton->setGeometry(560, 470, ButtonWidth, ButtonHeight);

    // Only the panel's own surface drags it.
    for (QWidget* child : findChildren<QWidget*>())
        child->setCursor(Qt::ArrowCursor);

    connect(m_previousButton, &QPushButton::clicked, this, &PhotoPanel::RzBitBtn1Click);
    connect(m_nextButton, &QPushButton::clicked, this, &PhotoPanel::rzBtnNextClick);
    connect(m_closeButton, &QPushButton::clicked, this, &PhotoPanel::RzBitBtn2Click);
    // Full View and a double click on the picture go to the same handler.
    connect(m_fullViewButton, &QPushButton::clicked, this, &PhotoPanel::WebImage1DblClick);
    connect(m_webImage, &WebImage::doubleClicked, this, &PhotoPanel::WebImage1DblClick);
    connect(m_webImage, &WebImage::downloadProgressed, this,
            &PhotoPanel::WebImage1DownLoadProgress);
    connect(m_webImage, &WebImage::downloadCompleted, this, &PhotoPanel::WebImage1DownLoadComplete);
    connect(m_webImage, &WebImage::downloadFailed, this, &PhotoPanel::WebImage1DownLoadFailed);

    hide();
}

PhotoPanel::~PhotoPanel() = default;

// Both widgets are held as QPointer, so if one is deleted it reads as null and placedLeft falls
// back.
void PhotoPanel::setPlacementWidgets(const QWidget* grid, const QWidget* gridPanel)
{
    m_grid = grid;
    m_gridPanel = gridPanel;
}

void PhotoPanel::clearLabels()
{
    m_stationLabel->clear();
    m_countLabel->clear();
}

// When the viewer refuses because the station has no image names, it has already sent the message,
// and the panel is left as it was. Otherwise the panel moves horizontally only, keeps its current
// y, and is raised above its siblings.
void PhotoPanel::openPhotos(const QString& stationNumber, const QString& imageNames)
{
    if (!m_viewer.open(stationNumber, imageNames))
        return;
    showCaptions();
    showFrameState();
    move(placedLeft(), y());
    show();
    raise();
}

// Without a grid the window's width is used, and without either 0. The grid panel's left edge is
// found by mapping its origin through global coordinates into the window. Example: grid 800 wide,
// grid panel at x 10, panel 657 wide: 400 + 10 − 328 = 82.
int PhotoPanel::placedLeft() const
{
    QWidget* window = parentWidget();
    const int gridWidth = m_grid ? m_grid->width() : (window ? window->width() : 0);
    int gridPanelLeft = 0;
    if (m_gridPanel && window)
        gridPanelLeft = window->mapFromGlobal(m_gridPanel->mapToGlobal(QPoint())).x();
    return PhotoViewer::placedLeft(gridWidth, gridPanelLeft, width());
}

// The widgets are refreshed only when the viewer reports a change; the bar is left to the download
// signals.
void PhotoPanel::RzBitBtn1Click()
{
    if (m_viewer.previous()) {
        showCaptions();
        showFrameState();
    }
}

void PhotoPanel::rzBtnNextClick()
{
    if (m_viewer.next()) {
        showCaptions();
        showFrameState();
    }
}

// The viewer's close clears the picture in the WebImage; the captions and indices stay for the
// next open.
void PhotoPanel::RzBitBtn2Click()
{
    m_viewer.close();
    hide();
}

void PhotoPanel::WebImage1DblClick()
{
    m_viewer.fullView();
}

void PhotoPanel::WebImage1DownLoadProgress(qint64 received, qint64 total)
{
    m_viewer.downloadProgressed(received, total);
    showProgress();
}

// The viewer resets the bar to 0 and the state to Picture, which hides the veil.
void PhotoPanel::WebImage1DownLoadComplete()
{
    m_viewer.downloadCompleted();
    showProgress();
    showFrameState();
}

// The bar is not refreshed, so it keeps the position the failed download reached.
void PhotoPanel::WebImage1DownLoadFailed(const PhotoFailure::Failure& failure)
{
    m_viewer.downloadFailed(failure);
    showFrameState();
}

// The labels sit in no layout, so adjustSize is what keeps a longer caption from being clipped.
void PhotoPanel::showCaptions()
{
    m_stationLabel->setText(m_viewer.stationCaption());
    m_stationLabel->adjustSize();
    m_countLabel->setText(m_viewer.countCaption());
    m_countLabel->adjustSize();
}

void PhotoPanel::showProgress()
{
    // A range of 0 to 0 would make the bar a busy indicator; an unannounced size shows
    // an empty bar instead.
    m_progressBar->setRange(0, qMax(1, m_viewer.progressMaximum()));
    // Example: with no size announced, the range is 0 to 1 and the position 0, so the bar is
    // empty.
    m_progressBar->setValue(m_viewer.progressPosition());
}

void PhotoPanel::showFrameState()
{
    // The veil and the WebImage are siblings inside the frame, so the picture's geometry is
    // already in the veil's coordinates.
    const QRect area = m_webImage->geometry();
    switch (m_viewer.frameState()) {
    case PhotoViewer::FrameState::Picture:
        m_frameState->hide();
        return;
    case PhotoViewer::FrameState::Loading: {
        // A small box in the middle: the picture shown so far stays visible around it.
        m_frameState->setText(m_viewer.frameText());
        m_frameState->adjustSize();
        // The box is sized to the label's size hint and centred on the picture.
        QRect box(QPoint(), m_frameState->sizeHint());
        box.moveCenter(area.center());
        m_frameState->setGeometry(box);
        break;
    }
    case PhotoViewer::FrameState::Failed:
        // The whole frame is veiled: the picture under it is not the one the labels name.
        m_frameState->setText(m_viewer.frameText());
        // The failed text wraps across the full picture area rather than a fitted box.
        m_frameState->setGeometry(area);
        break;
    }
    m_frameState->show();
    // raise keeps the veil above the WebImage, which is created before it in the same frame.
    m_frameState->raise();
}

void PhotoPanel::mousePressEvent(QMouseEvent* event)
{
    // Presses that child controls pass on (labels, the frame) are not on the surface.
    const QPoint pointer = event->position().toPoint();
    // Pressing a button or label hits a child, and ignoring the event passes it on to the main
    // window, so no drag starts.
    if (childAt(pointer)) {
        event->ignore();
        return;
    }
    AdvSmoothPanel1MouseDown(pointer);
}

void PhotoPanel::mouseMoveEvent(QMouseEvent* event)
{
    // dragOffset is measured from the press point in panel coordinates. Because the panel then
    // moves by exactly that offset, the pointer lands back on the press point, so the press point
    // never needs updating. Example: press at (10,10), pointer at (15,12): the panel moves by
    // (5,2).
    AdvSmoothPanel1MouseMove(event->position().toPoint());
}

void PhotoPanel::mouseReleaseEvent(QMouseEvent*)
{
    // Releasing any button ends the drag.
    AdvSmoothPanel1MouseUp();
}

void PhotoPanel::AdvSmoothPanel1MouseDown(const QPoint& pointer)
{
    m_viewer.press(pointer);
}

void PhotoPanel::AdvSmoothPanel1MouseMove(const QPoint& pointer)
{
    const QPoint offset = m_viewer.dragOffset(pointer);
    // A null offset means the panel is not being dragged or the pointer has not moved, so no move
    // is made.
    if (!offset.isNull())
        move(pos() + offset);
}

void PhotoPanel::AdvSmoothPanel1MouseUp()
{
    m_viewer.release();
}
