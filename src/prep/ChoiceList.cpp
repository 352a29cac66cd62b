/*
 * Keeps the entries, position and flags of a choice list without a widget, and reports every
 * change. Each mutation ends in notify, which runs the change observer. A real change of position
 * then also runs the click handler.
 */
#include "prep/ChoiceList.h"

#include <cstddef>

namespace pb {

void ChoiceList::addItem(const QString& text, qint32 data)
{
    m_items.push_back(Item{text, data});
    notify();
}

void ChoiceList::clear()
{
    m_items.clear();
    // The position is dropped along with the entries. This happens without a click, so clearing
    // never starts a cascade.
    m_current = -1;
    notify();
}

QString ChoiceList::itemText(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    return m_items[static_cast<std::size_t>(index)].text;
}

std::optional<qint32> ChoiceList::itemData(int index) const
{
    if (index < 0 || index >= count()) {
        return std::nullopt;
    }
    return m_items[static_cast<std::size_t>(index)].data;
}

bool ChoiceList::setItemData(int index, qint32 data)
{
    if (index < 0 || index >= count()) {
        return false;
    }
    m_items[static_cast<std::size_t>(index)].data = data;
    notify();
    return true;
}

bool ChoiceList::setCurrentIndex(int index)
{
    // -1 is accepted so that code can clear the selection; -1 is also the only accepted value for
    // an empty list.
    if (index < -1 || index >= count()) {
        return false;
    }
    // Returning before notify and the click handler is what ends a cascade: re-selecting the
    // position already shown does nothing.
    if (index == m_current) {
        return true;
    }
    m_current = index;
    notify();
    if (m_click) {
        // A copy, so a handler that replaces the list's handler does not destroy itself mid-run.
        const Handler click = m_click;
        click();
    }
    return true;
}

void ChoiceList::setVisible(bool visible)
{
    if (visible != m_visible) {
        m_visible = visible;
        notify();
    }
}

void ChoiceList::setEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        notify();
    }
}

void ChoiceList::notify() const
{
    if (m_observer) {
        // The observer is copied for the same reason as the click handler above.
        const Handler observer = m_observer;
        observer();
    }
}

} // namespace pb
