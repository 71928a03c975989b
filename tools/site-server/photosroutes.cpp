/*
 * Answers picture requests under the photo folder path. A few fixed "fault-" file names get canned
 * failures, such as 404, 500, text labelled as JPEG or an empty body, before the store is asked.
 * fault-slow streams a fixed picture in timed pieces. HEAD checks only whether a name is known,
 * and GET fetches the bytes from one PhotosStore that every request of the route shares. A failure
 * to make a picture becomes a 500 response carrying the exception text.
 */
#include "photosroutes.h"

#include "photosstore.h"
#include "siteserver.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <exception>
#include <memory>

namespace {

using StatusCode = QHttpServerResponder::StatusCode;

// Sends a picture in pieces, one piece per interval, after the status line and the
// headers, which announce the whole length.
void sendInPieces(QHttpServerResponder& responder, QObject* owner, const QByteArray& body,
                  int pieces, int interval)
{
    responder.writeStatusLine(StatusCode::Ok);
    responder.writeHeaders(
        {{"Content-Type", "image/jpeg"}, {"Content-Length", QByteArray::number(body.size())}});
    // Ceiling division, so the pieces cover the whole body: 1001 bytes in 8 pieces gives 126 bytes
    // each, with a last piece of 119.
    const qsizetype pieceSize = (body.size() + pieces - 1) / pieces;
    // The first piece goes through the responder, which ends the headers; the rest go
    // straight to the connection after the responder is gone.
    responder.writeBody(body.left(pieceSize));
    // The QPointer turns null if the connection object is destroyed, which the timer checks before
    // each write.
    const QPointer<QTcpSocket> socket = responder.socket();
    // Parented to the owner, so a timer still running is destroyed along with the owner.
    auto* timer = new QTimer(owner);
    // Shared so that the count of bytes sent survives from one timer call to the next inside the
    // copied lambda.
    auto sent = std::make_shared<qsizetype>(pieceSize);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, socket, body, pieceSize, sent] {
        // Stops on a closed connection or once everything is sent: 1000 bytes in 8 pieces of 125
        // take seven further ticks, and the eighth finds 1000 sent and deletes the timer.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState || *sent >= body.size()) {
            timer->deleteLater();
            return;
        }
        const QByteArray piece = body.mid(*sent, pieceSize);
        socket->write(piece);
        *sent += piece.size();
    });
    // An interval of 0 fires on each pass of the event loop.
    timer->start(interval);
}

// A missing or non-numeric value gives the fallback, and a number is clamped into [low, high]:
// pieces=5000 gives 1000, and pieces=abc gives 8.
int queryNumber(const QUrlQuery& query, const char* key, int fallback, int low, int high)
{
    bool ok = false;
    const int value = query.queryItemValue(QLatin1String(key)).toInt(&ok);
    return ok ? qBound(low, value, high) : fallback;
}

} // namespace

void PhotosRoutes::add(SiteServer& server)
{
    // One store for all requests, so its names are read from the database only once and its cached
    // files are reused.
    auto store =
        std::make_shared<PhotosStore>(server.options().databasePath, server.options().stateFolder);
    QHttpServer* http = &server.http();
    http->route(QLatin1String(Folder) + QStringLiteral("<arg>"),
                [store, http](const QString& file, const QHttpServerRequest& request,
                              QHttpServerResponder&& responder) {
                    // Fault names are tested before the store, so they work whatever the database
                    // holds.
                    if (file == QLatin1String("fault-notfound.jpg"))
                        return responder.write(StatusCode::NotFound);
                    if (file == QLatin1String("fault-error.jpg"))
                        return responder.write(StatusCode::InternalServerError);
                    if (file == QLatin1String("fault-notimage.jpg"))
                        return responder.write(
                            QByteArrayLiteral("This is a page of text, not a picture.\n"),
                            QByteArrayLiteral("image/jpeg"));
                    if (file == QLatin1String("fault-empty.jpg"))
                        return responder.write(QByteArray(), QByteArrayLiteral("image/jpeg"));
                    // The store and the slow picture throw std::runtime_error when a picture
                    // cannot be made, and the catch below turns that into a 500.
                    try {
                        if (file == QLatin1String("fault-slow.jpg")) {
                            const QUrlQuery query(request.url());
                            return sendInPieces(responder, http, PhotosStore::slowPicture(),
                                                queryNumber(query, "pieces", 8, 1, 1000),
                                                queryNumber(query, "interval", 200, 0, 600000));
                        }
                        // A HEAD request learns whether the picture exists without the
                        // picture being made, so that link checks stay quick.
                        if (request.method() == QHttpServerRequest::Method::Head) {
                            // "x-tb.jpg" first tries "x-tb" as a photo name and then "x" as the
                            // subject of a thumbnail; any name without ".jpg" is unknown.
                            const bool known = file.endsWith(QLatin1String(".jpg")) &&
                                               (store->knows(file.chopped(4)) ||
                                                (file.endsWith(QLatin1String("-tb.jpg")) &&
                                                 store->knows(file.chopped(7))));
                            if (!known)
                                return responder.write(StatusCode::NotFound);
                            return responder.write(QByteArray(), QByteArrayLiteral("image/jpeg"));
                        }
                        QByteArray data;
                        // A known name that itself ends in "-tb" is served as that photo, not as a
                        // thumbnail; any other "-tb.jpg" name falls through to the thumbnail
                        // lookup.
                        if (file.endsWith(QLatin1String(".jpg")) && store->knows(file.chopped(4)))
                            data = store->photo(file.chopped(4));
                        else if (file.endsWith(QLatin1String("-tb.jpg")))
                            data = store->thumbnail(file.chopped(7));
                        // Unknown names, and files without ".jpg", leave the data empty and get
                        // 404.
                        if (data.isEmpty())
                            return responder.write(StatusCode::NotFound);
                        return responder.write(data, QByteArrayLiteral("image/jpeg"));
                    } catch (const std::exception& e) {
                        return responder.write(QByteArray(e.what()) + '\n',
                                               QByteArrayLiteral("text/plain"),
                                               StatusCode::InternalServerError);
                    }
                });
}
