/*
 * Keeps the fixed class table in one function-local static list, built on first use, and maps an
 * AADT to its class index and a class to its legend text.
 */
#include "data/aadtclasses.h"

namespace AadtClasses {

const QList<AadtClass>& all()
{
    static const QList<AadtClass> classes = {
        {0, 1000, QStringLiteral("#fde725"), 3},      {1000, 5000, QStringLiteral("#7ad151"), 4},
        {5000, 10000, QStringLiteral("#22a884"), 5},  {10000, 25000, QStringLiteral("#2a788e"), 6},
        {25000, 50000, QStringLiteral("#414487"), 7}, {50000, -1, QStringLiteral("#440154"), 8},
    };
    return classes;
}

int indexOf(qint64 aadt)
{
    const QList<AadtClass>& classes = all();
    for (int i = 0; i < classes.size(); ++i)
        if (classes.at(i).below < 0 || aadt < classes.at(i).below)
            return i;
    return int(classes.size()) - 1;
}

QString label(const AadtClass& c, const QLocale& locale)
{
    QLocale grouped = locale;
    // Clears the omit-grouping option so that separators appear even when the caller's locale
    // leaves them out. Because below is exclusive, the class 1,000 to 5,000 reads "1,000 – 4,999".
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    if (c.from <= 0)
        return QStringLiteral("Below %1").arg(grouped.toString(c.below));
    if (c.below < 0)
        return QStringLiteral("%1 and more").arg(grouped.toString(c.from));
    return QStringLiteral("%1 \u2013 %2")
        .arg(grouped.toString(c.from), grouped.toString(c.below - 1));
}

} // namespace AadtClasses
