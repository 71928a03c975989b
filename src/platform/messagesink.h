#pragma once

#include <QString>

#include <functional>

// Shows the program's messages to the user: plain boxes with an OK button.
class MessageSink
{
public:
    virtual ~MessageSink() = default;

    // A plain message box with an OK button.
    virtual void message(const QString& text) = 0;
    // An information box with an OK button.
    virtual void information(const QString& text) = 0;
    // The standard error dialog that reports a failed operation.
    virtual void error(const QString& text) = 0;
    // The error dialog with technical details under the text, shown on request.
    virtual void detailedError(const QString& text, const QString& details)
    {
        Q_UNUSED(details);
        error(text);
    }
};

// Runs an event handler; an error it raises is shown in the error dialog (with its
// details, when it has any) and ends the handler, and the program goes on. Returns false
// when the handler failed.
bool runGuarded(MessageSink& sink, const std::function<void()>& handler);
