#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "core/Result.h"
#include "rally/RallyState.h"

namespace pb {

class GameMemory;
class GameMemoryMap;
class Waiter;

// What the rally flow changes on the main window; the window implements it and keeps its
// widgets to itself.
class RallyWindow
{
public:
    virtual ~RallyWindow() = default;

    // cmdGo and cmdGoP get the caption and the state; cmdLocal the state.
    virtual void setStartButtons(const QString& caption, bool enabled) = 0;
    // Both simple-play menu entries.
    virtual void setSimplePlayEnabled(bool enabled) = 0;
    virtual void setHourButtonEnabled(bool enabled) = 0;
    virtual void showBaseCaption() = 0;
    virtual void enableToolIcons() = 0;
    virtual void unlockStageChoices() = 0;
    // The rally buttons, labels and live panes back to their idle look.
    virtual void resetRallyPanes() = 0;
    virtual void showChronoRecords() = 0;
    virtual void refreshDriverPanel() = 0;
    // Hides the times frame and the browser, disables "SaveLiveWindow", re-arranges the panels.
    virtual void hideLivePanes() = 0;
};

// The services of the rally flow that the other subsystems call.
class RallyServices
{
public:
    virtual ~RallyServices() = default;

    // Brings the main window back to its idle state and clears the rally state, after the game
    // window is gone. Fails (after doing everything else) when an open rally's closing reports
    // could not be sent.
    virtual Status EndSession(bool paneFlag) = 0;

    // Ends a game process that still runs; nothing happens without one.
    virtual void CloseGameProcess() = 0;

    // Builds the table of carried-over car values from the built-in offset list.
    virtual void LoadDamageOffsets() = 0;

    // The one-second countdown timer: disabled by the start routines, enabled by the driver
    // panel's refresh.
    virtual void setTimeTimerEnabled(bool enabled) = 0;
    virtual bool isTimeTimerEnabled() const = 0;
    virtual void TimeTimer_Timer() = 0;
};

// The built-in damage offset list, and the offsets of a comma-separated list (nothing when an
// item is not an integer).
extern const char* const DamageOffsetList;
std::optional<std::vector<std::int32_t>> parseDamageOffsets(const QString& list);

// The services over the shared state. Their parts that need the server (closing reports) and
// the countdown proper come with the rally flow; until then an open rally's close says it could
// not report, and the countdown tick only keeps the idle window ready.
class RallyFlowServices final : public QObject, public RallyServices
{
    Q_OBJECT

public:
    // closeMode is the setting "CloseMode" (0 title first, 1 id first, 2 id then title once),
    // updated with the way that worked; pauseMode is the setting "PauseMode" in milliseconds.
    RallyFlowServices(RallyState& state, GameMemory& memory, GameMemoryMap& map, Waiter& waiter,
                      RallyWindow& window, int& closeMode, const int& pauseMode, QObject* parent = nullptr);

    Status EndSession(bool paneFlag) override;
    void CloseGameProcess() override;
    void LoadDamageOffsets() override;
    void setTimeTimerEnabled(bool enabled) override;
    bool isTimeTimerEnabled() const override { return m_timeTimer.isActive(); }
    void TimeTimer_Timer() override;

private:
    bool stillAtEndMenu();
    bool killByTitle();
    bool terminateById();

    RallyState& m_state;
    GameMemory& m_memory;
    GameMemoryMap& m_map;
    Waiter& m_waiter;
    RallyWindow& m_window;
    int& m_closeMode;
    const int& m_pauseMode;
    QTimer m_timeTimer;
};

} // namespace pb
