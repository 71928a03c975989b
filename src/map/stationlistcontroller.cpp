/*
 * Drives the station list and the AADT chart from one result set. FillStationList validates its
 * columns, rebuilds the model and the bars from the rows read so far, then either follows the
 * result set's signals or ends the walk at once. While following, appendRows adds names and bars
 * together, so list node k and bar k - 1 always stay aligned. Node 0 is the header. Pointer moves
 * reach highlight, which keeps one bar yellow and puts its value in the chart title. Clicks reach
 * markRecord, which makes a record current and passes its fields to the marker callback.
 */
#include "map/stationlistcontroller.h"

#include "data/resultset.h"
#include "data/stationfields.h"
#include "map/aadtchartview.h"
#include "map/stationlistview.h"
#include "platform/stradexerror.h"

#include <algorithm>

// Without a fieldColumn, field k maps to grid column k - 1.
StationListController::StationListController(ResultSet& resultSet, StationListView& list,
                                             AadtChartView& chart, MarkerCall showMarker,
                                             TabCheck mapTabShowing, FieldColumn fieldColumn)
    : m_resultSet(resultSet)
    , m_list(list)
    , m_chart(chart)
    , m_showMarker(std::move(showMarker))
    , m_mapTabShowing(std::move(mapTabShowing))
    , m_fieldColumn(fieldColumn ? std::move(fieldColumn)
                                : FieldColumn([](int field) { return field - 1; }))
{
    // The view keeps a pointer to m_nodes, which lives exactly as long as this controller.
    m_list.showNodes(&m_nodes);
}

StationListController::~StationListController()
{
    // Drops the row-following connections, whose lambdas capture this, before the members are
    // destroyed.
    stopFollowing();
}

