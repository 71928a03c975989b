#pragma once

#include "map/stationlistmodel.h"
#include "map/stationmarker.h"

#include <QLocale>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <vector>

class AadtChartView;
class ResultSet;
class StationListView;

// The rules of the station list and the AADT chart: the fill from the result set, the
// highlight that follows the pointer, and the click that marks a station on the map.
// The list shows the nodes of a StationListModel that these rules own and fill.
class StationListController final
{
public:
    static constexpr const char* ChartTitle = "AADT Chart";
    static constexpr const char* VolumeTitle = "AADT Volume: ";
    static constexpr int HeaderIcon = StationListModel::HeaderIcon;
    static constexpr int StationIcon = StationListModel::StationIcon;

    using MarkerCall = std::function<void(const StationMarker&)>;
    using TabCheck = std::function<bool()>;
    // The grid column that shows a field number.
    using FieldColumn = std::function<int(int fieldNumber)>;

    // fieldColumn defaults to the grid's own order (field k in column k - 1).
    StationListController(ResultSet& resultSet, StationListView& list, AadtChartView& chart,
                          MarkerCall showMarker, TabCheck mapTabShowing,
                          FieldColumn fieldColumn = {});

    ~StationListController();
    StationListController(const StationListController&) = delete;
    StationListController& operator=(const StationListController&) = delete;

    // Rebuilds the list and the bars from the result set while the map tab shows; the
    // chart title becomes "AADT Chart" in every case. The fill walks the result set and
    // leaves its current record past the last row, which bound controls are told once.
    // While the result set is still reading rows, the list and the chart follow the rows
    // as they arrive, and the walk ends when the last row has been read; a new fill, or
    // a reload or close of the result set, stops following.
    void FillStationList(int nameColumn, const QString& caption);

    // A click in the list or on the chart: the selected station becomes the current
    // record and its marker is placed. The header, no selection or a node without a
    // record place nothing.
    void stationTVClick();
    // What a click on the station of a record does: the record becomes the current one
    // and its marker is placed. A record the result set does not hold places nothing.
    void markRecord(int record);
    // The pointer over list node nodeIndex (-1 for none).
    void stationTVMouseMove(int nodeIndex);
    // The pointer over bar barIndex (-1 for none).
    void Chart1MouseMove(int barIndex);

    // Whether a node is drawn red on yellow.
    static bool drawsHighlighted(int nodeIndex, bool selected)
    {
        return selected && nodeIndex != 0;
    }

    // A value as the chart's vertical axis writes it: digit grouping and up to three
    // decimals ("#,##0.###").
    static QString formatValue(double value, const QLocale& locale);

    int highlightedBar() const { return m_highlightedBar; }
    void setLocale(const QLocale& locale) { m_locale = locale; }
    const StationListModel& nodes() const { return m_nodes; }

private:
    void addBars(int first, int last);
    void follow();
    void stopFollowing();
    void appendRows(int first, int last);
    void endWalk();
    void highlight(int bar);
    QString fieldText(int row, int fieldNumber) const;

    ResultSet& m_resultSet;
    StationListView& m_list;
    AadtChartView& m_chart;
    MarkerCall m_showMarker;
    TabCheck m_mapTabShowing;
    FieldColumn m_fieldColumn;
    QLocale m_locale;
    int m_highlightedBar = 0;
    StationListModel m_nodes;
    int m_nameColumn = -1;
    int m_aadtColumn = -1;
    // The connections to the result set while its rows are followed.
    std::vector<QMetaObject::Connection> m_following;
};
