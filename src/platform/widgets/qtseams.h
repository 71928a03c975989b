#pragma once

#include "platform/addressopener.h"
#include "platform/messagesink.h"
#include "platform/progressdialog.h"
#include "platform/savedialog.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

// Message boxes owned by a parent window.
class QtMessageSink final : public MessageSink
{
public:
    explicit QtMessageSink(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text) override;
    void information(const QString& text) override;
    void error(const QString& text) override;
    void detailedError(const QString& text, const QString& details) override;

private:
    QPointer<QWidget> m_parent;
};

// Opens addresses with QDesktopServices.
class DesktopAddressOpener final : public AddressOpener
{
public:
    void open(const QString& address) override;
};

// The save dialog on QFileDialog.
class QtSaveDialog final : public SaveDialog
{
public:
    explicit QtSaveDialog(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }

    bool run(const SaveDialogOptions& options) override;
    QString fileName() const override { return m_fileName; }
    void clearFileName() override { m_fileName.clear(); }

    // "XML File|*xml" becomes "XML File (*xml)".
    static QString qtFilter(const QString& filter);

private:
    QPointer<QWidget> m_parent;
    QString m_fileName;
};

// The progress window on QProgressDialog, modal to its parent window while it shows.
// Its Cancel button, Escape and its close box cancel the operation.
class QtProgressDialog final : public ProgressDialog
{
public:
    // The window shows when an operation looks like taking longer than this.
    static constexpr int ShowAfterMs = 500;
    // The bar moves in this many steps, and the window is updated (and the user's
    // clicks handled) when a report moves it by one.
    static constexpr int BarSteps = 1000;

    explicit QtProgressDialog(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }
    ~QtProgressDialog() override;
    QtProgressDialog(const QtProgressDialog&) = delete;
    QtProgressDialog& operator=(const QtProgressDialog&) = delete;

    void begin(const QString& text) override;
    bool advance(qint64 done, qint64 total) override;
    void end() override;

    // The window of the running operation, shown or not; null between operations.
    QProgressDialog* window() const { return m_window; }

private:
    bool advanceUnknown();

    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_window;
    QElapsedTimer m_started;
    int m_value = -1; // the bar's value at the last update
};
