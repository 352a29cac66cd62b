/*
 * Keeps one flag per reason; start controls hear only when the fence as a whole flips, and
 * lowerAll leaves Entry raised.
 */
#include "rally/StartFence.h"

#include "rally/RallyWindow.h"

namespace pb {

void StartFence::lowerAll()
{
    lower(Reason::StageChange);
    lower(Reason::SessionEnd);
}

void StartFence::set(Reason reason, bool up)
{
    const bool before = isUp();
    m_up[index(reason)] = up;
    if (isUp() != before) {
        m_controls.holdStarts(isUp());
    }
}

} // namespace pb
