/*
 * Builds the station map tab: a sliding tool panel whose main area is the map browser and whose
 * tool column stacks the provider choice, the station list and the AADT chart. The constructor
 * wires the list, the chart, the stations layer and the provider buttons to two objects: a ZarnMap
 * that drives the browser and a StationListController that holds the list rules. Handlers pass
 * user actions to those two objects through runGuarded with the environment's message sink. m_map
 * and m_rules are made only after the widgets and m_browser exist, since both take them by
 * reference.
 */
#include "map/widgets/stationmapwidget.h"

#include "data/stationdata.h"
#include "data/stationhistory.h"
#include "map/widgets/aadtchartwidget.h"
#include "map/widgets/radiogroupbox.h"
#include "map/widgets/slidingtoolpanel.h"
#include "map/widgets/stationlayerlink.h"
#include "map/widgets/stationlistwidget.h"
#include "map/widgets/webenginemapbrowser.h"
#include "platform/messagesink.h"

#include <QMenu>
#include <QVBoxLayout>

StationMapWidget::StationMapWidget(const StationMapEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_env(environment)
    , m_toolPanelTab(new SlidingToolPanel(QStringLiteral("Map Tools")))
    , m_providers(new RadioGroupBox(QStringLiteral("Map Provider"),
                                    {ProviderItems[0], ProviderItems[1], ProviderItems[2]}, 3))
    , m_stationTV(new StationListWidget)
    , m_chart(new AadtChartWidget)
{
    setObjectName(QStringLiteral("mapsheetContent"));
    setAccessibleName(QStringLiteral("Station map"));

    // A browser given in the environment has no widget here, so an empty QWidget named WebBrowser1
    // fills the panel's main area and no web engine is started.
    if (m_env.browser) {
        m_browser = m_env.browser;
        m_browserWidget = new QWidget;
        m_browserWidget->setObjectName(QStringLiteral("WebBrowser1"));
    } else {
        // The base address is the report server plus /zarnweb/Report/, the directory that
        // ZarnMap::RemoteScriptPath also points into.
        auto* web = new WebEngineMapBrowser(
            QUrl(m_env.config.reportServer + QStringLiteral("/zarnweb/Report/")));
        m_browser = web;
        m_browserWidget = web;
    }

    m_toolPanelTab->setObjectName(QStringLiteral("AdvToolPanelTab1"));
    m_toolPanelTab->setAccessibleName(QStringLiteral("Map tools"));
    m_toolPanelTab->panel()->setObjectName(QStringLiteral("AdvToolPanel2"));
    m_toolPanelTab->setPanelWidths(225, 250);
    m_toolPanelTab->setSlideDuration(100);
    m_toolPanelTab->setMainWidget(m_browserWidget);

    m_providers->setObjectName(QStringLiteral("AdvOfficeRadioGroup1"));
    m_providers->setFixedHeight(37);
    // Item 0 is ProviderItems[0]; setProviderChoice later moves the choice to the item that names
    // the map's provider.
    m_providers->setItemIndex(0);
    m_chart->setFixedHeight(257);
    m_toolPanelTab->toolLayout()->addWidget(m_providers);
    // Stretch factor 1 gives the list all the height the fixed-height provider box (37) and chart
    // (257) leave over.
    m_toolPanelTab->toolLayout()->addWidget(m_stationTV, 1);
    m_toolPanelTab->toolLayout()->addWidget(m_chart);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolPanelTab);

    m_map =
        std::make_unique<ZarnMap>(m_env.config, *m_browser, *m_env.messages, m_env.connectionCheck);
    // The lambda reaches m_map through this, so it needs m_map to be made before m_rules, as it is
    // here.
    auto showMarker = [this](const StationMarker& station) { m_map->ShowStationMarker(station); };
    m_rules = std::make_unique<StationListController>(
        m_env.data->resultSet(), *m_stationTV, *m_chart, showMarker,
        m_env.mapTabShowing ? m_env.mapTabShowing
                            : std::function<bool()>([this] { return isVisible(); }),
        m_env.gridColumn);

    connect(m_stationTV, &StationListWidget::nodeClicked, this, &StationMapWidget::stationTVClick);
    connect(m_chart, &AadtChartWidget::clicked, this, &StationMapWidget::stationTVClick);
    connect(m_stationTV, &StationListWidget::pointerMoved, this, [this](int node) {
        runGuarded(*m_env.messages, [&] { m_rules->stationTVMouseMove(node); });
    });
    connect(m_chart, &AadtChartWidget::pointerMoved, this, [this](int bar) {
        runGuarded(*m_env.messages, [&] { m_rules->Chart1MouseMove(bar); });
    });
    connect(m_providers, &RadioGroupBox::clicked, this,
            &StationMapWidget::AdvOfficeRadioGroup1Click);

    // A browser from the environment is not a WebEngineMapBrowser, so m_layer stays null. The
    // default column map turns field 3 into column 2. The visibility check runs again at each call
    // rather than once.
    if (auto* web = qobject_cast<WebEngineMapBrowser*>(m_browserWidget)) {
        const auto gridColumn = m_env.gridColumn
                                    ? m_env.gridColumn
                                    : std::function<int(int)>([](int field) { return field - 1; });
        m_layer = new StationLayerLink(
            m_env.data->resultSet(), *m_browser, web->page(), gridColumn,
            [this] { return m_env.mapTabShowing ? m_env.mapTabShowing() : isVisible(); }, this);
        connect(m_layer, &StationLayerLink::stationClicked, this,
                &StationMapWidget::stationLayerClick);
    }
    connect(m_stationTV, &StationListWidget::nodeMenuRequested, this,
            [this](QMenu* menu, int node) {
                // An empty station name leaves the menu without the history item.
                const QString number = m_rules->nodes().stationName(node);
                if (number.isEmpty())
                    return;
                menu->addAction(QString::fromUtf8(StationHistory::CommandText), this,
                                [this, number] { emit stationHistoryRequested(number); });
            });
}

