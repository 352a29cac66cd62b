#pragma once

#include <QString>
#include <QtGlobal>

namespace pb {

// What the rally flow changes on the main window, split by job. The main window's adapters
// implement them over its widgets; the flow never sees a widget.

// The start buttons: cmdGo and cmdGoP (official and public panels), cmdLocal (free play), the two
// simple-play menu entries and the clock button; and the hold on every start control.
class StartControls
{
public:
    virtual ~StartControls() = default;
    virtual void setGoButtons(const QString& caption, bool enabled) = 0;
    // The GO buttons' state alone, their captions kept.
    virtual void setGoEnabled(bool enabled) = 0;
    // Whether both GO buttons show "Standby".
    virtual bool goButtonsOnStandby() const = 0;
    virtual void setLocalStartEnabled(bool enabled) = 0;
    virtual void setSimplePlayEnabled(bool enabled) = 0;
    virtual void setHourButtonEnabled(bool enabled) = 0;
    // The text of the test-track list (lstBTB).
    virtual QString testTrackText() const = 0;
    // Holds every control that begins a start off, whatever enables it meanwhile (the GO buttons,
    // the free-play and simple-play starts, the choice panel's package, game and test-track start
    // buttons, Repair and Jump), and the two leave buttons; released, each is as it was last set.
    virtual void holdStarts(bool held) = 0;
};

// What the countdown labels show while no countdown runs.
inline constexpr char kNoCountdown[] = "- -:- -";

// The clock, the two countdown labels and the window title.
class CountdownDisplay
{
public:
    virtual ~CountdownDisplay() = default;
    virtual void showClock(const QString& text) = 0;
    // Both countdown labels, in the colour 0xRRGGBB.
    virtual void showCountdown(const QString& text, quint32 rgb) = 0;
    virtual void showCaption(const QString& caption) = 0;
    virtual void showBaseCaption() = 0;
};

// Menu entries and buttons the rally enables and disables.
class RallyMenus
{
public:
    virtual ~RallyMenus() = default;
    virtual void setPostTimeEnabled(bool enabled) = 0;         // "Send Stage Time"
    virtual void setSaveOfficialFileEnabled(bool enabled) = 0; // "Save Official File"
    virtual void setPostAllTimesEnabled(bool enabled) = 0;     // "Post All Times"
    virtual void setChampionshipEnabled(bool enabled) = 0;     // "Open rally online"
    // Holds "Send Stage Time" and "Post All Times" off while one of them waits for the server,
    // whatever enables them meanwhile; released, each is as it was last set.
    virtual void holdPosting(bool held) = 0;
};

// The labels above the live pane that describe the stage to run.
struct LiveLabels
{
    QString rallyName;
    QString stage;     // "SS2  Col de Turini"
    QString surface;   // "Tarmac"
    QString weather;   // the weather list's text
    QString light;     // the light list's text
    QString startTime; // as the server sent it
};

// The rally panes of the main window.
class RallyPanes
{
public:
    virtual ~RallyPanes() = default;
    virtual void enableToolIcons() = 0;
    virtual void unlockStageChoices() = 0;
    // The rally buttons, labels and live panes back to their idle look.
    virtual void resetRallyPanes() = 0;
    virtual void refreshDriverPanel() = 0;
    // Hides the times frame and the browser, disables "SaveLiveWindow", re-arranges the panels.
    virtual void hideLivePanes() = 0;
    virtual void arrangePanels() = 0;
    // An official rally shows its itinerary and picture in place of the start page.
    virtual void showItineraryPane() = 0;
    virtual void showLiveLabels(const LiveLabels& labels) = 0;
    virtual void focusPackList() = 0;
    // The game folder's "Physics" folder renamed aside ("MyPhysics_" and the date), when there is
    // one (prep's SetAsidePhysicsFolder). A window that does not say how sets nothing aside.
    virtual void setAsidePhysicsFolder() {}
};

} // namespace pb
