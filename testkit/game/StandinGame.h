#pragma once

// The stand-in game itself: plays a scenario step by step, moves through its menus on the Enter
// and Up keys it receives, shows the texts the client writes into it, and reports what it shows
// in a state file.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameImage.h"
#include "GameWindow.h"
#include "Scenario.h"

namespace pb::standin {

class StandinGame
{
public:
    StandinGame(GameImage& image, Scenario scenario, std::string statePath, unsigned long processId);

    // One turn of the game at `now` (seconds since the start): the window's events, the steps
    // that are due, the texts shown. Returns an exit code once the game ends.
    std::optional<int> tick(double now, const std::vector<WindowEvent>& events);

    // The state report as written to the state file.
    std::string stateText(double now) const;
    // Writes the state file when its content changed (or always with force).
    void writeState(double now, bool force);

    void setWindowId(unsigned long id) { m_windowId = id; }
    bool wantsFocus() { return std::exchange(m_focusRequested, false); }
    const std::string& failure() const { return m_failure; }

private:
    void onEnter(double now);
    void onUp(double now);
    // Runs the current step; true when it is complete. Sets m_failure on a step that fails.
    bool runStep(const Step& step, double now);
    void beginStep(const Step& step);
    void newRunAtStart();
    // What the game's own code would run into: the guards after the text buffers and the display
    // patch at the text hook. A client writes these from outside while the game runs, so a look may
    // catch one of its writes half-way: code that is sound is taken at once, and code that would be a
    // fault only once it has held still from one look to the next.
    void inspect(double now);
    void fault(double now, const std::string& what);
    void showMessages(double now);
    // The car block's bytes that differ from the pattern it started with.
    std::string carBlockChanges() const;
    void log(double now, const std::string& line) const;

    GameImage& m_image;
    Scenario m_scenario;
    std::string m_statePath;
    unsigned long m_processId;
    std::string m_lastWritten;
    std::string m_failure;

    std::size_t m_stepIndex = 0;
    bool m_stepBegun = false;
    double m_stepStart = 0;
    double m_driveFrom = 0;
    std::optional<std::uint32_t> m_watchValue;
    int m_keySnapshot = 0;

    int m_enterCount = 0;
    int m_upCount = 0;
    bool m_focused = false;
    bool m_focusRequested = false;
    unsigned long m_windowId = 0;
    std::map<std::pair<char, int>, int> m_enterOverrides;
    std::vector<std::pair<double, GameAddress>> m_pendingRemaps;

    enum class Patch
    {
        Off,   // the text hook holds the game's own instruction
        On,    // the jump and a whole cave: the client's message shows
        Fault, // the game ran into a wrong or missing cave; its text display is gone for good
    };
    struct Guard
    {
        const char* buffer;
        GameAddress address;
        bool overrun = false;
        std::string lastLook; // its bytes at the frame before
    };
    Patch m_patch = Patch::Off;
    // The text hook and its cave as the game last judged them: the report tells what the game saw,
    // not what a client wrote since, nor a write it caught half-way.
    std::string m_hookSeen;
    std::string m_caveSeen;
    // The text hook and its cave at the frame before, judged or not.
    std::string m_hookLook;
    std::string m_caveLook;
    std::vector<Guard> m_guards;
    std::vector<std::string> m_faults; // each once, in the order they happened

    int m_messagesShown = 0;
    int m_messagesHidden = 0;
    std::string m_lastMessage;
    double m_messageVisibleUntil = -1;
};

} // namespace pb::standin
