#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace pb {

class StartControls;

// Whether a start may begin now. Between two stages the window still shows the stage just run,
// the rally still accounts for its run (the server is asked about it, its reports are on their
// way) and the next stage's choices are not yet on the panel: a start then would reset the run
// the rally still needs, or begin the next stage with the choices of the one before. So from the
// moment a stage's end is handled until the next stage's load has ended, while a session ends and
// while a rally is being entered, no start may begin: the window's start controls (and the leave
// buttons, which would give up a stage already booked) are held off, whoever enables them
// meanwhile, and every start asks first.
class StartFence
{
public:
    enum class Reason
    {
        StageChange, // a stage's end is handled or a stage is being loaded; the load's end lowers it
        SessionEnd,  // the session is ending; its reset lowers it
        Entry,       // a rally or session is being entered; the entry's end lowers it
    };

    explicit StartFence(StartControls& controls) : m_controls(controls) {}
    StartFence(const StartFence&) = delete;
    StartFence& operator=(const StartFence&) = delete;

    void raise(Reason reason) { set(reason, true); }
    void lower(Reason reason) { set(reason, false); }
    // The session reset: nothing of the rally is left to wait for. An entry under way (one whose
    // clock was refused resets the session first) keeps the fence up until it ends.
    void lowerAll();
    bool isUp() const { return std::ranges::find(m_up, true) != m_up.end(); }
    bool holds(Reason reason) const { return m_up[index(reason)]; }

private:
    static std::size_t index(Reason reason) { return static_cast<std::size_t>(reason); }
    void set(Reason reason, bool up);

    StartControls& m_controls;
    std::array<bool, 3> m_up{}; // by Reason
};

} // namespace pb
