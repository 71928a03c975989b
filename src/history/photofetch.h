#pragma once

#include <QByteArray>
#include <QString>

// Downloads one photo and waits for it, letting the event loop run meanwhile: the bytes
// of a reply with status 200, or nothing when the server does not answer so within the
// time allowed.
class PhotoFetch final
{
public:
    static constexpr int DefaultTimeoutMs = 5000;

    static QByteArray fetch(const QString& address, int timeoutMs = DefaultTimeoutMs);
};
