/*
 * Checks that SessionRecord::ClearStageResults wipes each stage's results while keeping its
 * itinerary fields, then InstalledRally's stage count rules and surfaceName's number-to-name
 * mapping.
 */
#include "rally/RallyState.h"

#include <gtest/gtest.h>

#include "rally/Itinerary.h"

namespace pb {
namespace {

TEST(RallyStateTest, ClearingTheResultsKeepsTheItineraryAndDropsTheOldCarsAndParks)
{
    SessionRecord session;
    for (int n = 1; n <= MaxStages; ++n) {
        const auto i = static_cast<std::size_t>(n);
        session.Country[i] = 2;
        session.Pack[i] = "Legends";
        session.StartTime[i] = "01/05/2024 12:00";
        session.Status[i] = StageStatusRepaired;
        session.Time[i] = session.Split1[i] = session.Split2[i] = "01:00.00";
        session.CarName[i] = "Car";
        session.PackMod[i] = "Mod - Pack";
        session.CarId[i] = 77;
        session.Assistance[i] = true;
    }
    // Every slot from 1 to MaxStages is filled first, so any field the clear misses shows up at
    // its own stage in SCOPED_TRACE.
    session.ClearStageResults();
    for (int n = 1; n <= MaxStages; ++n) {
        SCOPED_TRACE(n);
        const auto i = static_cast<std::size_t>(n);
        EXPECT_EQ(session.Status[i], StageStatusFinished);
        EXPECT_TRUE(session.Time[i].isEmpty() && session.Split1[i].isEmpty() && session.Split2[i].isEmpty());
        EXPECT_TRUE(session.CarName[i].isEmpty() && session.PackMod[i].isEmpty());
        EXPECT_EQ(session.CarId[i], 0) << "a public session never reports an earlier rally's car";
        EXPECT_FALSE(session.Assistance[i]);
        EXPECT_EQ(session.Country[i], 2);
        EXPECT_EQ(session.Pack[i], "Legends");
    }

    InstalledRally rally;
    // setStageCount refuses 0, negatives and 16 and leaves StageCount at 0; 15 is accepted, after
    // which inItinerary holds for 15 but not for 0 or 16.
    for (const int bad : {0, -1, 16}) {
        EXPECT_FALSE(rally.setStageCount(bad).ok()) << bad;
    }
    EXPECT_EQ(rally.StageCount, 0);
    ASSERT_TRUE(rally.setStageCount(15).ok());
    EXPECT_TRUE(rally.inItinerary(15));
    EXPECT_FALSE(rally.inItinerary(16));
    EXPECT_FALSE(rally.inItinerary(0));
}

TEST(RallyStateTest, SurfaceNamesFollowTheSurfaceNumbers)
{
    EXPECT_EQ(surfaceName(0), "Tarmac");
    EXPECT_EQ(surfaceName(5), "Monte-Carlo");
    // A number past the known surfaces gives an empty name rather than failing.
    EXPECT_EQ(surfaceName(6), "");
}

} // namespace
} // namespace pb
