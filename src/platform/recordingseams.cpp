/*
 * Test doubles that answer from prepared fields and record each save-dialog run and progress
 * report.
 */
#include "platform/recordingseams.h"

#include <QFileInfo>

bool RecordingSaveDialog::run(const SaveDialogOptions& options)
{
    runs << options;
    if (answer.isEmpty())
        return false;
    m_fileName = answer;
    // The default suffix is added only when the answer has none: "out" with "csv" gives "out.csv",
    // but "out.txt" stays as it is.
    if (QFileInfo(answer).suffix().isEmpty() && !options.defaultSuffix.isEmpty())
        m_fileName += QLatin1Char('.') + options.defaultSuffix;
    return true;
}

void RecordingProgressDialog::begin(const QString& text)
{
    texts << text;
    reports.clear();
    cancelled = false;
}

bool RecordingProgressDialog::advance(qint64 done, qint64 total)
{
    reports << Report{done, total};
    // Once cancelled, cancelWhen is not asked again until the next begin.
    if (!cancelled && cancelWhen && cancelWhen(done, total))
        cancelled = true;
    return !cancelled;
}
