/*
 * Shows the area hierarchy as a one-column tree and turns the tree's own signals into nodeChanged
 * and navigatorClicked. build rebuilds the tree from a list of counties: a first top-level root
 * node, then a node for each county with a node for each of its municipalities beneath it. kindOf
 * and countyOf read only a node's place in the tree, so they give the right answer only while
 * build's order holds, with the root first and the counties after it.
 */
#include "data/widgets/areanavigator.h"

#include "data/widgets/markedselectiondelegate.h"
#include "platform/widgets/imagelist.h"

#include <QMouseEvent>
#include <QSignalBlocker>

namespace {
// An icon with one picture for the normal state and one for the selected state; the county icon
// uses this to show an open folder while selected.
QIcon nodeIcon(int normal, int selected)
{
    QIcon icon;
    icon.addPixmap(ImageList::pixmap(normal), QIcon::Normal);
    icon.addPixmap(ImageList::pixmap(selected), QIcon::Selected);
    return icon;
}
} // namespace

AreaNavigator::AreaNavigator(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TV"));
    setAccessibleName(QStringLiteral("Area navigator"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(Indent);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(ImageList::IconSize, ImageList::IconSize));
    setItemDelegate(new MarkedSelectionDelegate(this));
    // The selection covers the entry, not the indentation and the expand mark before it.
    setStyleSheet(QStringLiteral("QTreeView#TV { show-decoration-selected: 0; }"));
    // The selection stays visible when the navigator has no focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    // A null current item, as when the tree is emptied, is not reported.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            emit nodeChanged(current);
    });
}

void AreaNavigator::build(const QList<CountyArea>& counties)
{
    // Blocking signals keeps clear and the new nodes from raising currentItemChanged, and with it
    // nodeChanged, while the tree is rebuilt.
    const QSignalBlocker blocker(this);
    setUpdatesEnabled(false);
    clear();
    auto* rootNode =
        new QTreeWidgetItem(this, {QString::fromLatin1(QueryComposer::AllCountiesText)});
    rootNode->setIcon(0, nodeIcon(ImageList::Globe, ImageList::Globe));
    const QIcon countyIcon = nodeIcon(ImageList::FolderClosed, ImageList::FolderOpen);
    const QIcon municipalityIcon = nodeIcon(ImageList::Page, ImageList::Page);
    for (const CountyArea& county : counties) {
        auto* countyNode = new QTreeWidgetItem(this, {county.name});
        countyNode->setIcon(0, countyIcon);
        for (const QString& municipality : county.municipalities) {
            auto* node = new QTreeWidgetItem(countyNode, {municipality});
            node->setIcon(0, municipalityIcon);
        }
    }
    collapseAll();
    setUpdatesEnabled(true);
}

AreaKind AreaNavigator::kindOf(const QTreeWidgetItem* node)
{
    // The root is the first top-level node, whatever a county may be called. Another
    // top-level node is a county even without municipalities (a county whose
    // municipalities are all NULL), rather than a municipality of no county.
    const bool topLevel = !node->parent();
    const bool root =
        topLevel && node->treeWidget() &&
        node->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(node)) == 0;
    // A second-level node with no children is the only kind passed as neither the root nor a
    // county.
    return QueryComposer::areaKind(root, node->childCount() > 0 || topLevel);
}

QString AreaNavigator::countyOf(const QTreeWidgetItem* node)
{
    if (kindOf(node) == AreaKind::Municipality && node->parent())
        return node->parent()->text(0);
    return node->text(0);
}

void AreaNavigator::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first, so any selection change it makes has already been reported when
    // navigatorClicked is emitted.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit navigatorClicked();
}
