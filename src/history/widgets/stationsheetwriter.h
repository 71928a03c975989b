#pragma once

#include "data/stationhistory.h"

#include <QDate>
#include <QImage>
#include <QString>

class QIODevice;

// What the station sheet shows besides the history: a photo of the station with its
// caption (or a note on why there is none), the date and the program's version.
struct StationSheet
{
    StationHistory history;
    QImage photo;
    QString photoCaption;
    QString photoNote; // shown instead of a photo
    QDate date;
    QString version;
};

// Writes the one-page station sheet as PDF: the station number and its description, the
// history table with its marks, the growth, the AADT chart, a photo, the date and the
// program's version.
class StationSheetWriter final
{
public:
    static void write(QIODevice& out, const StationSheet& sheet);
};
