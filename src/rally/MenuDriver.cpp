#include "rally/MenuDriver.h"

#include <chrono>

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "rally/ChoiceValues.h"
#include "rally/GameCloser.h"
#include "rally/RallyConfig.h"
#include "rally/RallyWindow.h"
#include "rally/ReportOutbox.h"
#include "rally/RunContext.h"
#include "rally/Scheduler.h"
#include "rally/StageEndSupervision.h"
#include "rally/StageTimingLoop.h"
#include "results/TimesTable.h"

namespace pb {
namespace {

constexpr int kMenuTickMs = 100;
// Progress values that never count as a restart: none reached, or the game's own 89.
constexpr int kNoProgress = 0;
constexpr int kGamesOwnProgress = 89;

} // namespace

MenuDriver::MenuDriver(RallyState& state, const RallyConfig& config, MenuDriverTargets targets)
    : m_state(state), m_config(config), m_t(targets)
{
    m_timer.setInterval(kMenuTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { mnuTimer_Timer(); });
}

void MenuDriver::start()
{
    m_timer.start();
}

MenuContext MenuDriver::context() const
{
    const CurrentRun& run = m_state.run;
    return {.profileBypass = m_config.ProfileBypass == 1,
            .profileSlot = m_config.ProfileSlot,
            .packageStart = run.PackageStart,
            .btb = run.BtbStart || run.BtbFixedChoice,
            .menu11Seen = run.Menu11Seen,
            .carSlot = run.Game.car};
}

void MenuDriver::mnuTimer_Timer()
{
    CurrentRun& run = m_state.run;
    if (run.SkipInGame || m_busy || m_t.supervision.ending()) {
        return;
    }
    const auto driving = m_t.map.IsGameStatusNotOne();
    if (!driving) {
        return;
    }
    if (*driving) {
        run.WasDriving = true;
        return;
    }
    if (!m_t.memory.IsGameWindowPresent() || !m_t.memory.IsGameForeground()) {
        return;
    }
    m_t.memory.AttachGameWindow();
    const auto menuA = m_t.map.FindCurrentEntryA();
    if (!menuA) {
        return;
    }
    const std::vector<MenuStep> steps = menuSteps(*menuA, context());
    m_steps.assign(steps.begin(), steps.end());
    proceed();
}

void MenuDriver::proceed()
{
    m_busy = false;
    while (!m_steps.empty()) {
        const MenuStep step = m_steps.front();
        m_steps.pop_front();
        switch (perform(step)) {
        case Next::Go:
            break;
        case Next::Pause:
            m_busy = true;
            m_t.scheduler.after(std::chrono::milliseconds(m_config.PauseMode / 5), [this] { proceed(); });
            return;
        case Next::Stop:
            m_steps.clear();
            return;
        }
    }
}

MenuDriver::Next MenuDriver::perform(const MenuStep& step)
{
    CurrentRun& run = m_state.run;
    GameMemoryMap& map = m_t.map;
    switch (step.action) {
    case MenuAction::SaveFloatE10:
    case MenuAction::SaveFloatE14: {
        const bool e10 = step.action == MenuAction::SaveFloatE10;
        const auto value = e10 ? map.ReadGameFloatE10() : map.ReadGameFloatE14();
        if (!value) {
            return Next::Stop; // a zero written over an unknown value could never be put back
        }
        (e10 ? m_savedE10 : m_savedE14) = *value;
        (void)(e10 ? map.WriteGameValueE10(0.0f) : map.WriteGameValueE14(0.0f));
        return Next::Go;
    }
    case MenuAction::PutFloatsBack:
        (void)map.WriteGameValueE10(m_savedE10);
        (void)map.WriteGameValueE14(m_savedE14);
        return Next::Go;
    case MenuAction::SetListAFlag: {
        const auto listA = map.ReadGameBasePointerB();
        if (!listA) {
            return Next::Stop;
        }
        m_t.memory.WriteGameLongNoResult(static_cast<game::Address>(*listA) + game::ListAFlag, step.value);
        return Next::Go;
    }
    case MenuAction::WriteSettings:
        writeSettings(step.track);
        return Next::Go;
    case MenuAction::SetListA:
        (void)map.SetGameListEntryA(step.entry);
        return Next::Go;
    case MenuAction::SetListB:
        (void)map.SetGameListEntryB(step.entry);
        return Next::Go;
    case MenuAction::IfMenu: {
        const auto menu = step.list == 'A' ? map.FindCurrentEntryA() : map.FindCurrentEntryB();
        if (!menu) {
            return Next::Stop;
        }
        if (*menu != step.menu) {
            while (!m_steps.empty() && m_steps.front().group == step.group) {
                m_steps.pop_front();
            }
        }
        return Next::Go;
    }
    case MenuAction::Pause:
        return Next::Pause;
    case MenuAction::Press: {
        // Checked again here: the driver may have put another window in front since the tick.
        const bool pressed = step.key == platform::GameKey::Enter ? map.PressEnterKey() : map.PressUpKey();
        return pressed ? Next::Go : Next::Stop;
    }
    case MenuAction::SeeMenu11:
        run.Menu11Seen = true;
        return Next::Go;
    case MenuAction::EndPackageStart:
        run.Menu11Seen = false;
        m_t.supervision.EndStageAndCloseGame();
        return Next::Go;
    case MenuAction::FollowMenuB: {
        const auto menuB = map.FindCurrentEntryB();
        if (!menuB) {
            return Next::Stop;
        }
        const std::vector<MenuStep> steps = menuBSteps(*menuB, context());
        m_steps.insert(m_steps.begin(), steps.begin(), steps.end());
        return Next::Go;
    }
    case MenuAction::SetAsidePhysics:
        m_t.panes.setAsidePhysicsFolder();
        return Next::Go;
    case MenuAction::CheckRestart:
        checkRestart();
        return Next::Go;
    case MenuAction::ForgetRestore:
        run.DamageRestored = false;
        return Next::Go;
    case MenuAction::EndStage:
        m_state.damage.DamageSaved = false;
        m_t.supervision.EndStageAndCloseGame();
        return Next::Go;
    }
    return Next::Go;
}

void MenuDriver::writeSettings(std::int32_t track)
{
    const CurrentRun& run = m_state.run;
    GameRallySettings settings = run.Game;
    if (track >= 0) {
        settings.track = track;
    }
    (void)m_t.map.WriteGameRallySettings(settings, 0, run.TyreIndex, run.StageFinished);
}

void MenuDriver::checkRestart()
{
    InstalledRally& rally = m_state.rally;
    CurrentRun& run = m_state.run;
    if (!rally.RallyInProgress || !run.WasDriving) {
        return;
    }
    // Back at the start with less of the stage behind than was reached: the stage was restarted.
    const int progress = m_t.loop.GetStageProgress();
    if (run.ProgressNow != progress || run.ProgressNow >= run.ProgressReached ||
        run.ProgressReached == kNoProgress || run.ProgressReached == kGamesOwnProgress) {
        return;
    }
    run.WasDriving = false;
    ++run.RestartCount;
    if (rally.isOfficial()) {
        ReportValues values =
            reportValuesOf(rally, m_config, currentChoiceValues(m_t.choices, m_t.stages), rally.CurrentStage);
        values.percent = run.ProgressReached;
        m_t.outbox.send(buildReport(Report::Restart, values, reportServerOf(rally, m_config)));
    }
    if (run.RestartCount > 1) {
        m_t.closer.CloseGameProcess(); // a second restart ends the stage
        return;
    }
    if (run.Row) {
        (void)m_t.times.setCell(*run.Row, TimesColumn::Penalty, QStringLiteral("Yes"));
        (void)m_t.times.setCell(*run.Row, TimesColumn::Status, QStringLiteral("Restarted"));
    }
    run.StageRestarted = true;
    rally.Retired = true;
}

} // namespace pb
