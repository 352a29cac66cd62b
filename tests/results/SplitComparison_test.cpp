/*
 * Tests the text that compares a current split with a stored best, and ShowSplitVsBest.
 * ShowSplitVsBest reads that best from the ideal column of the run's configuration row and hands
 * it to a best-gap display. The fake display records every comparison it shows, so each false
 * return must leave its list as it was.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "fakes/FakeBestGapDisplay.h"
#include "results/SplitComparison.h"
#include "results/support/RecordsFixture.h"

using namespace pb;
using namespace pb::testing;

namespace {

TEST(SplitComparisonText, SignAndGapAgainstTheStoredBest)
{
    struct Case
    {
        const char* best;
        const char* current;
        std::optional<QString> text;
    };
    // The text is the best, a bar, then current minus best with a sign, written '+-' when they are
    // equal. 99:99.99 counts as 6039.99 seconds, so 0.01 minus it gives -6039.98, written
    // -100:39.98. A current of --:--.-- counts as zero.
    const Case cases[] = {
        {"01:06.00", "01:05.20", QStringLiteral("01:06.00|-00:00.80")},
        {"01:06.00", "01:06.50", QStringLiteral("01:06.00|+00:00.50")},
        {"01:06.00", "01:06.00", QStringLiteral("01:06.00|+-00:00.00")},
        {"99:99.99", "00:00.01", QStringLiteral("99:99.99|-100:39.98")},
        {"01:06.00", "--:--.--", QStringLiteral("01:06.00|-01:06.00")},
        // A best that holds no time is no best.
        {"--:--.--", "01:05.20", std::nullopt},
        {"", "01:05.20", std::nullopt},
        {"00:00.00", "01:05.20", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.best) + " against " + c.current);
        EXPECT_EQ(splitComparisonText(QString::fromLatin1(c.best), QString::fromLatin1(c.current)), c.text);
    }
}

using SplitComparisonTest = RecordsFixture;

TEST_F(SplitComparisonTest, ComparesWithTheIdealColumnOfTheRunsConfiguration)
{
    // A run stopped after split 1 stores MSplit1 as 01:06.00. The empty run below shares its
    // configuration and stage, so it finds that row.
    ASSERT_TRUE(save(runOf("01:06.00", {}, {}, 40)));
    const RunRecord run = runOf({}, {}, {}, 0);
    testkit::FakeBestGapDisplay display;
    EXPECT_TRUE(ShowSplitVsBest(db(), run, QStringLiteral("01:05.20"), QStringLiteral("MSplit1"), display));
    ASSERT_EQ(display.shown().size(), 1u);
    EXPECT_EQ(display.shown()[0].comparison, "01:06.00|-00:00.80");
    EXPECT_EQ(display.shown()[0].current, "01:05.20");

    // MSplit2 and MTime hold empty texts (the run stopped before split 2): nothing to compare with.
    EXPECT_FALSE(ShowSplitVsBest(db(), run, QStringLiteral("02:00.00"), QStringLiteral("MSplit2"), display));
    EXPECT_FALSE(ShowSplitVsBest(db(), run, QStringLiteral("03:00.00"), QStringLiteral("MTime"), display));
    // Only the three ideal columns may be asked for.
    for (const char* column : {"RTime", "MSplit1 FROM vide --", "msplit1", ""}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(
            ShowSplitVsBest(db(), run, QStringLiteral("01:05.20"), QString::fromLatin1(column), display));
    }
    // Another configuration, another stage: no row, no table.
    RunRecord other = run;
    other.RunTyre = 4;
    EXPECT_FALSE(
        ShowSplitVsBest(db(), other, QStringLiteral("01:05.20"), QStringLiteral("MSplit1"), display));
    other = run;
    other.RunStageKey = QStringLiteral("4_1");
    EXPECT_FALSE(
        ShowSplitVsBest(db(), other, QStringLiteral("01:05.20"), QStringLiteral("MSplit1"), display));
    // Without the file nothing is opened (and nothing made).
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_FALSE(ShowSplitVsBest(db(), run, QStringLiteral("01:05.20"), QStringLiteral("MSplit1"), display));
    EXPECT_FALSE(QFile::exists(path()));
    // Only the first call reached the display, and every false return showed nothing.
    EXPECT_EQ(display.shown().size(), 1u);
}

} // namespace
