#include "map/widgets/stationlayerlink.h"

#include "data/resultset.h"
#include "map/mapbrowser.h"
#include "map/widgets/mapselectionscheme.h"

#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {
// Where the page lost its map script (the report server could not be reached): the map
// element says so instead of the page's waiting text.
const char* const MissingScriptCheck =
    "(function(){if(typeof initMap==='function')return;"
    "var m=document.getElementById('map');if(!m||m.getAttribute('data-unavailable'))return;"
    "var s=document.getElementById('zarnmapjs'),from=s&&s.src?s.src.split('/').slice(0,3)"
    ".join('/'):'the report server';"
    "m.setAttribute('data-unavailable','script');"
    "m.innerHTML='<div style=\"font:12px tahoma,arial,sans-serif;padding:12px;"
    "background:#fff;border-bottom:1px solid #c33\">The map cannot be shown: its script could "
    "not be loaded from '+from.replace(/[&<>\"]/g,'')+'. Check the connection to the report "
    "server, then switch tabs or restart Stradex to try again.</div>';"
    "var w=document.getElementById('wait');if(w)w.style.display='none';})()";
} // namespace

StationLayerLink::StationLayerLink(ResultSet& resultSet, MapBrowser& browser, QWebEnginePage* page,
                                   MapSelection::FieldColumn fieldColumn,
                                   std::function<bool()> mapTabShowing, QObject* parent)
    : QObject(parent)
    , m_resultSet(resultSet)
    , m_browser(browser)
    , m_fieldColumn(std::move(fieldColumn))
    , m_mapTabShowing(std::move(mapTabShowing))
{
    MapSelectionScheme& scheme = MapSelectionScheme::of(page->profile());
    m_scheme = &scheme;
    m_id = scheme.add(this);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_pageLoaded = false;
        m_layerShown = false;
    });
    // After the page's own onload, so that the map exists when the layer arrives. The
    // blank page that the map passes through on its way holds no map: a script run there
    // would only wait, and it may come while an export's progress window keeps the loading
    // map from going on.
    connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool ok) {
        if (page->url() == QUrl(QStringLiteral("about:blank")))
            return;
        QTimer::singleShot(0, this, [this, ok] { pageLoaded(ok); });
    });
}

StationLayerLink::~StationLayerLink()
{
    stopFollowing();
    if (auto* scheme = qobject_cast<MapSelectionScheme*>(m_scheme))
        scheme->remove(m_id);
}

QString StationLayerLink::selectionAddress() const
{
    if (m_serial == 0)
        return {};
    return QStringLiteral("%1://map/selection/%2/%3")
        .arg(QLatin1String(MapSelectionScheme::Name))
        .arg(m_id)
        .arg(m_serial);
}

QByteArray StationLayerLink::block(int serial) const
{
    return serial == m_serial ? m_block : QByteArray();
}

void StationLayerLink::pageClicked(int serial, int index)
{
    if (serial != m_serial || index < 0 || index >= m_resultSet.recordCount())
        return;
    emit stationClicked(index);
}

void StationLayerLink::selectionFilled()
{
    if (m_mapTabShowing() && m_pageLoaded)
        hand();
}

void StationLayerLink::mapShown()
{
    if (m_layerShown || !m_pageLoaded)
        return;
    // Not inside the show: the hand-off waits for the page's answer.
    QTimer::singleShot(0, this, [this] {
        if (!m_layerShown && m_pageLoaded && m_mapTabShowing())
            hand();
    });
}

void StationLayerLink::pageLoaded(bool ok)
{
    m_pageLoaded = true;
    if (!ok ||
        !m_browser.runScript(QString::fromLatin1(MissingScriptCheck), QStringLiteral("javascript"))
             .ok)
        return;
    if (!m_layerShown && m_mapTabShowing())
        hand();
}

void StationLayerLink::stopFollowing()
{
    QObject::disconnect(m_loadFinished);
    QObject::disconnect(m_reset);
}

void StationLayerLink::hand()
{
    stopFollowing();
    m_block = MapSelection::encode(m_resultSet, m_fieldColumn);
    ++m_serial;
    const QString click = QStringLiteral("%1://map/click/%2/%3/")
                              .arg(QLatin1String(MapSelectionScheme::Name))
                              .arg(m_id)
                              .arg(m_serial);
    const ScriptOutcome outcome =
        m_browser.runScript(QStringLiteral("zarnShowStations({data:\"%1\",click:\"%2\"})")
                                .arg(selectionAddress(), click),
                            QStringLiteral("javascript"));
    // A map script without a stations layer leaves the map as it is.
    m_layerShown = outcome.ok;
    if (outcome.ok && m_resultSet.isLoading()) {
        m_loadFinished = connect(&m_resultSet, &ResultSet::loadFinished, this, [this] {
            if (m_mapTabShowing())
                hand();
            else
                m_layerShown = false; // the next showing of the map hands every row
        });
        m_reset =
            connect(&m_resultSet, &ResultSet::aboutToReset, this, [this] { stopFollowing(); });
    }
}
