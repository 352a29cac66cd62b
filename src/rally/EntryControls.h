#pragma once

#include "rally/SessionLists.h"

namespace pb {

// What entering and leaving a rally or session use of the main window besides the rally panes:
// the two roads' entry buttons (cmdChampionship, cmdPublic), their GO buttons (cmdGo, cmdGoP) and
// leave buttons (cmdCloseSession, cmdClosePublic), the picture pane, the preparation's progress
// bar and the list windows. The main window's adapter implements it.
class EntryControls
{
public:
    virtual ~EntryControls() = default;

    // Whether the road's GO button is enabled (no start or run is under way).
    virtual bool goEnabled(EventKind road) const = 0;
    virtual void setEntryEnabled(EventKind road, bool enabled) = 0;
    virtual void showLeaveButton(EventKind road) = 0;
    virtual void beep() = 0;
    // Hides the picture pane (PicImage).
    virtual void hidePicture() = 0;
    // Whether the game folder is being prepared (the progress bar shows).
    virtual bool preparing() const = 0;
    // The new-version notice, shown without waiting for it.
    virtual void showUpdateNotice() = 0;
    // Shows the road's list window modally and returns once it has closed (at once when its
    // first load closed it).
    virtual void showEventList(EventKind road) = 0;
};

} // namespace pb
