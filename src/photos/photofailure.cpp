#include "photos/photofailure.h"

namespace PhotoFailure {

std::optional<Failure> classify(QNetworkReply::NetworkError error, int httpStatus, qint64 bodySize,
                                bool decodes)
{
    // A reply the server sent with an error status carries that status, whatever error
    // the network layer made of it.
    if (httpStatus == 404 || httpStatus == 410)
        return Failure{Kind::NotFound};
    if (httpStatus != 0 && httpStatus != 200)
        return Failure{Kind::ServerError, httpStatus};
    switch (error) {
    case QNetworkReply::NoError:
        break;
    // The program aborts no download of its own accord: a cancelled one is one that the
    // transfer timeout ended.
    case QNetworkReply::OperationCanceledError:
        return Failure{Kind::Stalled};
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return Failure{Kind::NotFound};
    default:
        // Errors below 100 are those of the connection itself, 101 to 199 those of a
        // proxy: either way the server was not reached or the connection broke.
        if (error < 200)
            return Failure{Kind::NoConnection};
        return Failure{Kind::ServerError, httpStatus};
    }
    if (bodySize == 0)
        return Failure{Kind::Empty};
    if (!decodes)
        return Failure{Kind::NotAnImage};
    return std::nullopt;
}

QString reason(const Failure& failure)
{
    switch (failure.kind) {
    case Kind::NotFound:
        return QStringLiteral("the photo server has no such photo.");
    case Kind::ServerError:
        if (failure.status != 0)
            return QStringLiteral("the photo server answered with an error (status %1).")
                .arg(failure.status);
        return QStringLiteral("the photo server answered with an error.");
    case Kind::NotAnImage:
        return QStringLiteral("the photo server's reply is not a picture.");
    case Kind::Empty:
        return QStringLiteral("the photo server's reply is empty.");
    case Kind::NoConnection:
        return QStringLiteral("there is no connection to the photo server.");
    case Kind::Stalled:
        return QStringLiteral("the download stalled.");
    }
    return QString();
}

} // namespace PhotoFailure
