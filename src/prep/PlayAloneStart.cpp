/*
 * Runs the play-alone start. It refuses a start already under way, freezes the choice panel and
 * start buttons, and prepares the game folder through the StartContext. It then launches the game
 * or RBRdll.exe and thaws the panel. The Starting flag and the host's pending and held states make
 * a second click return at once.
 */
#include "prep/PlayAloneStart.h"

#include <chrono>

#include <QScopedValueRollback>

#include "core/ProgramLauncher.h"
#include "core/Prompter.h"
#include "core/Waiter.h"
#include "prep/ChoicePanel.h"
#include "prep/ChoicePositions.h"
#include "prep/PackageArchives.h"
#include "prep/PanelFreeze.h"
#include "prep/StartButtonControls.h"

namespace pb {
namespace {

constexpr auto kAfterStart = std::chrono::milliseconds(1000);

} // namespace

PlayAloneStart::PlayAloneStart(StartContext context) : m_context(std::move(context)) {}

void PlayAloneStart::cmdRBRPlay_Click(int index)
{
    ChoicePanelControls& c = m_context.choice.controls;
    // Only index 1 is refused at night; index 0 goes on to the shared start.
    if (index == 1 && c.cmbNight.currentIndex() == choice::LightNight) {
        m_context.window.beep();
        c.cmdRBRPlay1.setEnabled(false);
        return;
    }
    Simple_play_Click(index);
}

void PlayAloneStart::Simple_play_Click(int index)
{
    StageStartHost& host = m_context.host;
    if (m_context.state.Starting || host.isGameWindowPresent() || host.runPending() || host.startsHeld()) {
        return;
    }
    // Rolls Starting back to false on every return below, including the early one when the folder
    // cannot be prepared.
    const QScopedValueRollback starting(m_context.state.Starting, true);
    ChoicePanelControls& c = m_context.choice.controls;
    StartButtonControls& starts = m_context.starts;
    Waiter& waiter = m_context.services.waiter;
    // No mod has no files to prepare: the normal mod stands in, as for GO.
    if (c.cmbMod.currentIndex() == choice::ModChoose) {
        c.cmbMod.setCurrentIndex(choice::ModNormal);
    }
    LockStageChoices(c);
    m_context.state.RestoreSetupOnExit = true;
    starts.cmdGo.setEnabled(false);
    starts.cmdGoP.setEnabled(false);
    starts.cmdLocal.setEnabled(false);
    host.beginSimplePlay();
    host.setCountdownTimerEnabled(false);
    host.CloseGameProcess();

    const std::optional<StartSettings> settings = m_context.prepareFolder(
        std::chrono::milliseconds(m_context.window.settings().PauseMode), SavePlacement::Yes);
    if (!settings) {
        return;
    }
    const ProgramLauncher& launcher = m_context.services.launcher;
    // A positive Ratio starts the ratio tool; otherwise any window titled Tarvo3DRatio is killed,
    // so no earlier copy keeps running.
    if (settings->Ratio > 0) {
        (void)Start3DRatio(launcher);
    } else {
        m_context.services.processes.KillProcessByWindowTitle(
            QStringLiteral("Tarvo3DRatio"), launcher.programPath(QString::fromLatin1(kRatioToolExe)));
    }
    waiter.processEvents();
    const bool started = m_context.launchGame(index == 1 ? kRbrDllExe : kGameExe);
    waiter.processEvents();
    m_context.window.showBaseCaption();
    // On success the start buttons stay disabled; only the failure path below re-enables them and
    // cmdHour.
    if (started) {
        waiter.sleep(kAfterStart);
        UnlockStageChoices(c);
        return;
    }
    m_context.tellGameNotStarted();
    host.abandonRun();
    setStartButtonsEnabled(starts, true);
    starts.cmdHour.setEnabled(true);
    UnlockStageChoices(c);
}

// The launcher's result is dropped, so a missing program gives no message here.
void ToolLaunchers::open(const char* program)
{
    (void)m_launcher.open(QString::fromLatin1(program));
}

} // namespace pb
