#pragma once

#include <functional>

#include "rally/RallyWindow.h"

namespace pb {

struct SessionPanelControls;
struct StartButtonControls;

// The rally flow's start buttons over the starts' controls: the two panels' GO buttons, the
// free-play GO, the simple-play entries and the clock button.
class StartButtonsForRally final : public StartControls
{
public:
    explicit StartButtonsForRally(StartButtonControls& starts) : m_starts(starts) {}

    void setGoButtons(const QString& caption, bool enabled) override;
    void setGoEnabled(bool enabled) override;
    bool goButtonsOnStandby() const override;
    void setLocalStartEnabled(bool enabled) override;
    void setSimplePlayEnabled(bool enabled) override;
    void setHourButtonEnabled(bool enabled) override;

private:
    StartButtonControls& m_starts;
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

// The session panels back to their idle look at the end of a rally or session: the entry buttons
// offered, the leave buttons hidden, the service-park buttons off, the countdowns and the rally's
// name cleared.
void resetSessionPanels(SessionPanelControls& panels);

// The stage to run, as the stage loading describes it, in the official rally's information box.
void showLiveLabels(SessionPanelControls& panels, const LiveLabels& labels);

} // namespace pb
