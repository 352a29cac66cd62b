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
    (reason == Reason::StageChange ? m_stageChange : m_sessionEnd) = up;
    if (isUp() != before) {
        m_controls.holdStarts(isUp());
    }
}

} // namespace pb
