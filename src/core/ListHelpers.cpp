/*
 * Writes text into one display cell of a Qt model's last row, ignoring empty models and
 * out-of-range columns.
 */
#include "core/ListHelpers.h"

#include <QAbstractItemModel>

namespace pb {

void SetListSubItem(QAbstractItemModel& list, const QString& text, int column)
{
    const int rows = list.rowCount();
    if (rows == 0 || column < 0 || column >= list.columnCount()) {
        return;
    }
    list.setData(list.index(rows - 1, column), text, Qt::DisplayRole);
}

} // namespace pb
