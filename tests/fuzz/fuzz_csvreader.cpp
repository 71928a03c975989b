// The count tables' CSV reader on any file: read through a buffer of a few bytes, which
// puts every quote, line end and multi-byte character across a boundary, it gives the
// same records with the same line numbers, or the same error, as through a large buffer.

#include "csvreader.h"
#include "fuzzsupport.h"
#include "platform/stradexerror.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using FuzzSupport::fail;

namespace {

QTemporaryDir* folder = nullptr;

// Every record as "line:field|field|...", then the error that stopped the reading, if any.
QStringList readAll(const QString& path, qsizetype buffer)
{
    QStringList out;
    try {
        CsvReader csv(path, buffer);
        while (csv.next()) {
            QStringList fields;
            for (qsizetype i = 0; i < csv.fieldCount(); ++i)
                fields << QString::fromUtf8(csv.field(i).data(), qsizetype(csv.field(i).size()));
            out << QString::number(csv.line()) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
    } catch (const StradexError& e) {
        out << QStringLiteral("error: ") + e.message();
    }
    return out;
}

QString show(const QStringList& records)
{
    return records.join(QLatin1Char('\n')).left(2000);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startQt(argc, argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = folder->filePath(QStringLiteral("aadt 2009.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fail(QStringLiteral("cannot write %1").arg(path));
    }
    const QStringList whole = readAll(path, 1 << 20);
    for (qsizetype buffer : {4, 5, 7}) {
        const QStringList pieces = readAll(path, buffer);
        if (pieces != whole)
            fail(QStringLiteral("through a buffer of %1 bytes the reader gives\n%2\ninstead of\n%3")
                     .arg(buffer)
                     .arg(show(pieces), show(whole)));
    }
    return 0;
}
