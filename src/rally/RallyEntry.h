#pragma once

#include "rally/SessionLists.h"

namespace pb {

class EntryControls;
class IdleSessionTimer;
class MessageTexts;
class Prompter;
class RallyFlow;
class RallyPanes;
class ServerClock;
class ServiceParks;

// What entering works with besides the rally flow.
struct RallyEntryDeps
{
    ServerClock& clock;
    IdleSessionTimer& idle;
    EntryControls& window;
    RallyPanes& panes;
    ServiceParks& serviceParks;
    Prompter& prompter;
    const MessageTexts& messages;
};

// The two entry buttons: "Open rally online" and "Open session online". Each refuses while a
// rally is open or a start is under way, checks the PC clock against the server's (within 10 s
// for a rally, 30 s for a session), shows its list window, and loads stage 1 of what was
// installed, or gives the free choice back. No start begins while it runs.
class RallyEntry
{
public:
    RallyEntry(RallyFlow& flow, RallyEntryDeps deps);

    void cmdChampionship_Click() { enter(EventKind::Official); }
    void cmdPublic_Click() { enter(EventKind::Public); }

    // The clock tolerance of a road, inclusive, in seconds.
    static int clockTolerance(EventKind road) { return road == EventKind::Official ? 10 : 30; }

private:
    void enter(EventKind road);
    void afterClockRefused(EventKind road);
    void openList(EventKind road);
    void endEntry();

    RallyFlow& m_flow;
    RallyEntryDeps m_d;
};

} // namespace pb
