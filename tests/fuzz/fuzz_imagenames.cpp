// The image-names rule on any text: the UTF-8 and the UTF-16 forms split alike, and the
// names written back in double quotes split into the same names again.

#include "fuzzsupport.h"
#include "photos/imagenames.h"

#include <cstdint>
#include <cstring>

using FuzzSupport::fail;

namespace {

// The names as an image-names text that keeps every character: each name in double
// quotes, its own quotes doubled, separated by commas.
template <typename Text, typename Char> Text quoted(const QList<Text>& names, Char quote)
{
    Text text;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += Char(',');
        Text name = names.at(i);
        text += quote + name.replace(quote, Text(2, quote)) + quote;
    }
    return text;
}

QString show(const QStringList& names)
{
    return QStringLiteral("[") + names.join(QStringLiteral("] [")) + QStringLiteral("]");
}

void checkRequoted(const QStringList& names, const QString& input)
{
    for (const QString& name : names) {
        if (name.contains(QChar(0)))
            fail(QStringLiteral("a name holds a NUL: %1 from %2").arg(show(names), input));
    }
    const QStringList again = ImageNames::split(quoted(names, QLatin1Char('"')));
    if (again != names)
        fail(QStringLiteral("quoted names split into %1 instead of %2 (from %3)")
                 .arg(show(again), show(names), input));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView utf8(data, qsizetype(size));
    const QString text = QString::fromUtf8(utf8);
    const QStringList names = ImageNames::split(text);
    checkRequoted(names, text);

    // The UTF-8 form: the same names, as long as the text is valid UTF-8 (the decoding
    // of a broken sequence may depend on what follows it).
    const QList<QByteArray> byteNames = ImageNames::split(utf8);
    for (const QByteArray& name : byteNames) {
        if (name.contains('\0'))
            fail(QStringLiteral("a UTF-8 name holds a NUL, from %1").arg(text));
    }
    if (utf8.isValidUtf8()) {
        QStringList decoded;
        for (const QByteArray& name : byteNames)
            decoded << QString::fromUtf8(name);
        if (decoded != names)
            fail(QStringLiteral("UTF-8 names %1, UTF-16 names %2, from %3")
                     .arg(show(decoded), show(names), text));
        if (ImageNames::split(QByteArrayView(quoted(byteNames, '"'))) != byteNames)
            fail(QStringLiteral("quoted UTF-8 names split differently, from %1").arg(text));
    }

    // The same bytes read as UTF-16 units, lone surrogates and all.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, (size / 2) * 2);
    checkRequoted(ImageNames::split(units), units);
    return 0;
}
