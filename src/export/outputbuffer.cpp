/*
 * Collects bytes in one BlockSize array and passes them on through writeAll, which keeps writing
 * after short writes and raises a StradexError when the device refuses.
 */
#include "export/outputbuffer.h"

#include "platform/stradexerror.h"

#include <QIODevice>

OutputBuffer::OutputBuffer(QIODevice& device, const QString& name)
    : m_device(device)
    , m_name(name)
{
    m_data.reset(new char[BlockSize]);
}

OutputBuffer::~OutputBuffer() = default;

void OutputBuffer::flush()
{
    writeAll(m_data.get(), m_used);
    // Keeps total() counting the bytes already handed on.
    m_flushed += m_used;
    m_used = 0;
}

void OutputBuffer::flushAndAppend(QByteArrayView bytes)
{
    flush();
    // With 200 KiB buffered and 100 KiB arriving, the buffer is written and the 100 KiB copied in;
    // 256 KiB or more skip it.
    if (bytes.size() < BlockSize) {
        append(bytes);
        return;
    }
    // A large block goes to the device as it is rather than through the buffer.
    writeAll(bytes.data(), bytes.size());
    m_flushed += bytes.size();
}

void OutputBuffer::writeAll(const char* p, qsizetype n)
{
    while (n > 0) {
        const qint64 written = m_device.write(p, n);
        if (written <= 0) {
            QString reason = m_device.errorString();
            if (reason.isEmpty())
                reason = QStringLiteral("the data could not be written");
            throw StradexError(m_name.isEmpty()
                                   ? reason
                                   : QStringLiteral("Can't write %1: %2").arg(m_name, reason));
        }
        p += written;
        n -= qsizetype(written);
    }
}
