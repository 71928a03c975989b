/*
 * Runs the chosen save method on the context's thread, waiting.
 */
#include "export/saveunit.h"

void SaveThread::run()
{
    QMetaObject::invokeMethod(
        m_context, [this] { m_method(m_methods); }, Qt::BlockingQueuedConnection);
}