QString StationListController::formatValue(double value, const QLocale& locale)
{
    QLocale grouped = locale;
    // Grouping is forced on even when the locale omits it.
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = grouped.toString(value, 'f', 3);
    // "#,##0.###": the three decimals are optional digits.
    const QString point = grouped.decimalPoint();
    // With 'f' and 3 decimals the text has a point; trailing zero digits and then a bare point are
    // removed. For example, 1234.5 gives "1,234.500" and then "1,234.5", and 2 gives "2".
    if (text.contains(point)) {
        while (text.endsWith(grouped.zeroDigit()))
            text.chop(grouped.zeroDigit().size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // Tiny negatives such as -0.0001 round to "-0.000", which the trimming leaves as "-0"; that is
    // shown as "0".
    if (text == QLatin1Char('-') + grouped.zeroDigit())
        text = grouped.zeroDigit();
    return text;
}

void StationListController::FillStationList(int nameColumn, const QString& caption)
{
    // When the map tab is hidden, only the title changes.
    if (m_mapTabShowing()) {
        const int aadt = m_resultSet.fieldIndex(QStringLiteral("AADT"));
        // Both checks throw before any state changes, so a failed fill leaves the previous list
        // intact.
        if (aadt < 0)
            throw StradexError(QStringLiteral("Field 'AADT' not found"));
        if (nameColumn < 0 || nameColumn >= m_resultSet.fieldCount())
            throw StradexError(QStringLiteral("The station list has no naming column"));
        // Old connections are dropped first, so they cannot append rows of a previous load into
        // the new model.
        stopFollowing();
        m_nameColumn = nameColumn;
        m_aadtColumn = aadt;
        m_nodes.reset(QStringLiteral("Stations in ") + caption, m_resultSet, nameColumn);
        m_chart.clearBars();
        // With no records, last is -1 and no bars are added.
        addBars(0, m_resultSet.recordCount() - 1);
        if (m_resultSet.isLoading())
            follow();
        else
            endWalk();
    }
    m_chart.setTitle(QString::fromLatin1(ChartTitle));
}

void StationListController::addBars(int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_chart.addBar(double(m_resultSet.integer(row, m_aadtColumn)));
}

void StationListController::follow()
{
    ResultSet* rs = &m_resultSet;
    // The model is the connections' context: they end with it.
    m_following = {
        QObject::connect(rs, &ResultSet::rowsAppended, &m_nodes,
                         [this](int first, int last) { appendRows(first, last); }),
        QObject::connect(rs, &ResultSet::loadFinished, &m_nodes, [this] { endWalk(); }),
        // The walk also ends at the rows read before a failure.
        QObject::connect(rs, &ResultSet::loadFailed, &m_nodes, [this] { endWalk(); }),
        QObject::connect(rs, &ResultSet::aboutToReset, &m_nodes, [this] { stopFollowing(); }),
    };
}

void StationListController::stopFollowing()
{
    for (const QMetaObject::Connection& c : m_following)
        QObject::disconnect(c);
    m_following.clear();
}

void StationListController::appendRows(int first, int last)
{
    // Rows the list already shows are not added twice.
    first = std::max(first, m_nodes.stationCount());
    if (last < first)
        return;
    m_nodes.append(m_resultSet, m_nameColumn, first, last);
    addBars(first, last);
}

void StationListController::endWalk()
{
    // The walk moves the current record itself, so following stops before it starts.
    stopFollowing();
    // The walk visits every record from the first and ends past the last one; the grid
    // follows it only once it is over, so that it does not repaint for each row.
    m_resultSet.disableControls();
    m_resultSet.first();
    m_resultSet.setRecNo(m_resultSet.recordCount() - 1);
    m_resultSet.next();
    m_resultSet.enableControls();
}

QString StationListController::fieldText(int row, int fieldNumber) const
{
    const int column = m_fieldColumn(fieldNumber);
    // An unmapped or out-of-range column yields an empty string.
    if (column < 0 || column >= m_resultSet.fieldCount())
        return {};
    return m_resultSet.text(row, column);
}

void StationListController::stationTVClick()
{
    if (m_nodes.rowCount() == 0)
        return;
    // Node k is record k - 1. The header (0) and no selection (-1) give negative records, which
    // markRecord ignores.
    markRecord(m_list.selectedIndex() - 1);
}

void StationListController::markRecord(int record)
{
    if (record < 0 || record >= m_resultSet.recordCount())
        return;
    m_resultSet.setRecNo(record);
    using namespace StationField;
    StationMarker station;
    station.latitude = fieldText(record, Latitude);
    station.longitude = fieldText(record, Longitude);
    station.stationNumber = fieldText(record, StationNumber);
    station.sri = fieldText(record, Sri);
    station.milePost = fieldText(record, MilePost);
    station.municipality = fieldText(record, Municipality);
    station.streetName = fieldText(record, StreetRouteName);
    station.aadt = fieldText(record, Aadt);
    station.imageNames = fieldText(record, Images);
    m_showMarker(station);
}

void StationListController::highlight(int bar)
{
    // The old highlight is only restored while its bar still exists.
    if (m_highlightedBar < m_nodes.rowCount() - 1)
        m_chart.setBarColour(m_highlightedBar, AadtChartView::BarColour::Red);
    m_chart.setBarColour(bar, AadtChartView::BarColour::Yellow);
    m_chart.setTitle(QString::fromLatin1(VolumeTitle) +
                     formatValue(m_chart.barValue(bar), m_locale));
    m_highlightedBar = bar;
}

void StationListController::stationTVMouseMove(int nodeIndex)
{
    // The header node and -1 are ignored; node k highlights bar k - 1.
    if (nodeIndex <= 0 || nodeIndex - 1 >= m_chart.barCount())
        return;
    highlight(nodeIndex - 1);
}

void StationListController::Chart1MouseMove(int barIndex)
{
    // Outside every bar, the chart only takes focus.
    if (barIndex < 0 || barIndex >= m_chart.barCount()) {
        m_chart.takeFocus();
        return;
    }
    highlight(barIndex);
    m_list.takeFocus();
    // Bar b is list node b + 1, because node 0 is the header.
    m_list.selectNode(barIndex + 1);
}
