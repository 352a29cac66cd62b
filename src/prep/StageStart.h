#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QString>

#include "core/RunRecord.h"
#include "core/TimesRow.h"
#include "prep/StagePreparation.h"
#include "prep/StartHosts.h"

namespace pb {

class ProgramLauncher;
class Processes;
class Prompter;
struct StartButtonControls;
class Waiter;

// What the start roads use besides the hosts.
struct StartServices
{
    ProgramLauncher& launcher; // the game, RBRdll.exe and the ratio tool
    Processes& processes;      // ends a ratio tool left running, closes the manager tool
    Prompter& prompter;
    Waiter& waiter;
    // Whether the pack is installed in the version the pack configuration names.
    std::function<bool(const QString& configPath, const QString& packName)> isPackVersionCurrent;
    std::function<QDateTime()> now; // empty: the system clock
};

// The game executable and the alternative launcher, in the game folder.
inline constexpr const char* kGameExe = "RichardBurnsRally_SSE.exe";
inline constexpr const char* kRbrDllExe = "RBRdll.exe";
inline constexpr const char* kRatioToolExe = "Tarvo3DRatio.exe";

// The identity of the run as the choice panel shows it at the start; "Cloudy 'Dry'" (weather 7)
// is recorded as weather 0.
RunRecord runIdentity(const ChoicePanelControls& panel, const QString& session);

// The run's row of the times list at its start. A test-track run shows "RBR RX" as pack and the
// track's name as stage.
TimesRow startTimesRow(const ChoicePanelControls& panel, const QString& testTrack, const QDateTime& when,
                       const QString& liveSession, int stage);

// Whether saving the settings after the preparation includes the window's placement.
enum class SavePlacement
{
    No,
    Yes,
};

// What every start road works with.
struct StartContext
{
    StartServices services;
    ChoiceRefs choice;
    StartButtonControls& starts;
    StagePreparer& preparation;
    StageStartHost& host;
    StartWindowHost& window;
    StartState& state;

    // Prepares the game folder for a start that has begun. On failure the rally flow brings the
    // window back to its idle state (unless the installation is broken, which has ended the
    // program) and nothing is returned; otherwise, after the pause, the progress bar goes, the
    // settings are saved and the tyre is taken from its list.
    std::optional<StartSettings> prepareFolder(std::chrono::milliseconds pause, SavePlacement placement);
    // "Your RBR Game Program is not valid !"
    void tellGameNotStarted();
    // Opens the game (or RBRdll.exe) of the game folder through the launcher and keeps the started
    // process in the state for the shut-down; whether it started.
    bool launchGame(const char* program);
};

// The road from a GO button to the running game: the pack and car checks, the freeze of the
// choice panel, the earlier game closed, the run begun with the rally flow, the game folder
// prepared, the run's identity and start report, the times row, the ratio tool, and the game
// started through the launcher. From then on the rally flow follows the game.
class StageStart
{
public:
    explicit StageStart(StartContext context);

    // The GO buttons of the official rally panel, the public session panel and free play, and the
    // package start button.
    void cmdGo_Click();
    void cmdGoP_Click() { cmdGo_Click(); }
    void cmdLocal_Click();
    void cmdTarvo_Click();

    // The start itself; testTrack names the BTB test track of a TestTrack start.
    void StartStage(StartKind kind, const QString& testTrack = {});
    // Whether the rally side holds every start off now (StageStartHost::startsHeld).
    bool startsHeld() const { return m_context.host.startsHeld(); }

private:
    bool startChecksPass();
    void startFailed();

    StartContext m_context;
};

} // namespace pb
