#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "core/Result.h"
#include "rally/RallyState.h"

namespace pb {

class CountdownTimer;
class GameCloseWatch;
class GameCloser;
class ItineraryModel;
class RecordsPanelService;
class RallyMenus;
class RallyPanes;
class ReportOutbox;
class StartControls;
class StartFence;
class TimesTable;
struct ChoicePanelControls;
struct RallyParts;

// The services of the rally flow that the other subsystems call.
class RallyServices
{
public:
    using Done = std::function<void(Status)>;

    virtual ~RallyServices() = default;

    // Ends the rally or session (or just clears the run, outside one): once the game window is
    // gone, sends the closing reports of an open rally, brings the main window back to free play
    // and clears the rally state. Returns at once; done hears, after the reset, whether the
    // closing reports went out. hideLivePanel also hides the live pane.
    virtual void EndSession(bool hideLivePanel, Done done = {}) = 0;
    // Whether a session end is sending its closing reports now (from the game's going to the
    // reset), which wait for the server while letting events run.
    virtual bool sendingCloseReports() const = 0;

    // Ends a game process that still runs; nothing happens without one. Returns at once; done
    // hears, once the game is gone or every way was tried, whether it went.
    virtual void CloseGameProcess(Done done = {}) = 0;
};

// The built-in damage offset list, and the offsets of a comma-separated list (nothing when an
// item is not an integer).
extern const char* const DamageOffsetList;
std::optional<std::vector<std::int32_t>> parseDamageOffsets(const QString& list);
// The carried-over car values' table built afresh from the built-in offset list.
void loadDamageOffsets(CarDamageCarry& damage);

// What the session reset works on besides the rally state.
struct SessionResetTargets
{
    ChoicePanelControls& choices;
    ItineraryModel& itinerary;
    TimesTable& times;
    StartControls& start;
    RallyMenus& menus;
    RallyPanes& panes;
    RecordsPanelService& recordsPanel;
    CountdownTimer& countdown;
    RallyParts& parts;
    ReportOutbox& outbox;
    StartFence& fence; // up from the first call until the reset is done
};

class RallyFlowServices final : public RallyServices
{
public:
    RallyFlowServices(RallyState& state, GameCloseWatch& watch, SessionResetTargets targets,
                      GameCloser& closer);

    void EndSession(bool hideLivePanel, Done done = {}) override;
    bool sendingCloseReports() const override { return m_closing; }
    void CloseGameProcess(Done done = {}) override;

private:
    void afterGameClosed(bool hideLivePanel);
    void reset(bool hideLivePanel);
    void finish(const Status& reports);

    RallyState& m_state;
    GameCloseWatch& m_watch;
    SessionResetTargets m_targets;
    GameCloser& m_closer;
    // A reset under way takes later requests along: one reset, every caller told.
    bool m_ending = false;
    bool m_closing = false;
    std::vector<Done> m_waiting;
};

} // namespace pb
