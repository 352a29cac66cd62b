#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

#include "rally/RallyState.h"

namespace pb {

class CountdownDisplay;
class CountdownTimer;
class GameMemory;
class ItineraryModel;
class RallyMenus;
class ReportOutbox;
class SoundPlayer;
class StageProgression;
class StageTable;
class StartControls;
class StartFence;
class TimesTable;
class WallClock;
struct ChoicePanelControls;
struct ChoiceValues;
struct RallyConfig;
struct RallyParts;

// What the countdown works on besides the rally state.
struct CountdownTargets
{
    GameMemory& memory;
    const ChoicePanelControls& choices;
    const StageTable& stages;
    StartControls& start;
    CountdownDisplay& display;
    ItineraryModel& itinerary;
    TimesTable& times;
    SoundPlayer& sound;
    const WallClock& clock;
    RallyParts& parts;
    CountdownTimer& timer;
    const StartFence& fence;
};

// The clock and the start countdown between two runs of an open rally: the GO captions before
// the start ("Standby", "GO  ss3"), the start sound, the one-minute start window ("GO  60'" down to
// "GO  03'") and, when it runs out, the booking of a missed start with the stage's forfeit time.
// A public session that allows a change of car passes over the stages that started long ago.
// Between two stages (the start fence up, until the next stage is loaded) it waits, so that nothing
// of the next stage starts with the choices of the stage before and a stage already ended is not
// booked again. Outside a rally it keeps the start buttons free.
class StartCountdown
{
public:
    StartCountdown(RallyState& state, const RallyConfig& config, ReportOutbox& outbox,
                   StageProgression& progression, CountdownTargets targets);
    StartCountdown(const StartCountdown&) = delete;
    StartCountdown& operator=(const StartCountdown&) = delete;

    void TimeTimer_Timer();

private:
    void rallyTick(std::optional<qint64> seconds);
    void idleTick();
    void bookMissedStart();
    void playStartSound();

    RallyState& m_state;
    const RallyConfig& m_config;
    ReportOutbox& m_outbox;
    StageProgression& m_progression;
    CountdownTargets m_t;
    QString m_countdownText; // what the countdown labels show
    bool m_booking = false;
};

} // namespace pb
