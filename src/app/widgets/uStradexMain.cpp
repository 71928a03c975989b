/*
 * Builds and runs the main window. A horizontal splitter holds the area panel (logo, table choice,
 * area navigator) beside the station views, which are the filter bar, a tab widget with the data
 * grid and the station map, and the command dock under a vertical splitter. Construction order
 * matters: buildLayout creates the grid, panels and map container that buildParts needs,
 * connectHandlers needs both, and FormCreate then opens the database and runs the first query.
 * Navigator, table, filter and grid-title actions all compose a query through StationData and then
 * refresh the map's station list. Dock clicks are dispatched by command number. User handlers run
 * through guarded with the environment's message sink.
 */
#include "app/widgets/uStradexMain.h"

#include "app/dockcommands.h"
#include "app/updatecheck.h"
#include "app/version.h"
#include "app/webupdate.h"
#include "app/widgets/commanddock.h"
#include "app/widgets/dockitem.h"
#include "app/widgets/qtupdateprompts.h"
#include "app/widgets/uStradexABOUT.h"
#include "data/areatree.h"
#include "data/resultsetmodel.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "data/widgets/areanavigator.h"
#include "data/widgets/filterbar.h"
#include "data/widgets/stationgrid.h"
#include "export/exportcommands.h"
#include "export/selectionexporter.h"
#include "history/widgets/stationhistorywindow.h"
#include "map/widgets/stationmapwidget.h"
#include "photos/widgets/photopanel.h"
#include "platform/addressopener.h"
#include "platform/messagesink.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/pixmaps.h"
#include "platform/widgets/qtseams.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Registers the compiled-in dock resources so the ":/dock/…" pictures can be loaded.
// buildGridPanel calls it before it adds the dock items.
static void initDockResource()
{
    Q_INIT_RESOURCE(dock);
}

TfrmMainStradex::TfrmMainStradex(const MainWindowEnvironment& environment, QWidget* parent)
    : QMainWindow(parent)
    , m_env(environment)
    , m_data(new StationData(this))
{
    setObjectName(QStringLiteral("frmMainStradex"));
    setWindowTitle(QString::fromLatin1(DesignCaption));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    buildLayout();
    buildParts();
    setMinimumSize(1050, 700);
    resize(DesignClientWidth, DesignClientHeight);
    // Centred in the screen's available area, which leaves out task bars.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    connectHandlers();
    FormCreate();
}

TfrmMainStradex::~TfrmMainStradex()
{
    // Export threads still waiting are released before the exporter goes.
    delete m_exportCommands;
    // m_exporter is a member and is destroyed before the QObject base deletes its children.
    // Deleting the commands here keeps them from outliving the exporter they use.
    m_exportCommands = nullptr;
    // The history window is created without a parent, so it is deleted here.
    delete m_stationHistory;
}

// The map, the photo viewer, the exports and the update check.
void TfrmMainStradex::buildParts()
{
    StationMapEnvironment map;
    map.config = m_env.config;
    map.messages = m_env.messages;
    map.data = m_data;
    // Read each time it is called, so the map always sees the current tab.
    map.mapTabShowing = [this] { return m_pages->currentIndex() == MapTab; };
    map.browser = m_env.mapBrowser;
    map.connectionCheck = m_env.connectionCheck;
    m_stationMap = new StationMapWidget(map);
    // The map fills the container that buildGridPanel left empty.
    m_mapContainer->layout()->addWidget(m_stationMap);

    m_photoPanel =
        new PhotoPanel(m_env.config.photoServer, *m_env.messages, *m_env.addresses, this);
    m_photoPanel->setPlacementWidgets(m_grid, m_gridPanel);

    // A progress dialog of the window's own is made only when the environment supplies none, and
    // progressDialog() chooses between the two.
    if (!m_env.progressDialog)
        m_ownProgressDialog = std::make_unique<QtProgressDialog>(this);
    // The exporter reaches the window through the accessors at the end of this file.
    // ExportCommands must exist before buildGridMenu, whose actions call it.
    m_exporter = std::make_unique<SelectionExporter>(*this, m_env.config);
    m_exportCommands = new ExportCommands(*m_exporter, this);
    buildGridMenu();

    UpdatePrompts* prompts = m_env.updatePrompts;
    if (!prompts) {
        // Own update prompts are used only when the environment supplies none, with this window as
        // the dialogs' parent.
        m_ownPrompts = std::make_unique<QtUpdatePrompts>(this);
        prompts = m_ownPrompts.get();
    }
    m_webUpdate = new WebUpdate(*prompts, this);
    m_webUpdate->setSettings(updateCheckSettings(m_env.config));

    m_stationHistoryAction = new QAction(QString::fromUtf8(StationHistory::CommandText), m_grid);
    m_stationHistoryAction->setObjectName(QStringLiteral("stationHistoryAction"));
    m_stationHistoryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // Added to the grid with this context, so Ctrl+H works only while the grid or one of its
    // children has focus. connectHandlers also puts the action in each row menu.
    m_stationHistoryAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_stationHistoryAction->setShortcutVisibleInContextMenu(true);
    m_grid->addAction(m_stationHistoryAction);
}

