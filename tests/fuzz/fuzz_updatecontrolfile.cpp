// The update control file on any text: reading it either succeeds or raises the program's
// error, and what it read is written in a form that reads back the same. The version
// comparison on the input's first two lines is an order: a version equals itself and
// its form with ".0" parts added, and swapping the two turns the answer round.

#include "app/updatecontrolfile.h"
#include "fuzzsupport.h"
#include "platform/stradexerror.h"

#include <cstdint>
#include <optional>

using FuzzSupport::fail;

namespace {

std::optional<int> compared(const QString& a, const QString& b)
{
    try {
        return compareVersions(a, b);
    } catch (const StradexError&) {
        return std::nullopt;
    }
}

int sign(int n)
{
    return (n > 0) - (n < 0);
}

void checkVersions(const QString& a, const QString& b)
{
    const std::optional<int> ab = compared(a, b);
    const std::optional<int> ba = compared(b, a);
    if (ab.has_value() != ba.has_value() || (ab && sign(*ab) != -sign(*ba)))
        fail(QStringLiteral("\"%1\" against \"%2\" is not the reverse of the other way round")
                 .arg(a, b));
    for (const QString& v : {a, b}) {
        const std::optional<int> self = compared(v, v);
        if (self.has_value() && *self != 0)
            fail(QStringLiteral("\"%1\" is not equal to itself").arg(v));
        // A version of fewer than four parts equals itself with a zero part added.
        if (self.has_value() && !v.isEmpty() && v.count(QLatin1Char('.')) < 3) {
            const std::optional<int> padded = compared(v, v + QStringLiteral(".0"));
            if (padded != 0)
                fail(QStringLiteral("\"%1\" is not equal to \"%1.0\"").arg(v));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> lines = text.split('\n');
    checkVersions(QString::fromUtf8(lines.value(0)), QString::fromUtf8(lines.value(1)));

    UpdateControlFile read;
    try {
        read = UpdateControlFile::parse(text);
    } catch (const StradexError&) {
        return 0;
    }
    if (read.sha256.size() != 32 || !read.date.isValid() || read.version.isEmpty() ||
        read.file.isEmpty())
        fail(QStringLiteral("a control file was read without all its values"));
    UpdateControlFile again;
    const QByteArray written = read.serialize();
    try {
        again = UpdateControlFile::parse(written);
    } catch (const StradexError& e) {
        fail(QStringLiteral("the written control file is not readable: %1\n%2")
                 .arg(e.message(), QString::fromUtf8(written)));
    }
    if (again.version != read.version || again.date != read.date || again.file != read.file ||
        again.sha256 != read.sha256)
        fail(QStringLiteral("the control file reads back differently:\n%1")
                 .arg(QString::fromUtf8(written)));
    return 0;
}
