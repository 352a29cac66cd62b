#pragma once

#include <QString>

class QAbstractItemModel;

namespace pb {

// Sets one column of the list's last row to the text. Nothing happens when the list is empty or
// has no such column.
void SetListSubItem(QAbstractItemModel& list, const QString& text, int column);

} // namespace pb
