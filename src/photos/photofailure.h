#pragma once

#include <QNetworkReply>
#include <QString>

#include <optional>

// Why a photo download brought no picture, told in the user's words.
namespace PhotoFailure {

enum class Kind
{
    NotFound,     // the server has no picture at the address
    ServerError,  // the server answered with another error status
    NotAnImage,   // the reply's bytes are no picture
    Empty,        // the reply has no bytes
    NoConnection, // the server could not be reached, or the connection broke
    Stalled,      // nothing arrived for too long
};

struct Failure
{
    Kind kind;
    int status = 0; // the HTTP status of a server error
    bool operator==(const Failure&) const = default;
};

// What a finished download amounts to: its network error, its HTTP status (0 when no
// HTTP reply arrived, or for an address that is not HTTP), how many bytes it brought and
// whether they decode as a picture. Nothing when the download gave a picture.
std::optional<Failure> classify(QNetworkReply::NetworkError error, int httpStatus, qint64 bodySize,
                                bool decodes);

// The reason as it ends the viewer's message, for example "the photo server has no such
// photo."
QString reason(const Failure& failure);

} // namespace PhotoFailure
