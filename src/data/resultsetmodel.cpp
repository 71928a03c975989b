/*
 * Shows the result set as a flat, read-only Qt table whose counts, cells and headers are read from
 * the result set on each call. The constructor relays the result set's reset and append signals as
 * the model's reset and row-insert notices, so attached views follow rows as they arrive.
 */
#include "data/resultsetmodel.h"

#include "data/resultset.h"

ResultSetModel::ResultSetModel(ResultSet& resultSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_resultSet(resultSet)
{
    connect(&m_resultSet, &ResultSet::aboutToReset, this, &ResultSetModel::beginResetModel);
    connect(&m_resultSet, &ResultSet::reset, this, &ResultSetModel::endResetModel);
    // A lambda is needed because beginInsertRows also takes a parent index; appended rows always
    // sit at the top level, so the parent is the invalid index.
    connect(&m_resultSet, &ResultSet::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&m_resultSet, &ResultSet::rowsAppended, this, &ResultSetModel::endInsertRows);
}

int ResultSetModel::rowCount(const QModelIndex& parent) const
{
    // A closed result set reports no rows, so views never ask it for cells; a valid parent has no
    // children because the table is flat.
    return parent.isValid() || !m_resultSet.isOpen() ? 0 : m_resultSet.recordCount();
}

int ResultSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_resultSet.fieldCount();
}

QVariant ResultSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_resultSet.text(index.row(), index.column());
    // Display and accessible text get the field's text form; only EditRole gets the stored value.
    case Qt::EditRole:
        return m_resultSet.value(index.row(), index.column());
    default:
        return {};
    }
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_resultSet.field(section).name;
    return {};
}

Qt::ItemFlags ResultSetModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}
