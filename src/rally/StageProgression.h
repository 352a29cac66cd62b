#pragma once

namespace pb {

class ItineraryModel;
class RallyMenus;
class RallyServices;
class ReportOutbox;
class SessionEndCheck;
class StageLoader;
class StartFence;
struct RallyState;

// Where the rally goes once a stage is over: the next stage is loaded, or the rally ends. From
// here on no start may begin (the start fence goes up) until the next stage's load has ended or
// the session has been reset.
class StageProgression
{
public:
    StageProgression(RallyState& state, StageLoader& loader, RallyServices& services, RallyMenus& menus,
                     ItineraryModel& itinerary, SessionEndCheck& endCheck, ReportOutbox& outbox,
                     StartFence& fence);

    // After stage n was run (finished, or the game closed during it).
    void afterRun(int stage);
    // After the start of stage n was missed.
    void afterMissedStart(int stage);
    // A public session entered late passes over stage n without booking anything.
    void passOver(int stage);

private:
    void endOfRally(bool askTheServer);

    RallyState& m_state;
    StageLoader& m_loader;
    RallyServices& m_services;
    RallyMenus& m_menus;
    ItineraryModel& m_itinerary;
    SessionEndCheck& m_endCheck;
    ReportOutbox& m_outbox;
    StartFence& m_fence;
};

} // namespace pb
