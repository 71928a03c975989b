#pragma once

#include <QString>

#include <stdexcept>

// An error raised by a failing operation; its text is what the user is shown, and its
// details, when it has any, the technical text behind it that the user can unfold.
class StradexError : public std::runtime_error
{
public:
    explicit StradexError(const QString& message, const QString& details = QString())
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_details(details)
    {
    }

    const QString& message() const noexcept { return m_message; }
    const QString& details() const noexcept { return m_details; }

private:
    QString m_message;
    QString m_details;
};
