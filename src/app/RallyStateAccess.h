#pragma once

#include <optional>

#include <QString>

#include "results/RecordsPanel.h"

namespace pb {

struct RallyState;
struct RunRecord;

// What the main window, the choice panel, the starts and the records panel read of the rally
// flow's state (RallyFlow::state()), and the few values they set there: the page prefix of the
// mode (the main window's load), the run's driver key (the records panel's refresh) and the
// anomaly report, the open-session flag and the run flags of a start. The only file of the
// window's side that names the rally state's fields.
class RallyStateAccess
{
public:
    explicit RallyStateAccess(RallyState& state) : m_state(state) {}

    bool rallyInProgress() const;
    // The second session flag: set with the rally at installation, cleared on every drop.
    bool sessionOpen() const;
    // An official rally (not a public session).
    bool officialRally() const;
    int currentStage() const;
    int stageCount() const;
    QString rallyId() const;
    QString sessionName() const;
    // The all-times report's address last sent, for the official archive's shortcut.
    QString allTimesUrl() const;
    bool runPending() const;
    bool btbStart() const;
    // The run under way (or the last one), as its start and the timing loop filled it.
    const RunRecord& runRecord() const;
    // The itinerary of stage n of the open rally or session as the records read it, with the tyre
    // that stage was started on; nothing outside the itinerary.
    std::optional<RecordsItineraryStage> recordsStage(int stage) const;

    const QString& pagePrefix() const;
    void setPagePrefix(const QString& prefix);
    // The table of carried-over car values, from the built-in offset list.
    void loadDamageOffsets();
    // The driver key the records were last read for ("number - login").
    void setRunDriver(const QString& driver);

    // What the starts change before or instead of handing a run over.
    void appendInfoReport(const QString& item);
    void leaveSession();
    void abandonRun();
    // A free-play start without cumulative damage: the damage saved at the last finish is not
    // put back into the new car.
    void forgetSavedDamage();

private:
    RallyState& m_state;
};

} // namespace pb
