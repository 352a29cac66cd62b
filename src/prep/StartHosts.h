#pragma once

#include <optional>

#include <QString>

#include "core/Processes.h"
#include "core/Result.h"
#include "core/RunRecord.h"
#include "core/TimesRow.h"

namespace pb {

// Which GO road a run took; the rally flow's watchers and menu driver behave by it.
enum class StartKind
{
    RallyGo,    // cmdGo or cmdGoP: a stage of the open rally or session
    FreePlayGo, // cmdLocal
    PackageGo,  // cmdTarvo, the package start
    TestTrack,  // cmdBTB: a BTB test track from the RXTarvo list
};

// The package start and the test tracks drive the game's menus their own way; a test track also
// takes the BTB graphics set and shows "RBR RX" in its times row.
constexpr bool isPackageStart(StartKind kind)
{
    return kind == StartKind::PackageGo || kind == StartKind::TestTrack;
}
constexpr bool isBtbStart(StartKind kind)
{
    return kind == StartKind::TestTrack;
}

// The run a GO start hands the rally flow once the game folder is prepared: who drives what where
// (for the personal records), its row of the times table as the start fills it, and how it
// started.
struct StartedRun
{
    StartKind kind = StartKind::RallyGo;
    RunRecord identity;
    TimesRow row;
    bool btbFixedChoice = false;  // the preparation of a BTB stage fixed light, mod and weather
    bool cumulativeDamage = true; // FreePlayGo only: off forgets the car damage carried over
};

// What the starts need of the rally flow and its state (subsystem 4). The main window's wiring
// adapts it over the rally core; tests record it.
class StageStartHost
{
public:
    virtual ~StageStartHost() = default;

    // The rally state, read.
    virtual bool rallyInProgress() const = 0;
    // An official rally (not a public session); meaningful while a rally is in progress.
    virtual bool officialRally() const = 0;
    virtual bool runPending() const = 0;
    // The stage to run, 1..StageCount in a rally; 0 outside one.
    virtual int currentStage() const = 0;
    // The rally or session chosen, as the server lists it; empty outside one.
    virtual QString rallyId() const = 0;
    // The caption of the live panel's rally label, copied into the times row.
    virtual QString liveSessionCaption() const = 0;
    // The run under way came from the BTB list (its graphics set follows the BTB rule).
    virtual bool btbStart() const = 0;
    virtual bool isGameWindowPresent() = 0;
    // Whether no start may begin now: from the moment a stage's end is handled until the next
    // stage has been loaded, and while a session ends. Every start asks before anything of it
    // happens, and does nothing then.
    virtual bool startsHeld() const = 0;

    // Ends a game that still runs, so that no game of an earlier run holds the files.
    virtual void CloseGameProcess() = 0;
    // The one-second countdown timer; every start switches it off.
    virtual void setCountdownTimerEnabled(bool enabled) = 0;

    // A GO start before the old game is closed and the folder prepared: the run is set up whole
    // for its kind (RunPending set, SkipInGame cleared, the start flags of its kind, which the
    // preparation reads), the countdown stops with both its labels at "- -:- -", and the repair
    // and jump buttons go off: a stage under way can be neither given up nor jumped over. A game
    // window still up is known as the old game's until it has gone.
    virtual void beginStart(StartKind kind) = 0;
    // The same start once the game folder is prepared: the run takes what the start hands over,
    // its row is added to the times table and selected, and in an open rally the stage's GO start
    // report is posted (first_start.asp for stage 1, post_another.asp later, with the version
    // key); the rally side also disables the stage's itinerary button and the PostTime entry. The
    // report's answer is not read; a failed post changes nothing here.
    virtual void beginRun(const StartedRun& run) = 0;
    // A play-alone start, before the folder is prepared: the run is reset whole with RunPending
    // and SkipInGame set, so the watchers leave that game alone. An open session stays as it is
    // (only a failed preparation ends it).
    virtual void beginSimplePlay() = 0;
    // Appends an anomaly item to the official rally's report (sent with the close report).
    virtual void appendInfoReport(const QString& item) = 0;
    // Outside a rally: StageCount 0 and the session flag cleared.
    virtual void leaveSession() = 0;
    // The game could not be started: RunPending and SkipInGame cleared.
    virtual void abandonRun() = 0;
    // Brings the main window back to its idle state after a failed preparation (once any game
    // window is gone; the start does not wait for it).
    virtual void EndSession(bool paneFlag) = 0;
};

// The settings the preparation and the starts read, taken from the profile when asked.
struct StartSettings
{
    QString GamePath;
    QString ProfileName;
    int LoadingMode = 2;    // seconds: the wait unit of the preparation
    int PauseMode = 1000;   // milliseconds between the steps of a start
    int Ratio = 0;          // above 0: the 3D ratio tool runs with the game
    int EnableShowName = 1; // 0: no names are written into the game executable
    int ManageGameIni = 0;
    int NightIni = 0;
    int BtbIni = 0;
    // The program's whole command line: exactly "/window" or "/test" makes a rally start windowed.
    QString CommandLine;
    // The web site of the BTB track-building tool (http or https).
    QString BtbToolSite;
};

// What the starts need of the main window (subsystem 2's frame and the panes it routes to).
class StartWindowHost
{
public:
    virtual ~StartWindowHost() = default;

    virtual StartSettings settings() const = 0;
    virtual QString messageText(const QString& id, const QString& defaultText) const = 0;
    // The window's caption back to its normal text.
    virtual void showBaseCaption() = 0;
    virtual void focusTimesList() = 0;
    // Stops any page load of the browser panes.
    virtual void stopPageLoads() = 0;
    // Hides the times frame and the live browser, disables "SaveLiveWindow" and "PostAllTimes",
    // and arranges the panels again.
    virtual void hideLivePanes() = 0;
    // Saves the profile settings (with the window's placement when asked).
    virtual Status saveSettings(bool withWindowPlacement) = 0;
    virtual void beep() = 0;
};

// What the starts keep beyond one start: read by the shut-down's restore and by the dialogs.
struct StartState
{
    // A start runs its steps (checks, preparation, launch), which let events run: no second start
    // begins, and the program does not end, meanwhile.
    bool Starting = false;
    bool RestoreSetupOnExit = false;           // the game set-up is restored at exit
    bool GameWasWindowed = false;              // a rally preparation found the game windowed
    QString LastBtbTrack;                      // the BTB stage or test track whose files are installed
    bool BtbFixedChoice = false;               // this start's preparation fixed a BTB stage's choices
    std::optional<StartedProcess> GameProcess; // the game started last (or its runner)
};

} // namespace pb
