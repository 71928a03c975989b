/*
 * Shows station nodes as the single column of a table view, through the proxy m_nodes, whose
 * source showNodes() sets. StationNodeIcons turns each node's image index into an icon. A delegate
 * paints the nodes that StationListController::drawsHighlighted picks in red on yellow. The widget
 * reports the node under the pointer, clicks, and context menus that listeners of
 * nodeMenuRequested fill.
 */
#include "map/widgets/stationlistwidget.h"

#include "map/stationlistcontroller.h"
#include "map/stationlistmodel.h"
#include "platform/widgets/imagelist.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// Draws a selected station node in red on yellow; every other node as usual.
class StationNodeDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // When the controller does not mark the row, given its selection state, the standard
        // painting is used.
        if (!StationListController::drawsHighlighted(index.row(), selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The selection, focus and hover states are cleared so that the style paints none of their
        // colours over the yellow.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        opt.palette.setColor(QPalette::Text, QColor(255, 0, 0));
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Nothing of the selection colour shows, not even behind the icon.
        painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
        // Both fills come before drawControl, which then draws the icon and the red text on top;
        // only the text area turns yellow.
        painter->fillRect(style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget),
                          QColor(255, 255, 0));
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
};
} // namespace

QVariant StationNodeIcons::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DecorationRole)
        return QIdentityProxyModel::data(index, role);
    // The icon comes from the node's ImageIndexRole; rows without one get no decoration.
    const QVariant image = QIdentityProxyModel::data(index, StationListModel::ImageIndexRole);
    if (!image.isValid())
        return {};
    // Icons are cached by image index, so a million nodes that share five images build only five
    // icons.
    auto icon = m_icons.find(image.toInt());
    if (icon == m_icons.end())
        icon = m_icons.insert(image.toInt(), ImageList::icon(image.toInt()));
    return *icon;
}

StationListWidget::StationListWidget(QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("stationTV"));
    setAccessibleName(QStringLiteral("Station list"));
    setIconSize(QSize(ImageList::IconSize, ImageList::IconSize));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setItemDelegate(new StationNodeDelegate(this));
    // One column as wide as the list, without titles or grid lines.
    setShowGrid(false);
    setWordWrap(false);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // Every node has the height of a node with an icon and a line of text, so that a
    // million nodes need no measuring.
    QStyleOptionViewItem node;
    initViewItemOption(&node);
    node.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    node.text = QStringLiteral("Station number");
    node.decorationSize = iconSize();
    const int rowHeight =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &node, {}, this).height();
    // A minimum of 1 keeps the header's default minimum section size from raising the measured row
    // height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Button-face background, and the selection stays visible without the focus.
    QPalette p = palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
    setModel(&m_nodes);
    // Every fill starts at its header, wherever the list was scrolled before.
    connect(&m_nodes, &QAbstractItemModel::modelReset, this, &QAbstractItemView::scrollToTop);
    connect(this, &QAbstractItemView::clicked, this, [this] { emit nodeClicked(); });
}

void StationListWidget::showNodes(QAbstractItemModel* nodes)
{
    m_nodes.setSourceModel(nodes);
}

int StationListWidget::nodeCount() const
{
    return m_nodes.rowCount();
}

int StationListWidget::selectedIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void StationListWidget::selectNode(int index)
{
    // An index out of range gives an invalid model index, and the call does nothing. With single
    // row selection, setCurrentIndex also selects the row.
    const QModelIndex node = m_nodes.index(index, 0);
    if (!node.isValid())
        return;
    setCurrentIndex(node);
    scrollTo(node);
}

int StationListWidget::nodeAt(const QPoint& viewportPoint) const
{
    const QModelIndex node = indexAt(viewportPoint);
    return node.isValid() ? node.row() : -1;
}

QString StationListWidget::nodeText(int index) const
{
    // Out of range, the invalid index yields an empty string.
    return m_nodes.index(index, 0).data().toString();
}

QRect StationListWidget::nodeRect(int index) const
{
    return visualRect(m_nodes.index(index, 0));
}

void StationListWidget::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    // With mouse tracking on, this runs without a button pressed, and it emits -1 below the last
    // node.
    emit pointerMoved(nodeAt(event->position().toPoint()));
}

std::unique_ptr<QMenu> StationListWidget::nodeMenu(const QPoint& viewportPoint)
{
    const int node = nodeAt(viewportPoint);
    if (node < 0)
        return nullptr;
    // The menu is parented to the widget but owned by the returned pointer. Listeners of
    // nodeMenuRequested add its actions, and it may come back empty.
    auto menu = std::make_unique<QMenu>(this);
    emit nodeMenuRequested(menu.get(), node);
    return menu;
}

void StationListWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint at = event->pos();
    // A menu opened from the keyboard appears at the centre of the current node rather than at the
    // event's position.
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
        at = visualRect(currentIndex()).center();
    const std::unique_ptr<QMenu> menu = nodeMenu(at);
    // An empty menu is not shown. exec blocks until the menu closes, after which the pointer
    // deletes it.
    if (menu && !menu->isEmpty())
        menu->exec(viewport()->mapToGlobal(at));
}