void TfrmMainStradex::guarded(const std::function<void()>& handler)
{
    runGuarded(*m_env.messages, handler);
}

// ---------------------------------------------------------------------------------------
// Layout

void TfrmMainStradex::buildLayout()
{
    m_areaSplitter = new QSplitter(Qt::Horizontal);
    m_areaSplitter->setObjectName(QStringLiteral("Splitter1"));
    m_areaSplitter->setAccessibleName(QStringLiteral("Area panel splitter"));
    m_areaSplitter->setHandleWidth(4);
    // Neither panel can be dragged to zero width. The tree panel also keeps a minimum width of 120
    // pixels.
    m_areaSplitter->setChildrenCollapsible(false);
    m_areaSplitter->addWidget(buildTreePanel());
    m_areaSplitter->addWidget(buildGridPanel());
    m_areaSplitter->setStretchFactor(0, 0);
    // Only the grid side grows with the window, and the area panel keeps its width.
    m_areaSplitter->setStretchFactor(1, 1);
    // The second size subtracts the 4-pixel handle, so together the two sizes fill the design
    // width.
    m_areaSplitter->setSizes({TreePanelWidth, DesignClientWidth - TreePanelWidth - 4});
    setCentralWidget(m_areaSplitter);
    buildStatusBar();
}

QWidget* TfrmMainStradex::buildTreePanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("PnlTreeview"));
    panel->setAccessibleName(QStringLiteral("Area panel"));
    panel->setMinimumWidth(120);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(2);

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setAccessibleName(QStringLiteral("Stradex"));
    logo->setPixmap(Pixmaps::renderSvg(QStringLiteral(":/app/logo.svg"), QSize(213, 45)));
    logo->setAlignment(Qt::AlignCenter);
    logo->setFixedHeight(45);
    column->addWidget(logo);

    m_tableChoice = new QComboBox;
    m_tableChoice->setObjectName(QStringLiteral("AADTCB"));
    m_tableChoice->setAccessibleName(QStringLiteral("Table choice"));
    column->addWidget(m_tableChoice);

    m_areaNavigator = new AreaNavigator;
    // The navigator takes all the height left under the logo and the table choice.
    column->addWidget(m_areaNavigator, 1);
    return panel;
}

