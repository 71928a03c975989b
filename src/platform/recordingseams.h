#pragma once

#include "platform/addressopener.h"
#include "platform/messagesink.h"
#include "platform/progressdialog.h"
#include "platform/savedialog.h"

#include <QStringList>

#include <functional>

// Seams that record what the program asked of the desktop, for tests.
class RecordingMessageSink final : public MessageSink
{
public:
    void message(const QString& text) override { messages << text; }
    void information(const QString& text) override { informations << text; }
    void error(const QString& text) override
    {
        errors << text;
        details << QString();
    }
    void detailedError(const QString& text, const QString& detailText) override
    {
        errors << text;
        details << detailText;
    }

    QStringList messages;
    QStringList informations;
    QStringList errors;
    QStringList details; // of each error, empty for one without
};

class RecordingAddressOpener final : public AddressOpener
{
public:
    void open(const QString& address) override { opened << address; }

    QStringList opened;
};

// Answers the save dialog with a prepared path, or cancels when the path is empty.
class RecordingSaveDialog final : public SaveDialog
{
public:
    bool run(const SaveDialogOptions& options) override;
    QString fileName() const override { return m_fileName; }
    void clearFileName() override
    {
        m_fileName.clear();
        ++clears;
    }

    QString answer;                // what the user types; empty cancels
    QList<SaveDialogOptions> runs; // the options of every run
    int clears = 0;

private:
    QString m_fileName;
};

// Records every operation and its progress reports; the user cancels at the first report
// for which cancelWhen answers true.
class RecordingProgressDialog final : public ProgressDialog
{
public:
    struct Report
    {
        qint64 done;
        qint64 total;
    };

    void begin(const QString& text) override;
    bool advance(qint64 done, qint64 total) override;
    void end() override { ++ends; }

    std::function<bool(qint64 done, qint64 total)> cancelWhen;
    QStringList texts;     // the text of every operation begun
    QList<Report> reports; // the reports of the latest operation, in their order
    bool cancelled = false;
    int ends = 0;
};
