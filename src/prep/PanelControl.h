#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace pb {

// A control of the main window's choice side without a widget: a button, label, check box,
// text box, picture or progress bar. The logic sets its state; a bound view watches the change
// observer and shows it. Setting a state it already has notifies nobody. A control that two views
// show (the clock and its button are in both session panels) takes an observer per view, each
// under its owner.
//
// A control can be held off apart from what its writers ask: while held it is disabled whatever
// they set, and once released it is as they last asked. The views show isEnabled(), the two
// together.
class PanelControl
{
public:
    using Observer = std::function<void()>;

    PanelControl() = default;
    PanelControl(const PanelControl&) = delete;
    PanelControl& operator=(const PanelControl&) = delete;

    void setChangeObserver(Observer observer) { m_observer = std::move(observer); }
    void addChangeObserver(const void* owner, Observer observer)
    {
        m_owned.emplace_back(owner, std::move(observer));
    }
    void removeChangeObservers(const void* owner)
    {
        std::erase_if(m_owned, [owner](const auto& entry) { return entry.first == owner; });
    }

    bool isEnabled() const { return m_enabled && !m_held; }
    void setEnabled(bool enabled) { setEnabledState(enabled, m_held); }
    bool isHeld() const { return m_held; }
    void setHeld(bool held) { setEnabledState(m_enabled, held); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { change(m_visible, visible); }
    // A caption, a text box's text or a picture's file.
    const QString& text() const { return m_text; }
    void setText(const QString& text) { change(m_text, text); }
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { change(m_checked, checked); }
    // A progress value.
    int value() const { return m_value; }
    void setValue(int value) { change(m_value, value); }
    // Background colour as 0xRRGGBB; 0 while the view's own colour applies.
    quint32 background() const { return m_background; }
    void setBackground(quint32 rgb) { change(m_background, rgb); }

private:
    template <typename T> void change(T& field, const T& value)
    {
        if (field == value) {
            return;
        }
        field = value;
        notify();
    }
    void setEnabledState(bool enabled, bool held)
    {
        const bool before = isEnabled();
        m_enabled = enabled;
        m_held = held;
        if (isEnabled() != before) {
            notify();
        }
    }
    void notify()
    {
        if (m_observer) {
            const Observer observer = m_observer;
            observer();
        }
        // Copied first: an observer may add or remove observers.
        const auto owned = m_owned;
        for (const auto& entry : owned) {
            entry.second();
        }
    }

    bool m_enabled = true; // as the writers last asked
    bool m_held = false;
    bool m_visible = true;
    bool m_checked = false;
    int m_value = 0;
    quint32 m_background = 0;
    QString m_text;
    Observer m_observer;
    std::vector<std::pair<const void*, Observer>> m_owned;
};

} // namespace pb
