/*
 * Holds station names as one UTF-8 byte array plus a vector of end offsets; station node k reads
 * the slice between the previous end and end k - 1. Node 0 is the header. reset replaces
 * everything in a single model reset, append adds nodes through row insertion, and both copy
 * through copyNames. rowCount stays 0 until the first reset.
 */
#include "map/stationlistmodel.h"

#include "data/resultset.h"

StationListModel::StationListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void StationListModel::copyNames(const ResultSet& rows, int nameColumn, int first, int last)
{
    const FieldType type = rows.field(nameColumn).type;
    // Text and blob values are copied as stored bytes; other types are converted through their
    // displayed text.
    const bool stored = type == FieldType::Text || type == FieldType::Blob;
    for (int row = first; row <= last; ++row) {
        if (stored)
            m_names.append(rows.utf8(row, nameColumn));
        else
            m_names.append(rows.text(row, nameColumn).toUtf8());
        // An empty name repeats the previous end offset.
        m_ends.push_back(m_names.size());
    }
}

void StationListModel::reset(const QString& header, const ResultSet& rows, int nameColumn)
{
    beginResetModel();
    m_hasHeader = true;
    m_header = header;
    m_names.clear();
    m_ends.clear();
    m_ends.reserve(std::size_t(rows.recordCount()));
    copyNames(rows, nameColumn, 0, rows.recordCount() - 1);
    endResetModel();
}

void StationListModel::append(const ResultSet& rows, int nameColumn, int first, int last)
{
    if (last < first)
        return;
    const int node = rowCount();
    // New nodes follow the header and existing stations: with 5 stations (rowCount 6), appending
    // rows 5..7 inserts nodes 6..8.
    beginInsertRows({}, node, node + last - first);
    copyNames(rows, nameColumn, first, last);
    endInsertRows();
}

int StationListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_hasHeader)
        return 0;
    return 1 + stationCount();
}

QString StationListModel::stationName(int node) const
{
    if (node < 1 || node > stationCount())
        return {};
    const std::size_t station = std::size_t(node - 1);
    // The first station starts at offset 0; every other station starts where its predecessor ends.
    const qsizetype begin = station == 0 ? 0 : m_ends[station - 1];
    return QString::fromUtf8(m_names.constData() + begin, m_ends[station] - begin);
}

QVariant StationListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int node = index.row();
    switch (role) {
    case Qt::DisplayRole:
        if (node == 0)
            return m_header;
        return QLatin1String(StationText) + stationName(node);
    case ImageIndexRole:
        return node == 0 ? HeaderIcon : StationIcon;
    default:
        return {};
    }
}
