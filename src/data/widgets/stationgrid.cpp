/*
 * Sets up a read-only table view over the result set's model, with its own indicator header,
 * delegate, fonts and colours, and keeps its current cell and the result set's record in step in
 * both directions. A record change in the result set moves the current cell through followRecord,
 * and a cell the user makes current sets the record; m_following stops the two from echoing each
 * other. Pointer moves on the three viewports reach the event filter, which turns them into a raw
 * cell through rawCellAt. StationGridRules then picks cursor and hint, and it also picks what a
 * clicked cell does.
 */
#include "data/widgets/stationgrid.h"

#include "data/resultsetmodel.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "data/stationgridrules.h"
#include "data/widgets/gridindicatorheader.h"
#include "data/widgets/stationgriddelegate.h"
#include "platform/addressopener.h"
#include "platform/messagesink.h"
#include "platform/stradexerror.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {
// The grid's colours: silver title row and indicator column, a blue-grey frame, the
// line colour of an inactive caption and a pale blue for every other row.
const QColor FixedColour(192, 192, 192);
const QColor FrameColour(127, 157, 185);
const QColor LineColour(191, 205, 219);
const QColor ShadingColour(234, 238, 255);
} // namespace

StationGrid::StationGrid(StationData& data, const Links& links, QWidget* parent)
    : QTableView(parent)
    , m_data(data)
    , m_links(links)
    , m_model(new ResultSetModel(data.resultSet(), this))
    , m_indicator(new GridIndicatorHeader(this))
{
    // The style sheet set below selects the table by this object name, so renaming it drops the
    // frame and grid-line colours.
    setObjectName(QStringLiteral("RzDBGrid1"));
    setAccessibleName(QStringLiteral("Station grid"));
    // The indicator replaces the default row header, so row heights and the current-row mark below
    // go through it.
    setVerticalHeader(m_indicator);
    setModel(m_model);
    setItemDelegate(new StationGridDelegate(data, links.messages, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setSortingEnabled(false);
    setMouseTracking(true);
    // The context menu lists the actions that the window gives the grid.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    QFont cellFont(QStringLiteral("Tahoma"));
    cellFont.setPixelSize(11);
    setFont(cellFont);
    QFont titleFont = cellFont;
    titleFont.setBold(true);

    QHeaderView* titles = horizontalHeader();
    titles->setFont(titleFont);
    // Columns can be dragged into a new order; rawCellAt counts them by display position, not by
    // model column.
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setDefaultSectionSize(ColumnWidth);
    titles->setMouseTracking(true);
    titles->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: black;"
                                         " border: none; border-right: 1px solid %2;"
                                         " border-bottom: 1px solid %2; padding-left: 2px; }")
                              .arg(FixedColour.name(), FrameColour.name()));

    // Single-line rows of the font's height and a few pixels.
    const int rowHeight = QFontMetrics(cellFont).height() + 4;
    // With a font height of 14 pixels each row is 18 high; the minimum keeps rows from being
    // dragged shorter.
    m_indicator->setDefaultSectionSize(rowHeight);
    m_indicator->setMinimumSectionSize(rowHeight);
    m_indicator->setMouseTracking(true);

    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, ShadingColour);
    p.setColor(QPalette::Button, FixedColour);
    p.setColor(QPalette::Mid, FrameColour);
    setPalette(p);
    m_indicator->setPalette(p);
    setStyleSheet(
        QStringLiteral("QTableView#RzDBGrid1 { border: 1px solid %1; gridline-color: %2; }"
                       "QTableCornerButton::section { background: %3; border: none;"
                       " border-right: 1px solid %1; border-bottom: 1px solid %1; }")
            .arg(FrameColour.name(), LineColour.name(), FixedColour.name()));

    // Mouse moves and tooltip events reach the three viewports rather than the grid itself, so the
    // grid filters each of them; tracking on each is needed for moves without a pressed button.
    viewport()->installEventFilter(this);
    titles->viewport()->installEventFilter(this);
    m_indicator->viewport()->installEventFilter(this);
    viewport()->setMouseTracking(true);
    titles->viewport()->setMouseTracking(true);
    m_indicator->viewport()->setMouseTracking(true);

    connect(this, &QAbstractItemView::clicked, this, &StationGrid::RzDBGrid1CellClick);
    // The clicked column's title is found by logical index, so a moved column still reports its
    // own field.
    connect(titles, &QHeaderView::sectionClicked, this, [this](int logical) {
        emit titleClicked(m_model->headerData(logical, Qt::Horizontal).toString());
    });

    ResultSet& rs = data.resultSet();
    connect(&rs, &ResultSet::currentChanged, this, &StationGrid::followRecord);
    // A cell made current by mouse or keyboard moves the result set to its row, unless
    // followRecord is doing the moving; the column is remembered for followRecord to keep once no
    // cell is current.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_lastColumn = current.column();
                m_indicator->setCurrentRow(current.isValid() ? current.row() : -1);
                if (!m_following && current.isValid())
                    m_data.resultSet().setRecNo(current.row());
            });
}

