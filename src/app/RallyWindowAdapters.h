#pragma once

#include <functional>

#include "rally/EntryControls.h"
#include "rally/RallyWindow.h"

namespace pb {

struct ChoicePanelControls;
struct SessionPanelControls;
struct StartButtonControls;

// The rally flow's start buttons over the starts' controls: the two panels' GO buttons, the
// free-play GO, the simple-play entries and the clock button; the hold on every control that
// begins a start, the choice panel's start buttons and the service-park buttons included, and on
// the leave buttons.
class StartButtonsForRally final : public StartControls
{
public:
    StartButtonsForRally(StartButtonControls& starts, ChoicePanelControls& choices,
                         SessionPanelControls& panels)
        : m_starts(starts), m_choices(choices), m_panels(panels)
    {}

    void setGoButtons(const QString& caption, bool enabled) override;
    void setGoEnabled(bool enabled) override;
    bool goButtonsOnStandby() const override;
    void setLocalStartEnabled(bool enabled) override;
    void setSimplePlayEnabled(bool enabled) override;
    void setHourButtonEnabled(bool enabled) override;
    QString testTrackText() const override;
    void holdStarts(bool held) override;

private:
    StartButtonControls& m_starts;
    ChoicePanelControls& m_choices;
    SessionPanelControls& m_panels;
};

// The countdown's display over the session panels' clock and countdown labels; the window's
// caption through the hooks the window gives.
class SessionPanelsDisplay final : public CountdownDisplay
{
public:
    struct Caption
    {
        std::function<void(const QString&)> show;
        std::function<void()> showBase;
    };

    SessionPanelsDisplay(SessionPanelControls& panels, Caption caption)
        : m_panels(panels), m_caption(std::move(caption))
    {}

    void showClock(const QString& text) override;
    void showCountdown(const QString& text, quint32 rgb) override;
    void showCaption(const QString& caption) override;
    void showBaseCaption() override;

private:
    SessionPanelControls& m_panels;
    Caption m_caption;
};

// Entering and leaving over the panels' controls; what needs the window (the beep, the list
// windows, the update notice) through the hooks the window gives.
class PanelEntryControls final : public EntryControls
{
public:
    struct Hooks
    {
        std::function<void()> beep;
        std::function<void()> showUpdateNotice;
        std::function<void(EventKind)> showEventList;
    };

    PanelEntryControls(SessionPanelControls& session, StartButtonControls& starts,
                       ChoicePanelControls& choices, Hooks hooks)
        : m_session(session), m_starts(starts), m_choices(choices), m_hooks(std::move(hooks))
    {}

    bool goEnabled(EventKind road) const override;
    void setEntryEnabled(EventKind road, bool enabled) override;
    void showLeaveButton(EventKind road) override;
    void beep() override;
    void hidePicture() override;
    bool preparing() const override;
    void showUpdateNotice() override;
    void showEventList(EventKind road) override;

private:
    SessionPanelControls& m_session;
    StartButtonControls& m_starts;
    ChoicePanelControls& m_choices;
    Hooks m_hooks;
};

// The session panels back to their idle look at the end of a rally or session: the entry buttons
// offered, the leave buttons hidden, the service-park buttons off, the countdowns and the rally's
// name cleared.
void resetSessionPanels(SessionPanelControls& panels);

// The stage to run, as the stage loading describes it, in the official rally's information box.
void showLiveLabels(SessionPanelControls& panels, const LiveLabels& labels);

} // namespace pb
