#pragma once

namespace pb {

// What the choice side of the main window asks of the results side: the personal records panel
// and the run's times list. The choice panel calls it, so it lives here; the records subsystem's
// side is adapted to it above, and the main window hands it over.
class RecordsPanelService
{
public:
    virtual ~RecordsPanelService() = default;

    // Refreshes the personal records panel for the current choice of the choice panel. Does
    // nothing while the records manager is switched off; never fails in a way the caller sees, so
    // it may follow any change of the choice.
    virtual void ShowChronoRecords() = 0;

    // Gives the times list the input focus (after a tyre pick, so the wheel does not keep
    // scrolling the tyre list).
    virtual void focusTimesList() = 0;
};

} // namespace pb