void StationGrid::followRecord(int recNo)
{
    // A record number outside the model's rows clears the indicator and leaves the current cell
    // alone.
    if (recNo < 0 || recNo >= m_model->rowCount()) {
        m_indicator->setCurrentRow(-1);
        return;
    }
    // The current column is kept: moving to record 5 while column 3 is current makes (5, 3)
    // current; a hidden or vanished column falls back to column 0.
    int column = currentIndex().isValid() ? currentIndex().column() : m_lastColumn;
    if (column >= m_model->columnCount() || isColumnHidden(column))
        column = 0;
    // Set around setCurrentIndex so the selection handler does not write the same record number
    // back into the result set.
    m_following = true;
    setCurrentIndex(m_model->index(recNo, column));
    m_following = false;
    scrollTo(currentIndex());
}

void StationGrid::layoutColumns()
{
    const int columns = m_model->columnCount();
    for (int c = 0; c < columns; ++c) {
        setColumnHidden(c, false);
        setColumnWidth(c, ColumnWidth);
    }
    // The named field columns are adjusted only when the model has at least StationField::Count
    // columns; a smaller table keeps plain columns with none hidden.
    if (columns >= StationField::Count) {
        setColumnHidden(StationField::column(StationField::Images), true);
        setColumnWidth(StationField::column(StationField::Location), LocationWidth);
        setColumnWidth(StationField::column(StationField::AadtReport), ReportWidth);
    }
}

void StationGrid::showSortIndicator(const QString& fieldName, bool descending)
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // The field is found by title text; a name that no column carries clears the indicator.
        if (m_model->headerData(c, Qt::Horizontal).toString() == fieldName) {
            // The arrow points up over an ascending column and down over a descending one.
            // Qt draws its "sort down" arrow for Qt::AscendingOrder, hence the swap.
            horizontalHeader()->setSortIndicator(c, descending ? Qt::AscendingOrder
                                                               : Qt::DescendingOrder);
            horizontalHeader()->setSortIndicatorShown(true);
            return;
        }
    }
    clearSortIndicator();
}

void StationGrid::clearSortIndicator()
{
    horizontalHeader()->setSortIndicatorShown(false);
}

