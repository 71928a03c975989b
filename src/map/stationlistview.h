#pragma once

class QAbstractItemModel;

// The station list as its rules drive it: a flat list of nodes, each with a text and an
// icon (StationListModel), of which one may be selected.
class StationListView
{
public:
    virtual ~StationListView() = default;

    // Shows the nodes of this model from now on; the rules keep it and change it.
    virtual void showNodes(QAbstractItemModel* nodes) = 0;
    // The selected node's index; -1 when none is selected.
    virtual int selectedIndex() const = 0;
    virtual void selectNode(int index) = 0;
    virtual void takeFocus() = 0;
};
