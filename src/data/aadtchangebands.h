#pragma once

#include <QList>
#include <QString>

// How much a station's AADT may change from one count year to the next before the change
// deserves a second look. Counts on small roads vary more from year to year (a detour
// nearby, a new driveway, a short count in a wet week move a few hundred vehicles a day
// by a large share), so the allowed change is a percentage that falls as the traffic
// grows. The earlier year's AADT chooses the band:
//
//   | earlier AADT      | allowed change |
//   |-------------------|----------------|
//   | below 1,000       | 50 %           |
//   | 1,000 to 4,999    | 35 %           |
//   | 5,000 to 19,999   | 25 %           |
//   | 20,000 to 49,999  | 20 %           |
//   | 50,000 and more   | 15 %           |
//
// A change is measured against the earlier count: from 2,000 to 2,800 is 40 %. From an
// AADT of 0 any count above 0 is a change beyond every band.
struct AadtChangeBand
{
    // The band holds the AADTs below this bound; the last band has no bound (-1).
    qint64 below;
    int percent;

    bool operator==(const AadtChangeBand&) const = default;
};

class AadtChangeBands final
{
public:
    // The bands of the table above.
    static AadtChangeBands defaults();

    // Reads bands written as "1000:50,5000:35,20000:25,50000:20,*:15": for each band the
    // AADT it stays below and its percentage, with rising bounds, the last band "*" for
    // every larger AADT. Text in another form raises an error that says what is wrong.
    static AadtChangeBands parse(const QString& text);

    // The bands in the form parse() reads.
    QString toString() const;

    const QList<AadtChangeBand>& bands() const { return m_bands; }

    // The change allowed from an AADT, in percent.
    int allowedPercent(qint64 earlier) const;

    // Whether the change from the earlier count to the later one is larger than allowed.
    bool exceeds(qint64 earlier, qint64 later) const;

private:
    QList<AadtChangeBand> m_bands;
};
