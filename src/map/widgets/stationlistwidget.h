#pragma once

#include "map/stationlistview.h"

#include <QHash>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QTableView>

#include <memory>

class QMenu;

// The nodes of the station list with their icons from the program's image list.
class StationNodeIcons final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    mutable QHash<int, QIcon> m_icons; // by image index
};

// The station list "stationTV": one flat node per station under a header node, a
// selected station drawn red on yellow; reports the node under the pointer and clicks.
// The nodes come from a model and are rows of one height, so that a list of a million
// stations is laid out, shown and extended as quickly as one of ten.
class StationListWidget final : public QTableView, public StationListView
{
    Q_OBJECT

public:
    explicit StationListWidget(QWidget* parent = nullptr);

    void showNodes(QAbstractItemModel* nodes) override;
    int selectedIndex() const override;
    void selectNode(int index) override;
    void takeFocus() override { setFocus(Qt::OtherFocusReason); }

    int nodeCount() const;
    // The index of the node at a point of the viewport; -1 for none.
    int nodeAt(const QPoint& viewportPoint) const;
    QString nodeText(int index) const;
    // A node's rectangle in the viewport.
    QRect nodeRect(int index) const;
    // The context menu of the node at a point of the viewport: empty, for
    // nodeMenuRequested to fill. Null outside the nodes.
    std::unique_ptr<QMenu> nodeMenu(const QPoint& viewportPoint);

signals:
    // The pointer moved over the list; nodeIndex is -1 over empty space.
    void pointerMoved(int nodeIndex);
    void nodeClicked();
    // A node's context menu is being made: receivers add their items to it.
    void nodeMenuRequested(QMenu* menu, int nodeIndex);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    StationNodeIcons m_nodes;
};