QPoint StationGrid::rawCellAt(const QPoint& gridPos) const
{
    const QHeaderView* titles = horizontalHeader();
    const auto displayColumn = [&](int x) {
        const int logical = titles->logicalIndexAt(x);
        return logical < 0 ? -1 : titles->visualIndex(logical) + 1;
    };
    const QRect titleRect(titles->mapTo(this, QPoint(0, 0)), titles->size());
    const QRect indicatorRect(m_indicator->mapTo(this, QPoint(0, 0)), m_indicator->size());
    const QRect cellsRect(viewport()->mapTo(this, QPoint(0, 0)), viewport()->size());
    int column = -1;
    int row = -1;
    // Over the title row at the column shown second the result is (2, 0); over the first visible
    // data row in that column it is (2, 1), as rows count from 1 under the titles.
    if (titleRect.contains(gridPos)) {
        row = 0;
        column = displayColumn(gridPos.x() - titleRect.left());
    } else if (indicatorRect.contains(gridPos)) {
        column = 0;
        const int r = rowAt(gridPos.y() - indicatorRect.top());
        row = r < 0 ? -1 : r + 1;
    } else if (cellsRect.contains(gridPos)) {
        const QPoint p = gridPos - cellsRect.topLeft();
        column = displayColumn(p.x());
        const int r = rowAt(p.y());
        row = r < 0 ? -1 : r + 1;
    } else if (gridPos.x() < cellsRect.left() && gridPos.y() < cellsRect.top() &&
               gridPos.x() >= 0 && gridPos.y() >= 0) {
        column = 0; // the corner above the indicator column
        row = 0;
    }
    // A miss on either axis, such as below the last row, gives (-1, -1) rather than a half-valid
    // cell.
    if (column < 0 || row < 0)
        return {-1, -1};
    return {column, row};
}

void StationGrid::RzDBGrid1MouseMove(const QPoint& gridPos)
{
    const QPoint cell = rawCellAt(gridPos);
    const StationGridRules::PointerLook look = StationGridRules::pointerLook(cell.x(), cell.y());
    // The flag is read by the tooltip branch of eventFilter; a tip already showing is hidden as
    // soon as the pointer leaves a hint spot.
    m_hintShown = look.hint;
    if (!m_hintShown)
        QToolTip::hideText();
    const Qt::CursorShape shape = look.hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // All three viewports get the same cursor, since the pointer can pass from one to another
    // between moves.
    for (QWidget* w : {viewport(), horizontalHeader()->viewport(), m_indicator->viewport()})
        w->setCursor(shape);
}

void StationGrid::RzDBGrid1CellClick(const QModelIndex& index)
{
    const ResultSet& rs = m_data.resultSet();
    if (!index.isValid() || !rs.isOpen())
        return;
    const QString text = index.data(Qt::DisplayRole).toString();
    // The rules take one-based field numbers, as the delegate does, and whether the open set is
    // empty.
    switch (StationGridRules::cellAction(rs.recordCount() == 0, index.column() + 1, text)) {
    case StationGridRules::CellAction::OpenReport:
        if (m_links.addresses)
            m_links.addresses->open(StationGridRules::reportAddress(m_links.reportServer, text));
        break;
    case StationGridRules::CellAction::RequestPhotos: {
        // The image names come from the hidden twelfth column of the clicked record. The
        // icon shows whether the station has photo names anywhere in the table, so a record
        // without names of its own opens those of the station's first record that has some.
        const QModelIndex images =
            m_model->index(index.row(), StationField::column(StationField::Images));
        QString names = images.data(Qt::DisplayRole).toString();
        if (names.isEmpty()) {
            try {
                // When this lookup raises StradexError, the error is shown if a sink is set, and
                // no photo request is emitted.
                names = m_data.firstPhotoNames(text);
            } catch (const StradexError& e) {
                if (m_links.messages)
                    m_links.messages->error(e.message());
                break;
            }
        }
        emit photoRequested(text, names);
        break;
    }
    case StationGridRules::CellAction::None:
        break;
    }
}

bool StationGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        // The move is mapped from the watched viewport to grid coordinates, as rawCellAt expects,
        // and not consumed, so the view still handles it.
        RzDBGrid1MouseMove(widget->mapTo(this, move->position().toPoint()));
        break;
    }
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (m_hintShown)
            QToolTip::showText(help->globalPos(), QString::fromLatin1(StationGridRules::TitleHint),
                               widget);
        else
            QToolTip::hideText();
        // Every tooltip event is consumed, so the items' own tooltips never show; only the title
        // hint does, and only where the last move set it.
        return true;
    }
    default:
        break;
    }
    return QTableView::eventFilter(watched, event);
}
