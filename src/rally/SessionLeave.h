#pragma once

#include "rally/SessionLists.h"

namespace pb {

class EntryControls;
class MessageTexts;
class Prompter;
class RallyFlow;
class ShellOpener;
class StageTable;
class TimesPosting;
struct ChoicePanelControls;

// What leaving works with besides the rally flow.
struct SessionLeaveDeps
{
    EntryControls& window;
    Prompter& prompter;
    const MessageTexts& messages;
    const ChoicePanelControls& choices;
    const StageTable& stages;
    ShellOpener& shell;
    const TimesPosting& posting; // the Live menu's sends
};

// The two leave buttons ("Stop and Close Rally in progress", "Stop and Close Session in
// progress") and the public-session creation page. Leaving asks first, reports the current stage
// given up when the rally has started (never one whose result is booked), and ends the session.
// Neither button acts (a beep) while the game folder is being prepared for a start, while the
// start fence is up (a stage's end, a load, the session's end, the entry), nor while a manual send
// of the Live menu waits for the server, before or after the question.
class SessionLeave
{
public:
    SessionLeave(RallyFlow& flow, SessionLeaveDeps deps);

    void cmdCloseSession_Click() { leave(EventKind::Official); }
    void cmdClosePublic_Click() { leave(EventKind::Public); }
    // "Public Sessions": the server's page for creating one, in the default browser.
    void cmdCreationOnline_Click();

private:
    void leave(EventKind road);
    bool mayLeave() const;

    RallyFlow& m_flow;
    SessionLeaveDeps m_d;
};

} // namespace pb
