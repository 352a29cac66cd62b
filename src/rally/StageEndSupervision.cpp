#include "rally/StageEndSupervision.h"

#include <chrono>

#include "core/GameAddresses.h"
#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "prep/ChoicePanelControls.h"
#include "rally/GameCloser.h"
#include "rally/GameMessages.h"
#include "rally/RallyConfig.h"
#include "rally/RallyParts.h"
#include "rally/RallyWindow.h"
#include "rally/Scheduler.h"

namespace pb {
namespace {

constexpr int kSupervisionTickMs = 500;
constexpr int kEndOfStageMenu = 17; // in list B

game::Address at(std::int32_t base, game::Address offset)
{
    return static_cast<game::Address>(base) + offset;
}

} // namespace

StageEndSupervision::StageEndSupervision(RallyState& state, const RallyConfig& config,
                                         SupervisionTargets targets)
    : m_state(state), m_config(config), m_t(targets)
{
    m_timer.setInterval(kSupervisionTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { pTimer_Timer(); });
}

void StageEndSupervision::start()
{
    m_timer.start();
}

bool StageEndSupervision::ending() const
{
    return m_ending || m_t.closer.isClosing();
}

void StageEndSupervision::pTimer_Timer()
{
    const CurrentRun& run = m_state.run;
    if (run.SkipInGame || run.PackageStart || m_confirming || ending() || !m_t.memory.IsGameWindowPresent()) {
        return;
    }
    const auto base = m_t.map.ReadGameBasePointerA();
    const auto stateWord = base ? m_t.memory.ReadGameLong(at(*base, game::GameBaseStatus)) : std::nullopt;
    if (!stateWord) {
        return;
    }
    if (*stateWord == 1) {
        writeStartText(*base);
    }
    if (m_state.rally.RallyInProgress) {
        writeRestartLabel();
    }
    (void)m_t.map.SetGameListEntryB({.menu = 1, .value = 9});
    (void)m_t.map.SetGameListEntryB({.menu = 17, .value = 4});

    if (m_t.map.FindCurrentEntryB() != kEndOfStageMenu) {
        return;
    }
    if (run.EndMenuConfirmed) {
        EndStageAndCloseGame();
        return;
    }
    // The values of the end menu replace those of the finish line.
    m_state.damage.DamageKey.clear();
    m_t.parts.damage.SaveCarDamage(m_state);
    (void)m_t.map.SetGameListEntryB({.menu = 17, .link = 27, .line = 5, .value = 4});
    m_confirming = true;
    m_t.scheduler.after(std::chrono::milliseconds(m_config.PauseMode / 5), [this] { confirmEndMenu(); });
}

void StageEndSupervision::writeStartText(std::int32_t base)
{
    const auto buffer = static_cast<std::int32_t>(StartText.address);
    m_t.memory.WriteGameLongNoResult(at(base, game::GameBaseStartText), buffer);
    m_t.memory.WriteGameLongNoResult(at(base, game::GameBaseStartText2), buffer);
    const QString prefix =
        m_state.rally.Retired ? QStringLiteral("Retired of ") : QStringLiteral("Start to ");
    (void)WriteGameText(m_t.memory, StartText,
                        m_config.LoginName + QChar(10) + prefix + m_t.choices.cmbStage.currentText());
}

void StageEndSupervision::writeRestartLabel()
{
    const auto display = m_t.memory.ReadGameLong(game::TextPointerBase);
    if (!display) {
        return;
    }
    m_t.memory.WriteGameLongNoResult(at(*display, game::RestartLabelOffset),
                                     static_cast<std::int32_t>(RestartLabelText.address));
    (void)WriteGameText(m_t.memory, RestartLabelText,
                        m_state.run.RestartCount < 1 ? QStringLiteral("Restart forbidden")
                                                     : QStringLiteral("Close Game"));
}

void StageEndSupervision::confirmEndMenu()
{
    m_confirming = false;
    // Keys go only to the game: behind another window it gets none, and an Enter there would press
    // that window's default button. Its menu then counts as confirmed all the same (the damage is
    // saved, the time booked), so that the next visit closes it: a game left waiting in its menu
    // until the driver brings it back would cost the next stage its start.
    if (!m_t.map.PressEnterKey()) {
        m_state.run.EndMenuConfirmed = true;
        return;
    }
    // The first Enter did not take: a second one, and the next visit ends the stage.
    if (m_t.map.FindCurrentEntryB() == kEndOfStageMenu) {
        (void)m_t.map.PressEnterKey();
        m_state.run.EndMenuConfirmed = true;
    }
}

void StageEndSupervision::EndStageAndCloseGame()
{
    CurrentRun& run = m_state.run;
    if (m_ending || run.SkipInGame || !m_t.memory.IsGameWindowPresent()) {
        return;
    }
    run.EndMenuConfirmed = false;
    run.RunPending = false;
    m_t.start.setGoEnabled(true);
    m_t.start.setLocalStartEnabled(true);
    m_ending = true;
    m_t.scheduler.after(std::chrono::milliseconds(m_config.PauseMode / 2),
                        [this] { m_t.closer.CloseGameProcess([this](bool) { m_ending = false; }); });
}

} // namespace pb
