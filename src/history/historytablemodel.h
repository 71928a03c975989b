#pragma once

#include "data/stationhistory.h"

#include <QAbstractTableModel>

// The history table of the station history window, one row per year table that holds
// the station: the year, the AADT and its change, the station's description that year,
// its photos and its report. The marks (a change beyond its band, a value that differs
// from the year before, a year held by two tables, a table that cannot be read) come as
// MarkRole; the view chooses how they look.
class HistoryTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        YearColumn,
        AadtColumn,
        ChangeColumn,
        PercentColumn,
        RouteColumn,
        SriColumn,
        LocationColumn,
        MilePostColumn,
        MunicipalityColumn,
        CountyColumn,
        PhotosColumn,
        ReportColumn,
        TableColumn,
        ColumnCount
    };

    enum class Mark
    {
        None,
        Flagged,    // the change exceeds the band of the earlier count
        Differs,    // the value differs from the year before
        SharedYear, // another table holds the same year
        Problem,    // the table could not be read
        Link,       // a click opens the photos or the report
    };
    static constexpr int MarkRole = Qt::UserRole + 1;

    // The text that follows a year held by more than one table.
    static constexpr const char* SharedYearMark = " *";

    explicit HistoryTableModel(QObject* parent = nullptr);

    void setHistory(const StationHistory& history);
    const StationHistory& history() const { return m_history; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text of a cell, as the table and the station sheet show it.
    QString text(int row, int column) const;
    Mark mark(int row, int column) const;
    QString toolTip(int row, int column) const;

    // The number of photo names of a year.
    static int photoCount(const StationYear& year);

    // An AADT or a change in vehicles, with digit grouping; a change carries its sign.
    static QString aadtText(qint64 aadt);
    static QString changeText(qint64 change);
    // A change in percent, one decimal, with its sign: "+40.0 %".
    static QString percentText(double percent);

    // The years whose change exceeds its band, as a sentence; "" when there are none.
    QString flaggedText() const;
    // The note on years held by more than one table; "" when there are none.
    QString sharedYearText() const;

private:
    StationHistory m_history;
};
