/*
 * Runs a GO start from the button click to the launched game. Every click handler leads into
 * StartStage, which refuses a second entry through StartState::Starting and the host's hold,
 * checks the pack and the car, freezes the choice panel, closes an earlier game and the manager
 * tool, and prepares the game folder through StartContext::prepareFolder. Once the folder is
 * prepared, it hands the host a StartedRun built from runIdentity and startTimesRow, then launches
 * the game. beginStart must come before the preparation, because the preparation reads the start
 * flags beginStart sets. A failed launch ends in startFailed, which unlocks the panel and abandons
 * the run.
 */
#include "prep/StageStart.h"

#include <chrono>

#include <QScopedValueRollback>

#include "core/GamePath.h"
#include "core/Ini.h"
#include "core/PackVersions.h"
#include "core/Processes.h"
#include "core/ProgramLauncher.h"
#include "core/Prompter.h"
#include "core/TimeText.h"
#include "core/Waiter.h"
#include "prep/ChoicePanel.h"
#include "prep/ChoicePositions.h"
#include "prep/PackageArchives.h"
#include "prep/PanelFreeze.h"
#include "prep/StartButtonControls.h"

namespace pb {
namespace {

// At the start this fills both split columns and the time column of the new row, because no time
// exists yet.
const QString kNoTime = QStringLiteral("--:--.--");

// Another manager tool for the game, which may hold the files the preparation rewrites. Its
// executable is not known, so it is never ended: its window is asked to close, and given a
// moment to go.
constexpr const char* kManagerToolTitle = "Dunex RBR Manager";
// This is the wait limit handed to CloseWindowByTitle in StartStage. The result is ignored, so a
// tool still open after this limit does not stop the start.
constexpr auto kManagerToolCloseLimit = std::chrono::seconds(3);

// Joins the number and the login, so "12" and "Ace" give "12 - Ace". The record's driver and the
// row's Name column both use it, so the two always match.
QString driverText(const ChoicePanelControls& panel)
{
    return panel.lblNumero.text() + QStringLiteral(" - ") + panel.lblPseudo.text();
}

} // namespace

RunRecord runIdentity(const ChoicePanelControls& panel, const QString& session)
{
    RunRecord record;
    record.RunDriver = driverText(panel);
    // The key is the country list's index, then the stage list's index: country 3 with stage 2
    // gives "3_2". It follows list positions, not names.
    record.RunStageKey =
        QStringLiteral("%1_%2").arg(panel.cmbCountry.currentIndex()).arg(panel.cmbStage.currentIndex());
    record.RunCar = panel.cmbCar.currentText();
    record.RunPack = panel.cmbPack.currentText();
    // The car slot and the mod are the lists' positions, narrowed to qint16.
    record.RunCarSlot = static_cast<qint16>(panel.cmbCar.currentIndex());
    record.RunMod = static_cast<qint16>(panel.cmbMod.currentIndex());
    const int weather = panel.cmbWeather.currentIndex();
    // Cloudy is stored as index 0, so it records the same as the first weather entry. Every other
    // index is kept as it is.
    record.RunWeather = static_cast<qint16>(weather == choice::WeatherCloudy ? 0 : weather);
    record.RunLight = static_cast<qint16>(panel.cmbNight.currentIndex());
    record.RunSession = session;
    record.RunTyre = static_cast<qint16>(panel.cmbTyre.currentIndex());
    return record;
}

TimesRow startTimesRow(const ChoicePanelControls& panel, const QString& testTrack, const QDateTime& when,
                       const QString& liveSession, int stage)
{
    // A non-empty track name makes this a test-track row. StartStage passes a name only for
    // TestTrack starts and an empty string otherwise.
    const bool track = !testTrack.isEmpty();
    TimesRow row;
    row[TimesColumn::Name] = driverText(panel);
    row[TimesColumn::Car] = panel.cmbCar.currentText();
    row[TimesColumn::Mod] = panel.cmbMod.currentText();
    row[TimesColumn::Pack] = track ? QStringLiteral("RBR RX") : panel.cmbPack.currentText();
    row[TimesColumn::Stage] = track ? testTrack : panel.cmbStage.currentText();
    row[TimesColumn::Weather] = panel.cmbWeather.currentText();
    row[TimesColumn::Split1] = kNoTime;
    row[TimesColumn::Split2] = kNoTime;
    row[TimesColumn::Time] = kNoTime;
    row[TimesColumn::Percent] = QStringLiteral("0");
    row[TimesColumn::DateAndHour] = FormatDateTimeText(when);
    row[TimesColumn::LiveSession] = liveSession;
    row[TimesColumn::StageNumber] = QString::number(stage);
    row[TimesColumn::Penalty] = QStringLiteral(" ");
    row[TimesColumn::Light] = panel.cmbNight.currentText();
    return row;
}

std::optional<StartSettings> StartContext::prepareFolder(std::chrono::milliseconds pause,
                                                         SavePlacement placement)
{
    // PrepareStageFiles runs first. Nothing in the window changes here unless it succeeds.
    if (const Status prepared = preparation.PrepareStageFiles(); !prepared.ok()) {
        // A broken installation has ended the program: not even the return to idle runs, which
        // in a rally would send its close reports.
        if (!isBrokenInstallation(prepared)) {
            host.EndSession(false);
        }
        return std::nullopt;
    }
    // The settings are read once and returned, so the caller works with the same values that were
    // saved below.
    const StartSettings settings = window.settings();
    // The pause belongs to the caller. StartStage passes LoadingMode seconds, so 2 waits 2000 ms.
    services.waiter.sleep(pause);
    choice.controls.ProgressBar1.setVisible(false);
    (void)window.saveSettings(placement == SavePlacement::Yes);
    // The tyre index is stored only when the preparation succeeded. A failed preparation leaves
    // TyreIndex as it was.
    choice.state.TyreIndex = choice.controls.cmbTyre.currentIndex();
    return settings;
}

void StartContext::tellGameNotStarted()
{
    services.prompter.tell(
        window.messageText(QStringLiteral("M17"), QStringLiteral("Your RBR Game Program is not valid !")), {},
        PromptIcon::Critical);
}

bool StartContext::launchGame(const char* program)
{
    // The launcher is given the program name unchanged. StartStage passes kGameExe.
    const Result<ProcessId> game = services.launcher.open(QString::fromLatin1(program));
    if (!game) {
        return false;
    }
    // Known by its start time, taken at once: once the game has ended, the system may give its id
    // to another program.
    state.GameProcess = services.processes.identify(*game);
    return true;
}

StageStart::StageStart(StartContext context) : m_context(std::move(context)) {}

void StageStart::cmdGo_Click()
{
    // cmdGoP forwards here too, so both rally panels always start as RallyGo.
    StartStage(StartKind::RallyGo);
}

void StageStart::cmdLocal_Click()
{
    StartStage(StartKind::FreePlayGo);
}

void StageStart::cmdTarvo_Click()
{
    StartStage(StartKind::PackageGo);
}

// Returns false after telling the driver when the pack is not current or the car is refused. The
// mod reset is the only change it may make.
bool StageStart::startChecksPass()
{
    ChoicePanelControls& c = m_context.choice.controls;
    StartWindowHost& window = m_context.window;
    Prompter& prompter = m_context.services.prompter;
    const QString pack = c.cmbPack.currentText();
    const QString config = packConfigPath(window.settings().GamePath);
    const auto& isCurrent = m_context.services.isPackVersionCurrent;
    // An empty version check counts as "not current", so a start never passes without one.
    if (!isCurrent || !isCurrent(config, pack)) {
        prompter.tell(
            window.messageText(QStringLiteral("M67"), QStringLiteral("a PACK")) + QLatin1Char(' ') + pack +
                QLatin1Char(' ') +
                window.messageText(QStringLiteral("M68"),
                                   QStringLiteral("not installed, update and install the pack of car to "
                                                  "be able to play !")),
            {}, PromptIcon::Critical);
        // Only the pack refusal hides the progress bar. The car refusal leaves it as it was.
        c.ProgressBar1.setVisible(false);
        return false;
    }
    // Both come before anything of the start changes, so a refused car leaves the window as it was.
    if (c.cmbMod.currentIndex() == choice::ModChoose) {
        c.cmbMod.setCurrentIndex(choice::ModNormal);
    }
    // Any car text containing five dashes is refused, whatever its position in the list.
    if (c.cmbCar.currentText().contains(QLatin1String("-----"))) {
        prompter.tell(window.messageText(QStringLiteral("M20"),
                                         QStringLiteral("Car nonin conformity! Please select a valid car!")),
                      {}, PromptIcon::Exclamation);
        return false;
    }
    return true;
}

void StageStart::StartStage(StartKind kind, const QString& testTrack)
{
    // The steps below let events run; a second click meanwhile must not start a second preparation.
    if (m_context.state.Starting || startsHeld()) {
        return;
    }
    // Starting stays true until this function returns by any path, including the early returns and
    // the launch. The rollback then restores it.
    const QScopedValueRollback starting(m_context.state.Starting, true);
    if (!startChecksPass()) {
        return;
    }
    ChoicePanelControls& c = m_context.choice.controls;
    StageStartHost& host = m_context.host;
    StartWindowHost& window = m_context.window;
    Waiter& waiter = m_context.services.waiter;
    // The rally state is read once, before beginStart. The same value drives the tyre freeze and
    // the branch taken after the preparation.
    const bool rally = host.rallyInProgress();
    // The box is read before the panel is locked and the host is told anything.
    const bool cumulativeDamage = c.chkCumulDamages.isChecked();

    // This is set before any step that can fail, so the set-up is restored at exit even when the
    // preparation fails.
    m_context.state.RestoreSetupOnExit = true;
    // It is cleared so that only this start's preparation can set it. The run copies it after the
    // preparation.
    m_context.state.BtbFixedChoice = false;
    if (rally) {
        // In a rally the tyre list gives way to its read-only text twin, which shows the same
        // choice.
        c.txtTyre.setText(c.cmbTyre.currentText());
        c.cmbTyre.setVisible(false);
        c.cmbTyre.setEnabled(false);
        DisableToolIcons(c);
    }
    LockStageChoices(c);
    // beginStart comes before CloseGameProcess, so a game window still up is taken as the old
    // game's.
    host.beginStart(kind);
    host.CloseGameProcess();
    (void)m_context.services.processes.CloseWindowByTitle(QString::fromLatin1(kManagerToolTitle),
                                                          kManagerToolCloseLimit);
    window.showBaseCaption();
    window.focusTimesList();
    setStartButtonsEnabled(m_context.starts, false);
    window.stopPageLoads();

    const StartSettings settings = window.settings();
    // When this fails, prepareFolder has already brought the window back to idle, or the program
    // has ended. Nothing further is undone here.
    if (!m_context.prepareFolder(std::chrono::seconds(settings.LoadingMode), SavePlacement::No)) {
        return;
    }
    // The rest of the run is handed over once the folder is prepared: a preparation that fails
    // reports no start, and a BTB stage's preparation may still have fixed its choices.
    const int stage = rally ? host.currentStage() : 0;
    // An injected clock wins. An empty one falls back to the system clock.
    const QDateTime now = m_context.services.now ? m_context.services.now() : QDateTime::currentDateTime();
    StartedRun run;
    run.kind = kind;
    run.identity = runIdentity(c, host.rallyId());
    run.row = startTimesRow(c, kind == StartKind::TestTrack ? testTrack : QString(), now,
                            host.liveSessionCaption(), stage);
    run.btbFixedChoice = m_context.state.BtbFixedChoice;
    // Only a free-play start can drop cumulative damage. FreePlayGo with the box off gives false,
    // while RallyGo with the box off still gives true.
    run.cumulativeDamage = kind != StartKind::FreePlayGo || cumulativeDamage;
    host.beginRun(run);
    // In a rally the buttons are disabled after beginRun, and events run before the pause. Outside
    // a rally the session is left instead.
    if (rally) {
        setStartButtonsEnabled(m_context.starts, false);
        waiter.processEvents();
        waiter.sleep(std::chrono::milliseconds(settings.PauseMode));
    } else {
        host.leaveSession();
        window.hideLivePanes();
    }
    const ProgramLauncher& launcher = m_context.services.launcher;
    // The ratio tool starts only when Ratio is above 0 and the game's ini says Fullscreen is true.
    // The test trims the value and ignores case, so " TRUE " passes and "yes" does not.
    if (settings.Ratio > 0) {
        const QString ini = gameFile(settings.GamePath, QStringLiteral("RichardBurnsRally.ini"));
        if (ReadIniString(ini, QStringLiteral("Settings"), QStringLiteral("Fullscreen"))
                .trimmed()
                .toLower() == QLatin1String("true")) {
            (void)Start3DRatio(launcher);
        }
    }

    waiter.sleep(std::chrono::milliseconds(settings.PauseMode));
    waiter.processEvents();
    // Events run on both sides of the launch, so the window stays responsive while the launcher
    // works.
    const bool started = m_context.launchGame(kGameExe);
    waiter.processEvents();
    // On success the run stays with the rally flow. Only the Starting flag is reset as this
    // returns.
    if (started) {
        return;
    }
    startFailed();
}

void StageStart::startFailed()
{
    // Outside a rally the session goes; an open rally stays as it was, so its stage can be
    // started again.
    if (!m_context.host.rallyInProgress()) {
        m_context.host.leaveSession();
        m_context.window.hideLivePanes();
    }
    m_context.tellGameNotStarted();
    setStartButtonsEnabled(m_context.starts, true);
    UnlockStageChoices(m_context.choice.controls);
    // The run is abandoned last, after the buttons are enabled and the panel is unlocked.
    m_context.host.abandonRun();
}

} // namespace pb
