#pragma once

#include <QString>

// Shows how far a long operation has come: a window with a text, a bar and a Cancel
// button. The window appears only when the operation looks like taking longer than
// half a second, so a quick one shows nothing.
class ProgressDialog
{
public:
    virtual ~ProgressDialog() = default;

    // An operation starts; the text names it ("Saving the Excel sheet…").
    virtual void begin(const QString& text) = 0;
    // `done` of `total` steps are complete; a total of 0 says that the amount of work is
    // not known yet, and the bar only shows that work goes on. While the window shows,
    // the user's clicks are handled here. Returns false once the user has cancelled the
    // operation.
    virtual bool advance(qint64 done, qint64 total) = 0;
    // The operation has ended, however; the window closes.
    virtual void end() = 0;
};
