#include "app/widgets/uSplash.h"

#include "app/version.h"
#include "platform/widgets/pixmaps.h"

#include <QApplication>
#include <QShowEvent>
#include <QTimer>

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_splashImage(new QLabel(this))
    , m_version(new QLabel(QStringLiteral("Version"), this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Splash"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(QFont(QStringLiteral("Tahoma")));
    resize(400, 300);

    m_splashImage->setObjectName(QStringLiteral("imgSplash"));
    m_splashImage->setAccessibleName(QStringLiteral("Stradex"));
    const QPixmap picture = Pixmaps::renderSvg(QStringLiteral(":/app/splash.svg"), QSize(400, 300));
    m_splashImage->setPixmap(picture);
    m_splashImage->resize(picture.size());
    m_splashImage->move(0, 0);

    m_version->setObjectName(QStringLiteral("Version"));
    m_version->setAccessibleName(QStringLiteral("Version"));
    QFont versionFont(QStringLiteral("Tahoma"));
    versionFont.setPixelSize(16);
    m_version->setFont(versionFont);
    m_version->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_version->move(262, 266);

    FormCreate();
    // Centred on the screen.
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}

void TfrmSplash::FormCreate()
{
    m_version->setText(QStringLiteral("Version ") + versionString());
    m_version->adjustSize();
}

void TfrmSplash::FormActivate()
{
    m_splashImage->move(0, 0);
    setFixedSize(m_splashImage->width(), m_splashImage->height());
}

void TfrmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TfrmSplash::handOverTo(QWidget* window)
{
    m_successor = window;
    raise();
    qApp->installEventFilter(this);
    QTimer::singleShot(HandOverLimitMs, this, &QObject::deleteLater);
}

bool TfrmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // A window draws all of its widgets in one pass and puts the frame on screen right
    // after it: the first paint of one of its widgets means the frame is on its way, and
    // a deletion queued now happens once it is on screen.
    if (event->type() == QEvent::Paint && m_successor && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == m_successor) {
        qApp->removeEventFilter(this);
        m_successor = nullptr;
        QTimer::singleShot(0, this, [this] {
            hide();
            deleteLater();
        });
    }
    return QWidget::eventFilter(watched, event);
}
