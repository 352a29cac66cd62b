#pragma once

namespace pb {

class StartControls;

// Whether a start may begin now. Between two stages the window still shows the stage just run,
// the rally still accounts for its run (the server is asked about it, its reports are on their
// way) and the next stage's choices are not yet on the panel: a start then would reset the run
// the rally still needs, or begin the next stage with the choices of the one before. So from the
// moment a stage's end is handled until the next stage's load has ended, and while a session
// ends, no start may begin: the window's start controls are held off (whoever enables them
// meanwhile) and every start asks first.
class StartFence
{
public:
    enum class Reason
    {
        StageChange, // a stage's end is handled or a stage is being loaded; the load's end lowers it
        SessionEnd,  // the session is ending; its reset lowers it
    };

    explicit StartFence(StartControls& controls) : m_controls(controls) {}
    StartFence(const StartFence&) = delete;
    StartFence& operator=(const StartFence&) = delete;

    void raise(Reason reason) { set(reason, true); }
    void lower(Reason reason) { set(reason, false); }
    // The session reset: nothing of the rally is left to wait for.
    void lowerAll();
    bool isUp() const { return m_stageChange || m_sessionEnd; }

private:
    void set(Reason reason, bool up);

    StartControls& m_controls;
    bool m_stageChange = false;
    bool m_sessionEnd = false;
};

} // namespace pb
