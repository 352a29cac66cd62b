#pragma once

#include <QString>

namespace pb {

struct RallyState;

// What the main window and the choice panel read of the rally flow's state, and what the main
// window's load sets there: the page prefix of the mode and the damage carry-over table. The only
// file of the window's side that names the rally state's fields.
class RallyStateAccess
{
public:
    explicit RallyStateAccess(RallyState& state) : m_state(state) {}

    bool rallyInProgress() const;
    // The second session flag: set with the rally at installation, cleared on every drop.
    bool sessionOpen() const;
    int currentStage() const;
    bool runPending() const;
    bool btbStart() const;

    const QString& pagePrefix() const;
    void setPagePrefix(const QString& prefix);
    // The table of carried-over car values, from the built-in offset list (LoadDamageOffsets).
    void loadDamageOffsets();

private:
    RallyState& m_state;
};

} // namespace pb
