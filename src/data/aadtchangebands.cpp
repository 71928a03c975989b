/*
 * Keeps the bands as a list of bound and percentage pairs that can be read from or written to the
 * comma-separated form, and judges a year-to-year change against them. parse() checks each pair in
 * order and raises a StradexError at the first one out of form. allowedPercent() walks the bands
 * to the first one that holds the earlier AADT, and exceeds() compares the change with that
 * percentage.
 */
#include "data/aadtchangebands.h"

#include "platform/stradexerror.h"

#include <QStringList>

AadtChangeBands AadtChangeBands::defaults()
{
    AadtChangeBands b;
    // The -1 bound marks the open last band, which allowedPercent() takes for any AADT not below
    // an earlier bound.
    b.m_bands = {{1000, 50}, {5000, 35}, {20000, 25}, {50000, 20}, {-1, 15}};
    return b;
}

AadtChangeBands AadtChangeBands::parse(const QString& text)
{
    AadtChangeBands b;
    // Empty text splits into one empty part, which fails the BOUND:PERCENT check.
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        const auto bad = [&](const QString& why) {
            return StradexError(QStringLiteral("AADT change bands \"%1\": %2").arg(text, why));
        };
        const QStringList pair = part.split(QLatin1Char(':'));
        if (pair.size() != 2)
            throw bad(QStringLiteral("\"%1\" is not BOUND:PERCENT").arg(part));
        bool ok = false;
        const int percent = pair.at(1).trimmed().toInt(&ok);
        if (!ok || percent < 0)
            throw bad(QStringLiteral("\"%1\" is not a whole percentage").arg(pair.at(1)));
        const bool last = i == parts.size() - 1;
        const QString bound = pair.at(0).trimmed();
        if (bound == QLatin1String("*")) {
            if (!last)
                throw bad(QStringLiteral("only the last band may be \"*\""));
            b.m_bands.append({-1, percent});
            continue;
        }
        if (last)
            throw bad(QStringLiteral("the last band must be \"*\" (every larger AADT)"));
        const qint64 below = bound.toLongLong(&ok);
        if (!ok || below <= 0)
            throw bad(QStringLiteral("\"%1\" is not an AADT above 0").arg(bound));
        if (!b.m_bands.isEmpty() && below <= b.m_bands.last().below)
            throw bad(QStringLiteral("the bounds must rise"));
        b.m_bands.append({below, percent});
    }
    return b;
}

QString AadtChangeBands::toString() const
{
    QStringList parts;
    for (const AadtChangeBand& band : m_bands)
        parts << (band.below < 0 ? QStringLiteral("*") : QString::number(band.below)) +
                     QLatin1Char(':') + QString::number(band.percent);
    return parts.join(QLatin1Char(','));
}

int AadtChangeBands::allowedPercent(qint64 earlier) const
{
    for (const AadtChangeBand& band : m_bands)
        if (band.below < 0 || earlier < band.below)
            return band.percent;
    return 0;
}

bool AadtChangeBands::exceeds(qint64 earlier, qint64 later) const
{
    const qint64 change = later > earlier ? later - earlier : earlier - later;
    // This is change / earlier > percent / 100 in integers. From 2,000 to 2,800 the change is 800,
    // and 80,000 > 35 × 2,000 = 70,000, so the change exceeds the band. From an earlier 0, any
    // change above 0 exceeds.
    return change * 100 > qint64(allowedPercent(earlier)) * earlier;
}
