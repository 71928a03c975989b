#include "platform/widgets/qtseams.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>

namespace {
QString boxTitle()
{
    return QCoreApplication::applicationName().trimmed();
}
} // namespace

void QtMessageSink::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, boxTitle(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

void QtMessageSink::information(const QString& text)
{
    QMessageBox::information(m_parent, boxTitle(), text, QMessageBox::Ok);
}

void QtMessageSink::error(const QString& text)
{
    QMessageBox::critical(m_parent, boxTitle(), text, QMessageBox::Ok);
}

void QtMessageSink::detailedError(const QString& text, const QString& details)
{
    QMessageBox box(QMessageBox::Critical, boxTitle(), text, QMessageBox::Ok, m_parent);
    box.setDetailedText(details);
    box.exec();
}

void DesktopAddressOpener::open(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

QString QtSaveDialog::qtFilter(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

bool QtSaveDialog::run(const SaveDialogOptions& options)
{
    QFileDialog dialog(m_parent, options.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(options.defaultSuffix);
    const QStringList filters = qtFilter(options.filter).split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    if (options.filterIndex >= 1 && options.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(options.filterIndex - 1));
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileName = dialog.selectedFiles().constFirst();
    return true;
}

QtProgressDialog::~QtProgressDialog()
{
    end();
}

void QtProgressDialog::begin(const QString& text)
{
    end();
    // Made for each operation: its timer, which shows the window after ShowAfterMs,
    // starts with it.
    m_window = new QProgressDialog(text, QStringLiteral("Cancel"), 0, BarSteps, m_parent);
    m_window->setWindowTitle(boxTitle());
    // Room for a bar that visibly moves, however short the text.
    m_window->setMinimumWidth(360);
    m_window->setWindowModality(Qt::WindowModal);
    m_window->setMinimumDuration(ShowAfterMs);
    m_started.start();
}

bool QtProgressDialog::advance(qint64 done, qint64 total)
{
    if (!m_window)
        return true;
    if (total <= 0)
        return advanceUnknown();
    if (m_window->maximum() == 0)
        m_window->setRange(0, BarSteps);
    const qint64 part =
        total > 0 ? std::clamp<qint64>(done, 0, total) * BarSteps / total : BarSteps;
    if (int(part) != m_value && !m_window->wasCanceled()) {
        m_value = int(part);
        // Shows the window when the time has come; once it shows, handles the events
        // waiting, the Cancel button's click among them.
        m_window->setValue(m_value);
    }
    return !m_window->wasCanceled();
}

bool QtProgressDialog::advanceUnknown()
{
    if (m_window->maximum() != 0) {
        // A bar without range moves to and fro.
        m_window->setRange(0, 0);
        m_value = -1;
    }
    // The window's own timer waits for the event loop, which does not run here.
    if (!m_window->isVisible() && !m_window->wasCanceled() && m_started.elapsed() >= ShowAfterMs)
        m_window->show();
    // Only while the window shows, as it then keeps the user's clicks from the parent.
    if (m_window->isVisible())
        QCoreApplication::processEvents();
    return !m_window->wasCanceled();
}

void QtProgressDialog::end()
{
    delete m_window.data();
    m_value = -1;
}
