#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace pb {

// A drop-down choice list without a widget: entries with a 32-bit item datum, one position
// (-1: nothing selected), and a click handler. The choice panel's rules set one another's
// lists and depend on two things: setting the position from code runs the handler exactly as a
// user's pick does, and setting the position the list already shows runs nothing. The second
// is what ends every cascade of handlers.
//
// A form binds a combo box to it: a pick in the box calls setCurrentIndex, and the change
// observer tells the box to show the list's state again.
class ChoiceList
{
public:
    using Handler = std::function<void()>;

    struct Item
    {
        QString text;
        qint32 data = 0;
    };

    ChoiceList() = default;
    ChoiceList(const ChoiceList&) = delete;
    ChoiceList& operator=(const ChoiceList&) = delete;

    // Runs after every change of the position that setCurrentIndex makes, whoever asked for it.
    void setClickHandler(Handler handler) { m_click = std::move(handler); }
    // Runs after any change of entries, position, visibility or enabled state, before the click
    // handler, so a bound view shows the new state while the handlers cascade.
    void setChangeObserver(Handler observer) { m_observer = std::move(observer); }

    // Appends an entry; the position does not change and no handler runs.
    void addItem(const QString& text, qint32 data = 0);
    // Removes every entry; the list then has no selection. No handler runs.
    void clear();

    int count() const { return static_cast<int>(m_items.size()); }
    const std::vector<Item>& items() const { return m_items; }
    // Empty text for a position without an entry.
    QString itemText(int index) const;
    // No value for a position without an entry.
    std::optional<qint32> itemData(int index) const;
    // False, and nothing changes, for a position without an entry.
    bool setItemData(int index, qint32 data);

    int currentIndex() const { return m_current; }
    // The selected entry's text, empty with no selection.
    QString currentText() const { return itemText(m_current); }
    std::optional<qint32> currentData() const { return itemData(m_current); }

    // Selects index (-1: nothing). A position the list does not hold (below -1 or past the
    // last entry) is refused: false, nothing changes and no handler runs. Selecting a
    // different position runs the click handler before returning; selecting the current one
    // runs nothing. The handler may itself select again, in this list or another.
    bool setCurrentIndex(int index);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

private:
    void notify() const;

    std::vector<Item> m_items;
    int m_current = -1;
    bool m_visible = true;
    bool m_enabled = true;
    Handler m_click;
    Handler m_observer;
};

} // namespace pb
