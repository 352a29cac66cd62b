/*
 * Resets a session record's stage results, and sets an itinerary length only within 1 to 15.
 */
#include "rally/RallyState.h"

namespace pb {

void SessionRecord::ClearStageResults()
{
    // Stage slots 1 to 15 are reset and index 0 is left alone; each status goes back to finished
    // rather than to a separate empty value.
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const auto i = static_cast<std::size_t>(stage);
        CarName[i].clear();
        PackMod[i].clear();
        Split1[i].clear();
        Split2[i].clear();
        Time[i].clear();
        Status[i] = StageStatusFinished;
        CarId[i] = 0;
        Assistance[i] = false;
        StageTyre[i] = 0;
    }
}

Status InstalledRally::setStageCount(int count)
{
    if (count < 1 || count > MaxStages) {
        return Status::failure(
            QStringLiteral("A rally has 1 to %1 stages, not %2.").arg(MaxStages).arg(count));
    }
    StageCount = count;
    return Status::success();
}

} // namespace pb
