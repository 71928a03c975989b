#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>

#include <vector>

class ResultSet;

// The nodes of the station list: a header node, then one node per station, "Station
// number " followed by the station's name. The names are copied from the result set as
// its rows come, into one block of UTF-8 text: a million stations cost one copy of their
// names rather than an item each, and the list keeps showing them when the result set
// is reloaded without a new fill.
class StationListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // The index in the program's image list of a node's icon.
    static constexpr int ImageIndexRole = Qt::UserRole + 1;
    static constexpr int HeaderIcon = 17;
    static constexpr int StationIcon = 15;
    static constexpr const char* StationText = "Station number ";

    explicit StationListModel(QObject* parent = nullptr);

    // The header node and one node for each row read so far, named by the text of
    // column nameColumn, in one reset.
    void reset(const QString& header, const ResultSet& rows, int nameColumn);
    // Nodes for the rows first..last (inclusive), added after the last node.
    void append(const ResultSet& rows, int nameColumn, int first, int last);
    // The station nodes, without the header.
    int stationCount() const { return int(m_ends.size()); }
    // The name of the station at a node; "" for the header and outside the nodes.
    QString stationName(int node) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void copyNames(const ResultSet& rows, int nameColumn, int first, int last);

    bool m_hasHeader = false;
    QString m_header;
    QByteArray m_names;            // the names, one after the other
    std::vector<qsizetype> m_ends; // where each name ends in m_names
};