QWidget* TfrmMainStradex::buildGridPanel()
{
    auto* panel = new QWidget;
    m_gridPanel = panel;
    panel->setObjectName(QStringLiteral("pnlGrid"));
    panel->setAccessibleName(QStringLiteral("Station views"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_filterBar = new FilterBar(*m_data, *m_env.messages);
    column->addWidget(m_filterBar);

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("AdvPageControl1"));
    m_pages->setAccessibleName(QStringLiteral("Views"));
    m_pages->setIconSize(QSize(ImageList::IconSize, ImageList::IconSize));

    auto* datasheet = new QWidget;
    datasheet->setObjectName(QStringLiteral("datasheet"));
    datasheet->setAccessibleName(QStringLiteral("Data Grid"));
    auto* gridLayout = new QVBoxLayout(datasheet);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The grid gets the address opener, the configured report server and the message sink.
    m_grid = new StationGrid(*m_data, {m_env.addresses, m_env.config.reportServer, m_env.messages});
    gridLayout->addWidget(m_grid);
    m_pages->addTab(datasheet, ImageList::icon(ImageList::Grid), QStringLiteral(" Data Grid"));

    auto* mapsheet = new QWidget;
    mapsheet->setObjectName(QStringLiteral("mapsheet"));
    mapsheet->setAccessibleName(QStringLiteral("Station Map"));
    auto* mapLayout = new QVBoxLayout(mapsheet);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    m_mapContainer = new QWidget;
    m_mapContainer->setObjectName(QStringLiteral("mapContainer"));
    m_mapContainer->setAccessibleName(QStringLiteral("Station map"));
    auto* containerLayout = new QHBoxLayout(m_mapContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->setSpacing(0);
    mapLayout->addWidget(m_mapContainer);
    m_pages->addTab(mapsheet, ImageList::icon(ImageList::Map), QStringLiteral(" Station Map"));
    // The grid tab is current at start, and the map tab only loads after the first grid paint (see
    // FormShow).
    m_pages->setCurrentIndex(GridTab);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setAccessibleName(QStringLiteral("Commands"));
    header->setMinimumHeight(CommandDock::ItemSize + 12);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_dock = new CommandDock;
    initDockResource();
    // Each dock item's picture is ":/dock/" followed by the item's picture name and ".svg".
    for (const DockCommands::Item& item : DockCommands::items())
        m_dock->addItem(item.caption, item.hint, item.enabled,
                        QStringLiteral(":/dock/%1.svg").arg(item.picture));
    m_dock->setSelectedIndex(DockCommands::StartItem);
    // FormShow shows the dock on the window's first show.
    m_dock->hide(); // shown with the window
    headerLayout->addWidget(m_dock);

    m_dockSplitter = new QSplitter(Qt::Vertical);
    m_dockSplitter->setObjectName(QStringLiteral("Splitter2"));
    m_dockSplitter->setAccessibleName(QStringLiteral("Command dock splitter"));
    m_dockSplitter->setHandleWidth(3);
    m_dockSplitter->setChildrenCollapsible(false);
    m_dockSplitter->addWidget(m_pages);
    m_dockSplitter->addWidget(header);
    m_dockSplitter->setStretchFactor(0, 1);
    m_dockSplitter->setStretchFactor(1, 0);
    // The pages take the design height minus the header's height, and only the pages grow when the
    // window does.
    m_dockSplitter->setSizes({DesignClientHeight - HeaderPanelHeight, HeaderPanelHeight});
    column->addWidget(m_dockSplitter, 1);
    return panel;
}

void TfrmMainStradex::buildStatusBar()
{
    // The widths and texts pair up by index. The panel index is what setPanelText and panelText
    // use: 0 for the record count and 2 for the hovered dock hint.
    const int widths[] = {160, 350, 200, 350};
    const char* texts[] = {"Number of records:", "Query Time:", "Tool Tip Hint:", "Save Status:"};
    auto* bar = new QStatusBar;
    bar->setObjectName(QStringLiteral("sbMain"));
    bar->setAccessibleName(QStringLiteral("Status bar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(StatusBarHeight);
    bar->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(QString::fromLatin1(texts[i]));
        panel->setObjectName(QStringLiteral("sbMainPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAccessibleName(QStringLiteral("Status panel %1").arg(i));
        bar->addWidget(panel);
        m_panels << panel;
    }
    // Beside the panels, only while an export had something to say about the data.
    m_exportNote = new QLabel;
    m_exportNote->setObjectName(QStringLiteral("exportNote"));
    // With an Ignored horizontal policy, a long note cannot widen the bar. Stretch 1 gives it the
    // width left after the four panels.
    m_exportNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_exportNote->hide();
    bar->addWidget(m_exportNote, 1);
    setStatusBar(bar);
}

void TfrmMainStradex::setExportNote(const QString& text)
{
    // The tooltip repeats the text, so a note cut by the bar can still be read whole. Empty text
    // hides the label.
    m_exportNote->setText(text);
    m_exportNote->setToolTip(text);
    m_exportNote->setVisible(!text.isEmpty());
}

// The submenu of the grid's context menu that exports the selection for GIS tools and
// spreadsheets.
void TfrmMainStradex::buildGridMenu()
{
    // The menu belongs to the grid. connectHandlers adds it to each row menu along with the
    // history action.
    m_exportMenu = new QMenu(QString::fromLatin1(ExportCommands::ExportMenuCaption), m_grid);
    m_exportMenu->setObjectName(QStringLiteral("exportSelectionMenu"));
    // One action for each export format. Each lambda keeps its format's kind by value, and the
    // connection ends when the export commands are deleted.
    for (const ExportCommands::MenuFormat& format : ExportCommands::menuFormats())
        connect(m_exportMenu->addAction(QString::fromUtf8(format.caption)), &QAction::triggered,
                m_exportCommands,
                [this, kind = format.kind] { m_exportCommands->exportSelectionAs(kind); });
}

void TfrmMainStradex::connectHandlers()
{
    // A finished query writes its station count to panel 0 and lays the grid's columns out again
    // for the new result.
    connect(m_data, &StationData::queryRan, this, [this](int count) {
        setPanelText(0, QueryComposer::stationCountText(count));
        layoutGridColumns();
    });
    // A large result shows its first rows while the rest are read; its count is told
    // once it is known.
    connect(m_data, &StationData::queryLoading, this, [this] {
        setPanelText(0, QString::fromLatin1(CountingText));
        layoutGridColumns();
    });
    connect(m_data, &StationData::queryFailed, this, [this](const QString& message, int rowsRead) {
        // Panel 0 shows how many rows were read before the failure, and the error text goes to the
        // message sink.
        setPanelText(0, QString::fromLatin1(LoadFailedText).arg(rowsRead));
        m_env.messages->error(message);
    });
    connect(m_areaNavigator, &AreaNavigator::nodeChanged, this,
            [this](QTreeWidgetItem* node) { guarded([&] { TVChange(node); }); });
    connect(m_areaNavigator, &AreaNavigator::navigatorClicked, this,
            [this] { guarded([this] { TVClick(); }); });
    // The station data follow the table choice's text, whoever sets it; only the user's
    // choice of a table counts as a change.
    connect(m_tableChoice, &QComboBox::currentTextChanged, m_data, &StationData::setCurrentTable);
    // activated fires only when the user picks a table, even the table already shown. It re-runs
    // the current area's query.
    connect(m_tableChoice, &QComboBox::activated, this, [this] { guarded([this] { TVClick(); }); });
    connect(m_filterBar->goSpBtn(), &QToolButton::clicked, this,
            [this] { guarded([this] { goSpBtnClick(); }); });
    connect(m_grid, &StationGrid::titleClicked, this,
            [this](const QString& field) { guarded([&] { RzDBGrid1TitleClick(field); }); });
    connect(m_dock, &CommandDock::itemClicked, this,
            [this](int index) { guarded([&] { AdvSmoothDock1ItemClick(index); }); });
    // Hover is connected directly and not through guarded.
    connect(m_dock, &CommandDock::itemHovered, this, &TfrmMainStradex::AdvSmoothDock1ItemHover);
    connect(m_grid, &StationGrid::photoRequested, m_photoPanel, &PhotoPanel::openPhotos);
    connect(m_webUpdate, &WebUpdate::statusReported, this, &TfrmMainStradex::WebUpdate1Status);
    // Every row menu the grid builds gets the history action and the export submenu.
    connect(m_grid, &StationGrid::rowMenuRequested, this, [this](QMenu* menu) {
        menu->addAction(m_stationHistoryAction);
        menu->addMenu(m_exportMenu);
    });
    connect(m_stationHistoryAction, &QAction::triggered, this,
            [this] { guarded([this] { showStationHistoryOfCurrentRow(); }); });
    connect(m_stationMap, &StationMapWidget::stationHistoryRequested, this,
            [this](const QString& number) { guarded([&] { showStationHistory(number); }); });
}

// ---------------------------------------------------------------------------------------
// Shared state

QString TfrmMainStradex::currentTable() const
{
    return m_data->currentTable();
}

QString TfrmMainStradex::selectedNodeText() const
{
    return m_areaNavigator->selectedText();
}

QString TfrmMainStradex::panelText(int panel) const
{
    // The panel must be 0 to 3, one of the four status panels from buildStatusBar.
    return m_panels.at(panel)->text();
}

void TfrmMainStradex::setPanelText(int panel, const QString& text)
{
    m_panels.at(panel)->setText(text);
}

void TfrmMainStradex::runQuery(const QString& statement)
{
    m_data->runQuery(statement);
}

void TfrmMainStradex::layoutGridColumns()
{
    m_grid->layoutColumns();
}

// ---------------------------------------------------------------------------------------
// Creation, showing and closing

void TfrmMainStradex::FormCreate()
{
    guarded([this] {
        // 1. The station database.
        m_data->open(m_env.databasePath);
        // 2. The table choice, on its first table.
        m_tableChoice->addItems(m_data->tableCatalog());
        // The combo's current text reaches StationData through the currentTextChanged connection.
        // This is why connectHandlers runs before FormCreate.
        m_tableChoice->setCurrentIndex(0);
        // 3. Shading of every other grid row.
        m_grid->setRowShading(true);
        // 4. The area navigator, from the current table.
        m_areaNavigator->build(AreaTree::build(*m_data, m_data->currentTable()));
        // 5. Selecting the root loads all counties; an error here ends the creation.
        QTreeWidgetItem* root = m_areaNavigator->root();
        {
            // With signals blocked, selecting the root does not also run TVChange through the
            // nodeChanged handler. The call below runs it once, inside this guarded block.
            const QSignalBlocker blocker(m_areaNavigator);
            m_areaNavigator->setCurrentItem(root);
        }
        TVChange(root);
        // 6. The filter bar's columns: the field names at the grid positions it offers.
        QStringList fields;
        // The positions are 1-based grid columns: position 3 takes the header of model column 2.
        for (int position : FilterBarState::ColumnPositions)
            fields << m_grid->resultModel()->headerData(position - 1, Qt::Horizontal).toString();
        m_filterBar->fillColumns(fields);
        // 7. The photo viewer's labels.
        clearPhotoViewerLabels();
        // 8. The map provider choice.
        selectMapProvider();
        // 9. The grid's column layout.
        layoutGridColumns();
        // 10. The version in the caption.
        setWindowTitle(windowTitle() + versionStringWithPrefix());
    });
}

void TfrmMainStradex::clearPhotoViewerLabels()
{
    m_photoPanel->clearLabels();
}

void TfrmMainStradex::selectMapProvider()
{
    m_stationMap->setProviderChoice();
}

void TfrmMainStradex::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // FormShow runs only on the first show. Later shows, such as after a minimise, skip it.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmMainStradex::FormShow()
{
    guarded([this] {
        // Starting the embedded browser takes a while: the map page begins loading once
        // the grid has been painted, so that the window is on screen first.
        m_grid->viewport()->installEventFilter(this);
        if (m_dock->isHidden())
            m_dock->show();
    });
}

bool TfrmMainStradex::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is removed at the first paint of the grid's viewport, so the map load is queued
    // only once.
    if (event->type() == QEvent::Paint && watched == m_grid->viewport()) {
        m_grid->viewport()->removeEventFilter(this);
        // Queued, so that the paint ends and reaches the screen before the load starts.
        QTimer::singleShot(0, this, [this] { guarded([this] { LoadMap(); }); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMainStradex::FormClose()
{
    // Closes the result set and the separate history window, which would otherwise stay open after
    // the main window closes.
    m_data->resultSet().close();
    if (m_stationHistory)
        m_stationHistory->close();
}

void TfrmMainStradex::closeEvent(QCloseEvent* event)
{
    // The event is not ignored, so the window always goes on to close.
    FormClose();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// Area navigator, filter bar and grid

QString TfrmMainStradex::composeArea(const QTreeWidgetItem* node)
{
    const AreaKind kind = AreaNavigator::kindOf(node);
    // The municipality name is passed only for municipality nodes. Other kinds pass an empty
    // string with the node's county.
    const QString municipality = kind == AreaKind::Municipality ? node->text(0) : QString();
    return m_data->composeArea(kind, AreaNavigator::countyOf(node), municipality);
}

void TfrmMainStradex::TVChange(QTreeWidgetItem* node)
{
    // A null node, such as when the navigator loses its current item, runs no query.
    if (!node)
        return;
    // The order is query, sort indicator, filter bar, then station list. The map list uses the
    // node's text as its caption.
    runQuery(composeArea(node));
    m_grid->clearSortIndicator();
    m_filterBar->reset();
    FillStationList(StationField::column(StationField::StationNumber), node->text(0));
}

void TfrmMainStradex::TVClick()
{
    // Unlike TVChange, this resets the filter bar even when no node is current.
    m_filterBar->reset();
    QTreeWidgetItem* node = m_areaNavigator->currentItem();
    if (!node)
        return;
    runQuery(composeArea(node));
    m_grid->clearSortIndicator();
    FillStationList(StationField::column(StationField::StationNumber), node->text(0));
}

void TfrmMainStradex::goSpBtnClick()
{
    const FilterBarState& filter = m_filterBar->state();
    // An unsearchable value only produces an error message. The previous result stays in place.
    if (!QueryComposer::searchable(filter.valueText())) {
        m_env.messages->error(QString::fromLatin1(QueryComposer::UnsearchableValueMessage));
        return;
    }
    const QTreeWidgetItem* node = m_areaNavigator->currentItem();
    // Without a selection the condition is joined with "and", as for any area but the root.
    const AreaKind area = node ? AreaNavigator::kindOf(node) : AreaKind::County;
    // The filter joins the composer's area condition with the chosen column, operator and value.
    runQuery(m_data->composer().composeFilter(area, filter.columnText(), filter.operatorText(),
                                              filter.valueText()));
    m_grid->clearSortIndicator();
    // The map's station list is titled " query result" and not with an area name.
    FillStationList(StationField::column(StationField::StationNumber),
                    QStringLiteral(" query result"));
}

void TfrmMainStradex::RzDBGrid1TitleClick(const QString& fieldName)
{
    runQuery(m_data->composer().composeTitleSort(fieldName));
    // The grid's sort indicator follows the composer's sortToggle, read after composeTitleSort.
    m_grid->showSortIndicator(fieldName, m_data->composer().sortToggle());
}

void TfrmMainStradex::showStationHistoryOfCurrentRow()
{
    const QModelIndex current = m_grid->currentIndex();
    // Nothing happens without a current cell or with an empty result.
    if (!current.isValid() || m_data->resultSet().recordCount() == 0)
        return;
    // The station number comes from the current row's station-number column, whichever column the
    // current cell is in.
    showStationHistory(m_grid->resultModel()
                           ->index(current.row(), StationField::column(StationField::StationNumber))
                           .data()
                           .toString());
}

void TfrmMainStradex::showStationHistory(const QString& stationNumber)
{
    // The history window is created on first use and reused afterwards. It shares the station
    // database and the environment's services.
    if (!m_stationHistory) {
        StationHistoryEnvironment env;
        env.config = m_env.config;
        env.database = &m_data->database();
        env.messages = m_env.messages;
        env.addresses = m_env.addresses;
        env.saveDialog = m_env.saveDialog;
        env.version = versionString();
        // A window of its own rather than one that stays above the main window, so that
        // the photo viewer, which floats over the main window, can come in front of it.
        m_stationHistory = new StationHistoryWindow(env);
        // The photos open in the main window's photo panel, and the main window comes to the front
        // so the panel is seen.
        connect(m_stationHistory, &StationHistoryWindow::photoRequested, this,
                [this](const QString& number, const QString& names) {
                    m_photoPanel->openPhotos(number, names);
                    raise();
                    activateWindow();
                });
    }
    // Each request loads the station and brings the window to the front, even when it is already
    // open.
    m_stationHistory->showStation(stationNumber);
    m_stationHistory->show();
    m_stationHistory->raise();
    m_stationHistory->activateWindow();
}

// ---------------------------------------------------------------------------------------
// Command dock

void TfrmMainStradex::AdvSmoothDock1ItemClick(int index)
{
    // A dock item's caption holds its command number. A number not listed here does nothing.
    switch (DockCommands::commandNumber(m_dock->item(index)->caption())) {
    case DockCommands::HtmlExport:
        tbtnHTMLClick();
        break;
    case DockCommands::XlsExport:
        tbnXLSClick();
        break;
    case DockCommands::XmlExport:
        tbtnXMLClick();
        break;
    case DockCommands::Manual:
        // The manual's address is the configured report server followed by
        // DockCommands::ManualPath.
        m_env.addresses->open(m_env.config.reportServer + QLatin1String(DockCommands::ManualPath));
        break;
    case DockCommands::About:
        openAboutBox();
        break;
    case DockCommands::Exit:
        // close() goes through closeEvent and FormClose.
        close();
        break;
    case DockCommands::ShowGrid:
        m_pages->setCurrentIndex(GridTab);
        break;
    case DockCommands::ShowMap:
        m_pages->setCurrentIndex(MapTab);
        break;
    case DockCommands::Update:
        checkForUpdate();
        break;
    default:
        break;
    }
}

void TfrmMainStradex::AdvSmoothDock1ItemHover(int index)
{
    // The hovered item's hint goes to status panel 2, "Tool Tip Hint:".
    setPanelText(2, m_dock->item(index)->hint());
}

// ---------------------------------------------------------------------------------------
// Map, exports, about box and update check

void TfrmMainStradex::FillStationList(int nameColumn, const QString& caption)
{
    m_stationMap->FillStationList(nameColumn, caption);
}

void TfrmMainStradex::LoadMap()
{
    m_stationMap->LoadMap();
}

void TfrmMainStradex::tbtnHTMLClick()
{
    m_exportCommands->tbtnHTMLClick();
}

void TfrmMainStradex::tbnXLSClick()
{
    m_exportCommands->tbnXLSClick();
}

void TfrmMainStradex::tbtnXMLClick()
{
    m_exportCommands->tbtnXMLClick();
}

void TfrmMainStradex::openAboutBox()
{
    TAboutBox::showModal(m_env.config, *m_env.addresses, this);
}

void TfrmMainStradex::checkForUpdate()
{
    m_webUpdate->doUpdate();
}

void TfrmMainStradex::WebUpdate1Status(const QString& statusText, int statusCode, int errorCode)
{
    Q_UNUSED(statusText);
    Q_UNUSED(errorCode);
    // Only the status code is reported. The status text and error code are not used.
    showUpdateStatus(*m_env.messages, statusCode);
}

// ---------------------------------------------------------------------------------------
// What the export routine needs

ResultSet& TfrmMainStradex::resultSet()
{
    // These accessors serve the SelectionExporter built in buildParts with this window as its
    // host.
    return m_data->resultSet();
}

Cursor& TfrmMainStradex::stationQuery()
{
    return m_data->stationQuery();
}

void TfrmMainStradex::setBusyCursor(bool busy)
{
    // unsetCursor returns to the cursor the window would show without one of its own.
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TfrmMainStradex::focusCommandDock()
{
    m_dock->setFocus();
}

SaveDialog& TfrmMainStradex::saveDialog()
{
    return *m_env.saveDialog;
}

ProgressDialog& TfrmMainStradex::progressDialog()
{
    // The environment's dialog if it supplies one, else the one buildParts made.
    return m_env.progressDialog ? *m_env.progressDialog : *m_ownProgressDialog;
}

MessageSink& TfrmMainStradex::messages()
{
    return *m_env.messages;
}

QList<int> TfrmMainStradex::visibleGridColumns() const
{
    const QHeaderView* header = m_grid->horizontalHeader();
    QList<int> columns;
    // Walks the header in on-screen order and collects logical indexes of columns that are not
    // hidden. Example: with logical column 2 moved to the front and column 1 hidden, the visual
    // order 2, 0, 1 gives [2, 0].
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}
