/*
 * Downloads one picture at a time through its own QNetworkAccessManager, decodes it in finish, and
 * either shows it stretched over the widget or reports a classified failure. m_reply marks a
 * running download: load refuses while it is set, finish clears it first, and downloading reads
 * it. The destructor disconnects the reply before aborting it, so no signal reaches the panel
 * afterwards.
 */
#include "photos/widgets/webimage.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>

WebImage::WebImage(QWidget* parent)
    : QWidget(parent)
    , m_network(new QNetworkAccessManager(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

WebImage::~WebImage()
{
    // Nothing may reach the viewer from a widget that is going away.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void WebImage::load(const QString& address)
{
    if (downloading())
        return;
    m_address = address;
    QNetworkRequest request{QUrl(address)};
    // A transfer that stalls past this timeout ends as OperationCanceledError, which classify
    // reports as Stalled.
    request.setTransferTimeout(m_transferTimeout);
    m_reply = m_network->get(request);
    // QNetworkReply reports on the thread that owns the manager, the user-interface thread.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // A total of −1, meaning no size was announced, is passed on as 0.
        emit downloadProgressed(received, total < 0 ? 0 : total);
    });
    connect(m_reply, &QNetworkReply::finished, this, &WebImage::finish);
}

void WebImage::finish()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    reply->deleteLater();
    // m_reply is cleared before the outcome signals go out, so a handler that receives them sees
    // downloading() false and can start the next load. deleteLater keeps the reply readable for
    // the rest of this call.
    m_reply.clear();

    QImage image;
    // Only http and https replies carry a status; every other scheme gives 0, which classify reads
    // as no HTTP reply.
    const int status = reply->url().scheme().startsWith(QLatin1String("http"))
                           ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()
                           : 0;
    QByteArray data = reply->readAll();
    // Decoding is attempted only for an error-free reply with bytes; otherwise image stays null.
    if (reply->error() == QNetworkReply::NoError && !data.isEmpty()) {
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        reader.read(&image);
    }
    const std::optional<PhotoFailure::Failure> failure =
        PhotoFailure::classify(reply->error(), status, data.size(), !image.isNull());
    if (failure) {
        emit downloadFailed(*failure);
        return;
    }
    // The shown picture is replaced only on success.
    m_picture = image;
    update();
    emit downloadCompleted();
}

void WebImage::clear()
{
    m_picture = QImage();
    update();
}

void WebImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}

void WebImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left double click emits doubleClicked; the event still goes on to the base class.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}
