#pragma once

#include <QHash>
#include <QPointer>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;
class StationLayerLink;

// The address scheme between the program and its map page: the page fetches the stations
// of the selection from "stradex-map://map/selection/<link>/<serial>" and tells of a click
// on a station by fetching "stradex-map://map/click/<link>/<serial>/<index>". One handler serves
// every map browser of a browser profile; each browser's link has its own number.
class MapSelectionScheme final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static constexpr const char* Name = "stradex-map";

    // Makes the scheme known to the browser engine; only before the application object
    // is made.
    static void registerScheme();

    // The handler of a profile, installed on it at the first call.
    static MapSelectionScheme& of(QWebEngineProfile* profile);

    // Gives a link its number in the addresses.
    int add(StationLayerLink* link);
    void remove(int id);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    explicit MapSelectionScheme(QObject* parent);

    QHash<int, QPointer<StationLayerLink>> m_links;
    int m_nextId = 1;
};
