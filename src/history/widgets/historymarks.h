#pragma once

#include "history/historytablemodel.h"

#include <QColor>

// How the marks of the history table look, in the window and on the station sheet.
namespace HistoryMarks {

// The fill of a marked cell; invalid for a mark without one.
inline QColor fill(HistoryTableModel::Mark mark)
{
    switch (mark) {
    case HistoryTableModel::Mark::Flagged:
        return QColor(255, 205, 205);
    case HistoryTableModel::Mark::Differs:
        return QColor(255, 228, 181);
    case HistoryTableModel::Mark::SharedYear:
        return QColor(222, 232, 250);
    default:
        return {};
    }
}

// The text colour of a marked cell; invalid for the usual colour.
inline QColor text(HistoryTableModel::Mark mark)
{
    switch (mark) {
    case HistoryTableModel::Mark::Problem:
        return QColor(160, 0, 0);
    case HistoryTableModel::Mark::Link:
        return QColor(0, 0, 204);
    default:
        return {};
    }
}

} // namespace HistoryMarks
