/*
 * Runs a handler and shows anything it throws through the sink, so the caller gets false instead
 * of an escaping exception.
 */
#include "platform/messagesink.h"

#include "platform/stradexerror.h"

#include <exception>

bool runGuarded(MessageSink& sink, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const StradexError& e) {
        // StradexError is caught before std::exception, which it derives from, so its details are
        // kept for the dialog.
        if (e.details().isEmpty())
            sink.error(e.message());
        else
            sink.detailedError(e.message(), e.details());
    } catch (const std::exception& e) {
        sink.error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
