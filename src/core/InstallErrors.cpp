#include "core/InstallErrors.h"

namespace pb {
namespace {
const QString kItemEnd = QStringLiteral(", ");
}

void InstallErrors::addItem(const QString& item)
{
    m_text += item + kItemEnd;
}

bool InstallErrors::contains(const QString& item) const
{
    const QString needle = item + kItemEnd;
    // Items are only ever appended whole, so an item is present when its text starts the list or
    // follows the end of another item.
    return m_text.startsWith(needle) || m_text.contains(kItemEnd + needle);
}

} // namespace pb
