#pragma once

#include <memory>

#include <QString>

#include "rally/SessionLists.h"

namespace pb {

namespace platform {
class MachineIdentitySource;
class RegistryReader;
} // namespace platform
class CarClassPicker;
class LiveResultPages;
class ServiceParks;
class EntryControls;
class EventInstallation;
class EventListModel;
class HttpTransfer;
class IdleSessionTimer;
class InstallErrors;
class OfficialArchiveSaver;
class RallyEntry;
class RallyFlow;
class ResendWindow;
class ServerClock;
class SessionCloser;
class SessionLeave;
class SessionPartsPlug;
class SessionTimesCheck;
class Waiter;
class ShellOpener;
class SystemClockSetter;
class TimesPosting;

// What entering and closing a rally need besides the rally flow and what it was built with.
struct RallySessionDeps
{
    SessionPartsPlug& plug;       // the flow's end check and session close
    HttpTransfer& listTransfer;   // the list windows'
    HttpTransfer& resendTransfer; // the re-send window's
    HttpTransfer& manualTransfer; // the "Live" menu's own sends
    SystemClockSetter& clockSetter;
    Waiter& waiter; // its monotonic clock times the driver's answer to the clock question
    EntryControls& window;
    ServiceParks& serviceParks;
    LiveResultPages& live;
    OfficialArchiveSaver& archive;
    const InstallErrors& installErrors;
    const platform::MachineIdentitySource& machine;
    platform::RegistryReader& registry;
    CarClassPicker& carClassPicker;
    ResendWindow& resendWindow;
    ShellOpener& shell;
    QString gamePath;
    QString language;
};

// Entering, leaving and closing a rally or session, built beside the rally flow: the server clock,
// the list windows' models and the installation, the entry and leave buttons, the idle close, the
// manual posting, the end check and the session close, which it plugs into the flow. The main
// window calls the handlers below; the list windows take their model from eventList().
class RallySession
{
public:
    RallySession(RallyFlow& flow, RallySessionDeps deps);
    ~RallySession();
    RallySession(const RallySession&) = delete;
    RallySession& operator=(const RallySession&) = delete;

    ServerClock& clock() { return *m_clock; }
    RallyEntry& entry() { return *m_entry; }
    SessionLeave& leave() { return *m_leave; }
    IdleSessionTimer& idle() { return *m_idle; }
    TimesPosting& posting() { return *m_posting; }
    SessionTimesCheck& endCheck() { return *m_check; }
    SessionCloser& closer() { return *m_closer; }
    EventInstallation& installation() { return *m_installation; }

    // Whether a step of the session waits for the server while letting events run: the entry
    // (from its clock request to its end), a manual send, or a session end's closing reports.
    // The program must not end in the middle of one.
    bool stepRunning() const;

    // A fresh model for a list window of the road: it loads the list at once (a model that comes
    // back closed means the window is not shown).
    std::unique_ptr<EventListModel> eventList(EventKind road);

private:
    RallyFlow& m_flow;
    RallySessionDeps m_d;
    std::unique_ptr<IdleSessionTimer> m_idle;
    std::unique_ptr<ServerClock> m_clock;
    std::unique_ptr<TimesPosting> m_posting;
    std::unique_ptr<SessionTimesCheck> m_check;
    std::unique_ptr<SessionCloser> m_closer;
    std::unique_ptr<EventInstallation> m_installation;
    std::unique_ptr<RallyEntry> m_entry;
    std::unique_ptr<SessionLeave> m_leave;
};

} // namespace pb