StationMapWidget::~StationMapWidget() = default;

void StationMapWidget::LoadMap()
{
    m_map->LoadMap();
}

void StationMapWidget::FillStationList(int nameColumn, const QString& caption)
{
    m_rules->FillStationList(nameColumn, caption);
    // The layer hears of the new selection only after the controller has refilled the list.
    if (m_layer)
        m_layer->selectionFilled();
}

void StationMapWidget::showEvent(QShowEvent* event)
{
    // The base handler runs first; the layer is told on every showing, not only the first.
    QWidget::showEvent(event);
    if (m_layer)
        m_layer->mapShown();
}

void StationMapWidget::stationLayerClick(int record)
{
    // As a click on the station's entry in the list: the entry is selected where the list
    // shows the station.
    if (record + 1 < m_stationTV->nodeCount())
        m_stationTV->selectNode(record + 1);
    runGuarded(*m_env.messages, [this, record] { m_rules->markRecord(record); });
}

void StationMapWidget::setProviderChoice()
{
    for (int i = 0; i < m_providers->count(); ++i) {
        // The comparison ignores case because the map stores upper-cased names such as YAHOO while
        // the items read Yahoo; with no match, the choice stays where it was.
        if (m_providers->itemText(i).compare(m_map->providerName(), Qt::CaseInsensitive) == 0) {
            m_providers->setItemIndex(i);
            break;
        }
    }
    // Items 1 and 2 are disabled whatever matched, so only the first item can be chosen.
    m_providers->setItemEnabled(1, false);
    m_providers->setItemEnabled(2, false);
}

void StationMapWidget::stationTVClick()
{
    runGuarded(*m_env.messages, [this] { m_rules->stationTVClick(); });
}

void StationMapWidget::AdvOfficeRadioGroup1Click()
{
    // The map upper-cases the text and returns at once when it equals the current provider, so
    // clicking the chosen item does not reload.
    runGuarded(*m_env.messages,
               [this] { m_map->AdvOfficeRadioGroup1Click(m_providers->selectedText()); });
}
