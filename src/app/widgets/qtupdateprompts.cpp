/*
 * Implements the update component's prompts with standard Qt dialogs parented to the window given
 * in the constructor or through setParent. Questions, notes and warnings are modal message boxes
 * titled "Stradex update". The download progress dialog is created on the first progress() call
 * and lives until downloadEnded() or the destructor deletes it. A later download then gets a fresh
 * dialog, because the QPointer holding it turns null once it is deleted.
 */
#include "app/widgets/qtupdateprompts.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace {
const QString Title = QStringLiteral("Stradex update");
}

QtUpdatePrompts::~QtUpdatePrompts()
{
    delete m_progress;
}

bool QtUpdatePrompts::ask(const QString& question)
{
    // Yes is the default button, and any answer other than Yes gives false.
    return QMessageBox::question(m_parent, Title, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

QString QtUpdatePrompts::chooseFolder(const QString& fileName)
{
    // The download folder where the user has one, else the home folder.
    QString start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // If the standard download location is missing or does not exist on disk, the dialog starts in
    // the home folder instead.
    if (!QDir(start).exists())
        start = QDir::homePath();
    // Returns an empty string when the user cancels the folder dialog.
    return QFileDialog::getExistingDirectory(
        m_parent, QStringLiteral("Choose the folder for %1").arg(fileName), start);
}

bool QtUpdatePrompts::progress(qint64 received, qint64 total)
{
    // The dialog starts with range 0..0, which QProgressDialog shows as a busy bar until a known
    // total sets a maximum.
    if (!m_progress) {
        m_progress =
            new QProgressDialog(QStringLiteral("Downloading the new version of Stradex..."),
                                QStringLiteral("Cancel"), 0, 0, m_parent);
        m_progress->setWindowTitle(Title);
        m_progress->setWindowModality(Qt::WindowModal);
        // The dialog appears only if the download looks set to last longer than half a second.
        m_progress->setMinimumDuration(500);
    }
    // QProgressDialog counts in int; kilobytes keep large files in range.
    if (total > 0)
        m_progress->setMaximum(int(total / 1024) + 1);
    // Worked example: total 3,000,000 bytes gives a maximum of 2929 + 1 = 2930, and received
    // 1,500,000 bytes gives a value of 1464.
    m_progress->setValue(int(received / 1024));
    // Returns false from the first call after the user pressed Cancel.
    return !m_progress->wasCanceled();
}

void QtUpdatePrompts::downloadEnded()
{
    delete m_progress;
}

void QtUpdatePrompts::inform(const QString& text)
{
    QMessageBox::information(m_parent, Title, text, QMessageBox::Ok);
}

void QtUpdatePrompts::warn(const QString& text)
{
    QMessageBox::warning(m_parent, Title, text, QMessageBox::Ok);
}
