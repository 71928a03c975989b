/*
 * Builds the about dialog at a fixed 317×229 size. An etched information panel holds the icon,
 * product name, version, rights notice, support link and logo, and an OK button accepts the
 * dialog. A hidden panel with a picture lies over the same area. Once the dialog is shown, an
 * event filter on its native window passes every key press to an AboutKeyMatcher. When the matcher
 * completes, the hidden panel is shown on top. The same filter turns left-button releases on the
 * support link into a mail link, and releases on the hidden panel or its picture into hiding that
 * panel again.
 */
#include "app/widgets/uStradexABOUT.h"

#include "app/version.h"
#include "platform/addressopener.h"
#include "platform/widgets/pixmaps.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {
// Creates a label at the given place inside the parent and sizes it to its text. The accessible
// name takes the text given here and keeps it even if the label's text is changed later.
QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(text);
    label->move(at);
    label->adjustSize();
    return label;
}
} // namespace

// The matcher is first built from the configured key sequence and then rebuilt by FormCreate at
// the end. The labels made by makeLabel stay null until the body creates them.
TAboutBox::TAboutBox(const Config& config, AddressOpener& addresses, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_config(config)
    , m_addresses(addresses)
    , m_matcher(config.aboutKeySequence)
    , m_infoPanel(new QFrame(this))
    , m_programIcon(new QLabel(m_infoPanel))
    , m_productName(nullptr)
    , m_version(nullptr)
    , m_copyright(nullptr)
    , m_supportLink(nullptr)
    , m_logo(new QLabel(m_infoPanel))
    , m_okButton(new QPushButton(QStringLiteral("OK"), this))
    , m_hiddenPanel(new QFrame(this))
    , m_hiddenPicture(new QLabel(m_hiddenPanel))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setAccessibleName(QStringLiteral("About"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(317, 229);

    // Raised inner and lowered outer bevel: an etched border.
    m_infoPanel->setObjectName(QStringLiteral("Panel1"));
    m_infoPanel->setAccessibleName(QStringLiteral("Program information"));
    m_infoPanel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_infoPanel->setGeometry(20, 16, 269, 159);

    m_programIcon->setObjectName(QStringLiteral("ProgramIcon"));
    m_programIcon->setAccessibleName(QStringLiteral("Program icon"));
    m_programIcon->setGeometry(8, 12, 41, 41);
    m_programIcon->setScaledContents(true);
    m_programIcon->setPixmap(Pixmaps::renderSvg(QStringLiteral(":/about/icon.svg"), QSize(41, 41)));

    m_productName = makeLabel(QStringLiteral("ProductName"), QStringLiteral("Korva Stradex"),
                              m_infoPanel, {88, 16});
    m_version = makeLabel(QStringLiteral("Version"), QStringLiteral("Version: 2.0.0"), m_infoPanel,
                          {88, 35});
    m_copyright =
        makeLabel(QStringLiteral("Copyright"), config.rightsNotice, m_infoPanel, {88, 54});
    // One line: a notice wider than the panel is shortened, and shown whole as a tip.
    const int room = m_infoPanel->width() - m_copyright->x() - 4;
    // A longer notice is cut at the right with an ellipsis, while its accessible name, set by
    // makeLabel, still holds the whole text.
    m_copyright->setText(
        m_copyright->fontMetrics().elidedText(config.rightsNotice, Qt::ElideRight, room));
    m_copyright->setToolTip(config.rightsNotice);
    // Shrinks the label to the shortened text.
    m_copyright->adjustSize();

    m_supportLink =
        makeLabel(QStringLiteral("Label1"), QStringLiteral("Click here for technical support"),
                  m_infoPanel, {90, 72});
    m_supportLink->setStyleSheet(QStringLiteral("color: blue;"));
    QFont linkFont = m_supportLink->font();
    linkFont.setUnderline(true);
    m_supportLink->setFont(linkFont);
    m_supportLink->adjustSize();
    m_supportLink->setCursor(Qt::PointingHandCursor);
    // Lets eventFilter see the link's mouse releases, because a QLabel emits no click signal.
    m_supportLink->installEventFilter(this);

    // The logo keeps its own size, centred on its place.
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setAccessibleName(QStringLiteral("Korva logo"));
    m_logo->setAttribute(Qt::WA_TranslucentBackground);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setGeometry(72, 114, 119, 30);
    m_logo->setPixmap(Pixmaps::renderSvg(QStringLiteral(":/about/logo.svg"), QSize(119, 30)));

    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setAccessibleName(QStringLiteral("OK"));
    m_okButton->setGeometry(111, 181, 75, 25);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    m_hiddenPanel->setObjectName(QStringLiteral("Panel2"));
    m_hiddenPanel->setAccessibleName(QStringLiteral("Hidden picture"));
    m_hiddenPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_hiddenPanel->setAutoFillBackground(true);
    // This rectangle covers the whole information panel and also the OK button, so while it is
    // shown on top it hides both.
    m_hiddenPanel->setGeometry(20, 16, 275, 200);
    m_hiddenPanel->installEventFilter(this);
    m_hiddenPanel->hide();

    m_hiddenPicture->setObjectName(QStringLiteral("Image2"));
    m_hiddenPicture->setAccessibleName(QStringLiteral("Hidden picture"));
    m_hiddenPicture->setAlignment(Qt::AlignCenter);
    m_hiddenPicture->setGeometry(16, 12, 240, 180);
    m_hiddenPicture->setPixmap(QPixmap(QStringLiteral(":/about/hidden.jpg")));
    // Both the panel and its picture are filtered, so a click on either one hides the panel.
    m_hiddenPicture->installEventFilter(this);

    FormCreate();
}

void TAboutBox::showModal(const Config& config, AddressOpener& addresses, QWidget* parent)
{
    // The box lives on the stack and is destroyed when showModal returns.
    TAboutBox box(config, addresses, parent);
    // The box is centred on the parent's screen when there is a parent. With the fixed size,
    // rect().center() is (158, 114).
    if (const QScreen* s = parent ? parent->screen() : box.screen())
        box.move(s->geometry().center() - box.rect().center());
    box.exec();
}

void TAboutBox::FormCreate()
{
    // showEvent reads this flag to decide whether to install the key filter on the window.
    m_keyPreview = true;
    // A fresh matcher from the configured sequence, so matching starts over.
    m_matcher = AboutKeyMatcher(m_config.aboutKeySequence);
    // Replaces the version text given at construction with the build's version string, and keeps
    // the accessible name in step with it.
    m_version->setText(QStringLiteral("Version ") + versionString());
    m_version->setAccessibleName(m_version->text());
    m_version->adjustSize();
}

void TAboutBox::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Every previewed key press is fed to the matcher, and only a completed sequence shows the
    // panel. raise() puts the panel above the other children.
    if (m_matcher.keyDown(key, modifiers)) {
        m_hiddenPanel->show();
        m_hiddenPanel->raise();
    }
}

void TAboutBox::Label1Click()
{
    // The address is "mailto:" followed by the configured support address.
    m_addresses.open(QStringLiteral("mailto:") + m_config.supportMail);
}

void TAboutBox::Image2Click()
{
    m_hiddenPanel->hide();
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Key preview: the window sees each key press once, before the focused control.
    if (m_keyPreview && windowHandle() && m_previewedWindow != windowHandle()) {
        windowHandle()->installEventFilter(this);
        m_previewedWindow = windowHandle();
    }
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses are counted only from the previewed window, so a key that also passes the label
    // or panel filters is not counted twice.
    if (watched == m_previewedWindow && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(key->key(), key->modifiers());
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // The release position is in the watched widget's own coordinates. A release on the native
        // window is not a QWidget, so it counts as outside. A release after dragging off the
        // widget is ignored as well.
        const bool inside = widget && widget->rect().contains(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && inside) {
            if (watched == m_supportLink)
                Label1Click();
            else if (watched == m_hiddenPanel || watched == m_hiddenPicture)
                Image2Click();
        }
    }
    // The base filter's result is returned, so the key or click also goes on to its usual
    // receiver.
    return QDialog::eventFilter(watched, event);
}
