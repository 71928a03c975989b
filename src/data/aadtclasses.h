#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The classes a station's AADT falls into wherever stations are drawn or styled by their
// traffic: the map's stations layer and its legend, and the styles of the GIS exports.
// The breaks follow the usual road classes of a regional count programme:
//
//   | AADT              | colour  | dot radius |
//   |-------------------|---------|------------|
//   | below 1,000       | #fde725 | 3 px       |
//   | 1,000 to 4,999    | #7ad151 | 4 px       |
//   | 5,000 to 9,999    | #22a884 | 5 px       |
//   | 10,000 to 24,999  | #2a788e | 6 px       |
//   | 25,000 to 49,999  | #414487 | 7 px       |
//   | 50,000 and more   | #440154 | 8 px       |
//
// The colours are the six steps of the viridis scale, light for little traffic and dark
// for much: they differ in lightness as well as hue, so that people with red-green colour
// blindness, and a grey print, still tell them apart.
struct AadtClass
{
    // The class holds the AADTs from this bound up to the next class's bound.
    qint64 from;
    // The class holds the AADTs below this bound; the last class has none (-1).
    qint64 below;
    // "#rrggbb".
    QString colour;
    // The radius of the station's dot on the map, in pixels.
    int radius;
};

namespace AadtClasses {

// The classes of the table above, from the least traffic to the most.
const QList<AadtClass>& all();

// The index into all() of the class that holds an AADT; an AADT below 0 falls into the
// first class.
int indexOf(qint64 aadt);

// The legend's text of a class, with the locale's digit grouping: "Below 1,000",
// "1,000 – 4,999", "50,000 and more".
QString label(const AadtClass& c, const QLocale& locale = QLocale());

} // namespace AadtClasses
