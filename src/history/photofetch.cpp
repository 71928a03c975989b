/*
 * Downloads one photo synchronously. It runs a local event loop until the reply finishes or a
 * timer aborts it, then keeps the body only when there is no network error and the HTTP status is
 * 200. The network manager, the loop and the timer live on the stack and end with the call. The
 * reply is deleted explicitly before that.
 */
#include "history/photofetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

QByteArray PhotoFetch::fetch(const QString& address, int timeoutMs)
{
    const QUrl url(address);
    // An invalid or relative address returns empty bytes without any network access.
    if (!url.isValid() || url.isRelative())
        return {};
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network.get(request);
    QEventLoop wait;
    QTimer timeout;
    timeout.setSingleShot(true);
    // The timer and the transfer timeout both use timeoutMs. Aborting finishes the reply with an
    // error, which also ends the wait below.
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    timeout.start(timeoutMs);
    // A reply can already be finished when it gets here; entering the loop then would wait for a
    // finished signal that has already been sent.
    if (!reply->isFinished())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError &&
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
        bytes = reply->readAll();
    // The reply is deleted while its manager still exists, before the stack objects are destroyed.
    delete reply;
    return bytes;
}
