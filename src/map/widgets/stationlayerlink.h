#pragma once

#include "map/mapselection.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

#include <functional>

class MapBrowser;
class QWebEnginePage;
class ResultSet;

// Hands the stations of the selection to the map page's stations layer and brings the
// page's clicks on them back. The page gets one call naming the address of the
// selection's block (MapSelection), which it fetches through MapSelectionScheme; a new
// hand-off replaces the layer. The selection is handed after each fill of the station
// list while the map tab shows, and when the map page has loaded or the map tab is shown
// while the page has no layer yet. While the result set is still reading rows, the rows
// read so far are handed at once and all of them when the last has been read.
class StationLayerLink final : public QObject
{
    Q_OBJECT

public:
    StationLayerLink(ResultSet& resultSet, MapBrowser& browser, QWebEnginePage* page,
                     MapSelection::FieldColumn fieldColumn, std::function<bool()> mapTabShowing,
                     QObject* parent = nullptr);
    ~StationLayerLink() override;

    // The station list has been filled.
    void selectionFilled();
    // The map tab has come into view.
    void mapShown();

    // Whether the page shows the layer of a hand-off since it was last loaded.
    bool layerShown() const { return m_layerShown; }
    // The address of the last block handed over; empty before the first.
    QString selectionAddress() const;
    // The block of a hand-off, while it is the last one; a null array otherwise.
    QByteArray block(int serial) const;
    // The page reports a click on station index of the hand-off serial.
    void pageClicked(int serial, int index);

signals:
    // A station of the current layer was clicked: record is its row in the result set.
    void stationClicked(int record);

private:
    void pageLoaded(bool ok);
    void hand();
    void stopFollowing();

    ResultSet& m_resultSet;
    MapBrowser& m_browser;
    MapSelection::FieldColumn m_fieldColumn;
    std::function<bool()> m_mapTabShowing;
    int m_id = 0;
    QObject* m_scheme = nullptr;
    int m_serial = 0;
    QByteArray m_block;
    bool m_pageLoaded = false;
    bool m_layerShown = false;
    QMetaObject::Connection m_loadFinished;
    QMetaObject::Connection m_reset;
};
