/*
 * Drives the clock and the start countdown on a timer while no game window is present. Each tick
 * shows the time, then, for a rally stage in the itinerary with the start fence down, turns the
 * stage's session start time into seconds and a coloured countdown and runs rallyTick; anything
 * else runs idleTick, which frees the start buttons. rallyTick shows the GO captions, plays the
 * start sound, counts the one-minute window and books a missed start when it runs out;
 * bookMissedStart queues its reports, books the stage and hands over to StageProgression.
 */
#include "rally/StartCountdown.h"

#include <cstdlib>

#include "core/GameMemory.h"
#include "core/Sound.h"
#include "core/TimeText.h"
#include "prep/ChoicePanelControls.h"
#include "rally/CountdownTimer.h"
#include "rally/Itinerary.h"
#include "rally/RallyConfig.h"
#include "rally/RallyParts.h"
#include "rally/RallyWindow.h"
#include "rally/ReportOutbox.h"
#include "rally/RunContext.h"
#include "rally/StageProgression.h"
#include "rally/StartFence.h"
#include "rally/WallClock.h"
#include "results/TimesTable.h"

namespace pb {
namespace {

// Tick interval while counting down normally; the pass-over interval is much shorter, so stages
// long started are passed over quickly.
constexpr int kNormalInterval = 1000;
constexpr int kPassOverInterval = 50;
// Seconds are negative before the start time, so the sound plays nine seconds before it when
// PlaySound is 1.
constexpr qint64 kWarningSecond = -9;
// A stage more than 61 seconds past its start, whose window never opened, is passed over.
constexpr qint64 kPassOverAfter = 61;
// The sound played when the window count is synchronised is skipped once more than 62 seconds have
// gone.
constexpr qint64 kLastSoundSecond = 62;
// The caption shows the distance from 60 seconds: at 0 it reads "GO  60'", at 57 "GO  03'".
constexpr qint64 kWindowSeconds = 60;
constexpr int kMissedAtTick = 59;

} // namespace

StartCountdown::StartCountdown(RallyState& state, const RallyConfig& config, ReportOutbox& outbox,
                               StageProgression& progression, CountdownTargets targets)
    : m_state(state), m_config(config), m_outbox(outbox), m_progression(progression), m_t(targets)
{}

void StartCountdown::TimeTimer_Timer()
{
    if (m_t.memory.IsGameWindowPresent()) {
        return; // a run is on: nothing changes
    }
    const InstalledRally& rally = m_state.rally;
    const QDateTime now = m_t.clock.now();
    m_t.display.showClock(FormatDateTimeText(now));

    // Only a running rally whose current stage is in the itinerary counts down; everything else is
    // an idle tick.
    const bool rallyStage = rally.RallyInProgress && rally.inItinerary(rally.CurrentStage);
    if (rallyStage && m_t.fence.isUp()) {
        return; // GO, the start window and a missed start wait for the next stage's own choices
    }
    std::optional<qint64> seconds;
    if (rallyStage) {
        // A zone that is no number counts as zone 0.
        const auto countdown =
            ShowCountdown(rally.Session.StartTime[static_cast<std::size_t>(rally.CurrentStage)], now,
                          gmtOffsetHours(m_config.GmtOffset).value_or(0));
        if (countdown) {
            m_countdownText = countdown->text;
            // The colour is packed as red in the high byte, then green, then blue: red 255, green
            // 0, blue 0 gives 0xFF0000.
            m_t.display.showCountdown(countdown->text, static_cast<quint32>(countdown->red) << 16 |
                                                           static_cast<quint32>(countdown->green) << 8 |
                                                           static_cast<quint32>(countdown->blue));
            // A countdown that cannot be built leaves seconds empty, which rallyTick treats as
            // before the start.
            seconds = countdown->seconds;
        }
    }
    if (rallyStage) {
        rallyTick(seconds);
    } else {
        idleTick();
    }
}

void StartCountdown::rallyTick(std::optional<qint64> seconds)
{
    InstalledRally& rally = m_state.rally;
    CurrentRun& run = m_state.run;
    const int stage = rally.CurrentStage;

    // Only a public session that allows a car change passes stages over or resets the interval
    // here.
    if (!rally.isOfficial() && rally.CarChangeAllowed) {
        if (seconds && *seconds > kPassOverAfter && !rally.StartWindowOpened) {
            m_t.timer.setIntervalMs(kPassOverInterval);
            m_progression.passOver(stage);
            return;
        }
        m_t.timer.setIntervalMs(kNormalInterval);
    }
    if (seconds && *seconds == kWarningSecond && m_config.PlaySound == 1) {
        playStartSound();
    }

    // A start time that cannot be read opens no start window: the stage waits as before its
    // start, and no sound plays.
    if (!seconds || *seconds < 0) {
        // Stage 1 clears the jump, restart and damage-saved flags and shows Standby with GO
        // disabled; any later stage shows e.g. "GO  ss3" enabled.
        if (stage == 1) {
            rally.StageJumped = false;
            run.StageRestarted = false;
            m_state.damage.DamageSaved = false;
            m_t.start.setGoButtons(QStringLiteral("Standby"), false);
        } else {
            m_t.start.setGoButtons(QStringLiteral("GO  ss%1").arg(stage), true);
        }
        m_t.start.setLocalStartEnabled(false);
        m_t.start.setSimplePlayEnabled(false);
    } else {
        const qint64 e = *seconds;
        m_t.timer.setIntervalMs(kNormalInterval);
        rally.StartWindowOpened = true;
        // The count syncs to the clock on the tick where it reads 1: from 0 the first window tick
        // makes it 1, the next, with e at 5, sets it to 5 then 6, and it then rises one per tick
        // until 59 books the missed start.
        if (run.StartWindowTicks == 1) {
            if (m_config.PlaySound == 1 && e <= kLastSoundSecond) {
                playStartSound();
            }
            run.StartWindowTicks = static_cast<int>(e);
        }
        m_t.start.setGoButtons(
            QStringLiteral("GO  %1'").arg(std::llabs(e - kWindowSeconds), 2, 10, QLatin1Char('0')), true);
        run.StartWindowTicks += 1;
        if (run.StartWindowTicks >= kMissedAtTick) {
            bookMissedStart();
        }
    }
    // The caption repeats the countdown text kept from the last countdown that could be built.
    m_t.display.showCaption(m_countdownText + QStringLiteral(" - Pitboard2010 ") + m_config.ProgramVersion +
                            QStringLiteral(" - ") + m_config.ConfigVersion);
}

void StartCountdown::idleTick()
{
    m_t.display.showBaseCaption();
    m_t.timer.setIntervalMs(kNormalInterval);
    // Outside a rally stage no run is pending, and all start controls are enabled.
    m_state.run.RunPending = false;
    m_t.start.setGoButtons(QStringLiteral("GO"), true);
    m_t.start.setLocalStartEnabled(true);
    m_t.start.setSimplePlayEnabled(true);
}

void StartCountdown::playStartSound()
{
    PlayStartSound(m_t.sound, m_config.SoundFile);
}

void StartCountdown::bookMissedStart()
{
    // A nested call while a booking is still running returns at once, so a stage is booked only
    // once.
    if (m_booking) {
        return;
    }
    m_booking = true;
    InstalledRally& rally = m_state.rally;
    CurrentRun& run = m_state.run;
    const int stage = rally.CurrentStage;
    const auto i = static_cast<std::size_t>(stage);
    const ChoiceValues choice = currentChoiceValues(m_t.choices, m_t.stages);
    const ReportServer server = reportServerOf(rally, m_config);
    // The count is cleared first so the next stage's window starts from zero.
    run.StartWindowTicks = 0;

    ReportValues values = reportValuesOf(rally, m_config, choice, stage);
    values.status = StageStatusUnderWay;
    values.time = choice.forfeitTime;
    // Two reports go out: first the missed start as under way with the forfeit time, then the
    // retry as retired.
    m_outbox.send(buildReport(Report::MissedStageStart, values, server));

    // bookMissedStart is reached only from rallyTick, which runs only for a current stage in the
    // itinerary, so the index is a booked stage.
    rally.Session.Status[i] = StageStatusRetired;
    rally.Session.CarName[i] = choice.carText;
    rally.Session.PackMod[i] = choice.pmText();
    rally.Session.Time[i] = choice.forfeitTime;
    rally.StageJumped = true;

    values.status = StageStatusRetired;
    m_outbox.send(buildReport(Report::MissedStartRetry, values, server));
    // The live page opens after both reports are sent, as it is queued behind them.
    const StageLivePage page = bookedLivePageOf(rally, m_config, choice, stage);
    m_outbox.then([this, page] { m_t.parts.live.openStageResults(page); });
    m_t.parts.live.FillLiveStageList(true, stage, rally.RallyId);
    // The stage's button is disabled and the stage marked skipped before its Skipped row is added
    // to the times table.
    m_t.itinerary.disableStageButton(stage);
    rally.StageSkipped = true;

    m_t.times.addRow(bookedStageRow(m_t.choices, choice, rally, stage, testTrackOf(run, m_t.start),
                                    m_t.clock.now(), QStringLiteral("Skipped")));

    // The flag drops only after StageProgression has handled the stage.
    m_progression.afterMissedStart(stage);
    m_booking = false;
}

} // namespace pb
