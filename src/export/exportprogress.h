#pragma once

#include <QtGlobal>

#include <functional>

// How a writer tells how far it has come: `done` of `total` steps, a step for each record
// in each pass the writer makes over the records. The answer false means that the user
// has cancelled the export; the writer then raises ExportCancelled.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// Raised by a writer whose export was cancelled. It is no error, so it derives from no
// error class: what is unwinding removes the unfinished files on its way out.
class ExportCancelled final
{
};

// Reports to the progress when there is one; raises ExportCancelled when it answers
// false.
inline void reportProgress(const ExportProgress& progress, qint64 done, qint64 total)
{
    if (progress && !progress(done, total))
        throw ExportCancelled();
}
