/*
 * Tests for how SettingsDialogModel edits a draft copy of ProfileSettings and saves it. Leaving
 * the driver-number or manual-ratio box parses the typed text, decides what the box then shows and
 * whether focus stays, and stores a number in the draft. Picking a ratio can clear the manual
 * value. save() copies the draft into a target profile and writes it to a settings store. The
 * settings_lists functions build the dialog's choice lists from the game's language folder and
 * from fixed ranges.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/ProfileSettings.h"
#include "app/SettingsDialogModel.h"
#include "fakes/FakeSettingsStore.h"

namespace pb {
namespace {

using testkit::FakeSettingsStore;

// Login and profile name are both "Ann", so the "Ann Settings" section read after a save holds
// whichever name the model uses.
ProfileSettings profile()
{
    ProfileSettings s;
    s.LoginName = QStringLiteral("Ann");
    s.ProfileName = QStringLiteral("Ann");
    return s;
}

TEST(SettingsDialogModel, DriverNumberTakesOnlyAnUnsignedWholeNumber)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        bool keepFocus;
        std::int32_t stored;
    };
    // The table shows a comma read like a dot, with halves going to the even number: "12.5" stores
    // 12 and "13,5" stores 14. Signs, letters, an inner space or a value beyond int32 show "0",
    // keep focus and store 0. An empty box shows "0" but lets focus go.
    const Case cases[] = {
        {"", "0", false, 0},           {" 12 ", " 12 ", false, 12},
        {"12.5", "12.5", false, 12},   {"13,5", "13,5", false, 14},
        {"-5", "0", true, 0},          {"+5", "0", true, 0},
        {"abc", "0", true, 0},         {"1 2", "0", true, 0},
        {"99999999999", "0", true, 0}, {"2147483647", "2147483647", false, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SettingsDialogModel model(profile());
        // The 77 preset means every expected 0 proves the model overwrote the draft.
        model.draft().CompareDriverNumber = 77;
        const auto check = model.leaveDriverNumber(QString::fromLatin1(c.typed));
        EXPECT_EQ(check.text, c.shown);
        EXPECT_EQ(check.keepFocus, c.keepFocus);
        EXPECT_EQ(model.draft().CompareDriverNumber, c.stored);
    }
}

TEST(SettingsDialogModel, ManualRatioSelectsTheManualEntryOrFallsBackToZero)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        int ratioAfter;
        float manual;
    };
    // An accepted number selects ratio 4; a rejected one leaves the loaded ratio 3 and stores 0.
    // "1e39", past the float range, still selects 4 but stores 0. No case keeps focus.
    const Case cases[] = {
        {"1.6", "1.6", 4, 1.6f}, {" 2,5 ", " 2,5 ", 4, 2.5f}, {"", "0", 3, 0},
        {"-1", "0", 3, 0},       {"+1", "0", 3, 0},           {"x", "0", 3, 0},
        {"1e39", "0", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ProfileSettings s = profile();
        s.Ratio = 3;
        SettingsDialogModel model(s);
        // Preset to 9 so each expected value is known to have been written.
        model.draft().ManualRatio = 9;
        const auto check = model.leaveManualRatio(QString::fromLatin1(c.typed));
        EXPECT_EQ(check.text, c.shown);
        EXPECT_FALSE(check.keepFocus);
        EXPECT_EQ(model.draft().Ratio, c.ratioAfter);
        EXPECT_FLOAT_EQ(model.draft().ManualRatio, c.manual);
    }
}

TEST(SettingsDialogModel, RatioRuleClearsTheManualValueBelowTheManualEntries)
{
    ProfileSettings s = profile();
    s.Ratio = 5;
    s.ManualRatio = 1.25f;
    SettingsDialogModel model(s);
    // Ratio 5 enables the manual box; 3 is below the manual entries and zeroes the value.
    EXPECT_TRUE(model.manualRatioEnabled());
    EXPECT_FLOAT_EQ(model.draft().ManualRatio, 1.25f);
    model.pickRatio(3);
    EXPECT_FALSE(model.manualRatioEnabled());
    EXPECT_FLOAT_EQ(model.draft().ManualRatio, 0);
    model.draft().ManualRatio = 1.5f;
    model.pickRatio(5); // "Special" keeps the value
    EXPECT_FLOAT_EQ(model.draft().ManualRatio, 1.5f);
}

TEST(SettingsDialogModel, SaveUntouchedWritesBackWhatWasLoadedButAManualRatioBelowTheManualEntries)
{
    ProfileSettings s = profile();
    s.CloseMode = 2;   // not offered by the list
    s.PauseMode = 300; // likewise
    s.Language = QStringLiteral("DE");
    // Ratio 1 is below the manual entries, so the saved ManualRatio becomes 0 in both the target
    // and the store.
    s.Ratio = 1;
    s.ManualRatio = 1.7f;
    FakeSettingsStore store;
    const SettingsDialogModel model(s);
    ProfileSettings target = s;
    ASSERT_TRUE(model.save(target, store).ok());
    EXPECT_EQ(target.CloseMode, 2);
    EXPECT_EQ(target.PauseMode, 300);
    EXPECT_EQ(target.Language, "DE");
    EXPECT_FLOAT_EQ(target.ManualRatio, 0);
    EXPECT_EQ(store.get(kSettingsApplication, "Ann Settings", "CloseMode"), "2");
    EXPECT_EQ(store.get(kSettingsApplication, "Ann Settings", "ManualRatio"), "0");
}

TEST(SettingsDialogModel, OnlyTheValuesTheDialogChangedReachTheSettings)
{
    ProfileSettings s = profile();
    SettingsDialogModel model(s);
    model.draft().ViewChronoManager = 1;
    // Meanwhile another part of the program changed a value the dialog did not touch.
    s.PauseMode = 1750;
    FakeSettingsStore store;
    // Only ViewChronoManager differs in the draft, so PauseMode 1750, set on the target
    // afterwards, survives the save.
    ASSERT_TRUE(model.save(s, store).ok());
    EXPECT_EQ(s.ViewChronoManager, 1);
    EXPECT_EQ(s.PauseMode, 1750);
}

TEST(SettingsDialogModel, ListsOfferTheLanguageFilesAndTheFixedRanges)
{
    QTemporaryDir game;
    QDir(game.path()).mkpath(QStringLiteral("Eyoda7698/Lang"));
    // Extensions match in any case and names come back upper-cased and sorted. readme.txt and
    // it.lang.bak are left out.
    for (const char* name : {"En.Lang", "fr.LANG", "de.lang", "readme.txt", "it.lang.bak"}) {
        QFile file(game.filePath(QStringLiteral("Eyoda7698/Lang/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(settings_lists::languages(game.path()), (QStringList{"DE", "EN", "FR"}));
    // A game path without a language folder falls back to EN alone.
    EXPECT_EQ(settings_lists::languages(game.filePath(QStringLiteral("none"))), QStringList{"EN"});

    const QStringList gmt = settings_lists::gmtOffsets();
    // 25 offsets run from -12 to +12, with "0" at index 12 and a plus sign on positive offsets.
    ASSERT_EQ(gmt.size(), 25);
    EXPECT_EQ(gmt.front(), "-12");
    EXPECT_EQ(gmt[12], "0");
    EXPECT_EQ(gmt[13], "+1");
    EXPECT_EQ(settings_lists::pauses().size(), 8);
    EXPECT_EQ(settings_lists::pauses().back(), "2000");
    EXPECT_EQ(settings_lists::profileSlots().back(), "10");
    EXPECT_EQ(settings_lists::delays().front(), "2");
}

} // namespace
} // namespace pb
