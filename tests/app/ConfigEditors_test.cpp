/*
 * Tests the camera field-of-view editor (FieldOfViewModel) and the graphics editor for the game's
 * ini file (GameIniModel). Both run against a FakeSettingsStore and a FakePrompter, on files
 * written into a temporary game folder. Each fixture writes its game file in its constructor, and
 * open() builds a fresh model that reads it. Tests drive the model through leave, leaveResolution,
 * restoreDefault or copyFirstSet, then check what save() puts into the profile's sections. A
 * refused entry is seen as one prompt; an accepted one as the returned text and the pending value.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/FieldOfViewModel.h"
#include "app/GameIniModel.h"
#include "app/ProfileSettings.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"

namespace pb {
namespace {

using testkit::FakePrompter;
using testkit::FakeSettingsStore;

// Creates the parent folders first, because the camera file lives two levels below the game
// folder. ASSERT_TRUE in a void helper returns only from the helper. The file is closed when QFile
// leaves scope, so a model opened afterwards reads the full content.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns nullopt for an absent key, which the tests use to show another profile's section was
// never written.
std::optional<std::string> stored(FakeSettingsStore& store, const char* section, const QString& key)
{
    return store.get(kSettingsApplication, section, key.toStdString());
}

// A game folder with one car's camera file: backseat 1.1, bonnet 1.2, the others 1.3 to 1.5.
struct CameraFixture : ::testing::Test
{
    // Camera indices follow the file: 0 backseat (1.1), 1 bonnet (1.2), 2 bonnet2 (1.3), 3
    // external (1.4), 4 internal (1.5), as the expectations below bear out.
    CameraFixture()
    {
        writeFile(
            game.filePath(QStringLiteral("Cars/Lancer/cameras.ini")),
            "[Cam_backseat]\r\nFOV=1.100000\r\n[Cam_bonnet]\r\nFOV=1.200000\r\n[Cam_bonnet2]\r\nFOV=1.3\r\n"
            "[Cam_external]\r\nFOV=1.4\r\n[Cam_internal]\r\nFOV=1.5\r\n");
    }

    // The camera path is backslash-separated and relative to the Cars folder, the form
    // fovCameraFile takes.
    FieldOfViewModel open(const QString& profile = QStringLiteral("Ann"))
    {
        return FieldOfViewModel(store, prompter, profile, label,
                                fovCameraFile(game.path(), QStringLiteral("\\Lancer\\cameras.ini")));
    }

    QTemporaryDir game;
    FakeSettingsStore store;
    FakePrompter prompter;
    // fovCarLabel trims the car name and adds the pack in parentheses, giving "Lancer Evo (WRC
    // Pack)"; saved keys are this label plus the camera section name.
    QString label = fovCarLabel(QStringLiteral(" Lancer Evo "), QStringLiteral("WRC Pack"));
};

// The first save writes exactly two keys for the edited camera only. FOV_NEW gets the new value,
// FOV_COPY gets the value the file held, and nothing is written under another profile.
TEST_F(CameraFixture, FirstSaveStoresTheChoiceWithTheFilesValueForThatCameraOnly)
{
    EXPECT_EQ(label, "Lancer Evo (WRC Pack)");
    FieldOfViewModel fov = open();
    EXPECT_EQ(fov.camera(1).loaded, "1.200000");
    // An accepted entry comes back padded to six decimals: "1.3" becomes "1.300000".
    EXPECT_EQ(fov.leave(1, QStringLiteral("1.3")), "1.300000");
    ASSERT_TRUE(fov.save().ok());
    EXPECT_EQ(stored(store, "Ann FOV_NEW", label + " Cam_bonnet"), "1.300000");
    EXPECT_EQ(stored(store, "Ann FOV_COPY", label + " Cam_bonnet"), "1.200000");
    EXPECT_EQ(store.writes().size(), 2u);
    EXPECT_FALSE(stored(store, "Bob FOV_NEW", label + " Cam_bonnet").has_value());
}

// The file now holds the chosen value, yet stock stays at 1.200000, the only place that value
// still exists being the FOV_COPY key. restoreDefault returns that stock value, and saving puts it
// back into FOV_NEW.
TEST_F(CameraFixture, StockValueSurvivesTheCameraFileBeingOverwritten)
{
    FieldOfViewModel first = open();
    ASSERT_TRUE(first.leave(1, QStringLiteral("1.3")).has_value());
    ASSERT_TRUE(first.save().ok());
    // The game preparation has since written the choice into the camera file.
    writeFile(game.filePath(QStringLiteral("Cars/Lancer/cameras.ini")), "[Cam_bonnet]\r\nFOV=1.300000\r\n");

    FieldOfViewModel again = open();
    EXPECT_EQ(again.camera(1).stock, "1.200000");
    EXPECT_EQ(again.camera(1).loaded, "1.300000");
    EXPECT_EQ(again.restoreDefault(1), "1.200000");
    ASSERT_TRUE(again.save().ok());
    EXPECT_EQ(stored(store, "Ann FOV_NEW", label + " Cam_bonnet"), "1.200000");
}

TEST_F(CameraFixture, EntriesAreCheckedPaddedAndPendingOnlyWhenTheyDifferFromTheLoadedValue)
{
    struct Case
    {
        const char* typed;
        std::optional<const char*> shown; // nothing: refused, the focus stays
        const char* pending;
    };
    // From the cases: values from 1.1 up to 1.599999 pass, while 1.6, 2.0 and 0.9 are refused. So
    // are a value without a decimal point, a comma decimal and blanks only. An empty entry is
    // accepted and leaves nothing pending.
    const Case cases[] = {
        {"1.6", std::nullopt, ""},
        {"2.0", std::nullopt, ""},
        {"0.9", std::nullopt, ""},
        {"1", std::nullopt, ""},
        {"1,2", std::nullopt, ""},
        {"   ", std::nullopt, ""},
        {"1.5", "1.500000", "1.500000"},
        {"1.55", "1.550000", "1.550000"},
        {"1.599999", "1.599999", "1.599999"},
        {"1.12345", "1.123450", "1.123450"},
        {" 1.3 ", "1.300000", "1.300000"}, // padded without its blanks
        {"1.1", "1.1", ""},                // the loaded value again
        {"", "", ""},
    };
    // A fresh model and cleared prompter per case, so prompt counts and pending values belong to
    // that case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        FieldOfViewModel fov = open();
        // Camera 0 loaded "1.100000". Typing "1.1" is equal in value, so it is shown as typed,
        // unpadded, and nothing becomes pending.
        const auto shown = fov.leave(0, QString::fromLatin1(c.typed));
        if (c.shown) {
            EXPECT_EQ(shown, QString::fromLatin1(*c.shown));
            EXPECT_TRUE(prompter.prompts().empty());
        } else {
            EXPECT_EQ(shown, std::nullopt);
            ASSERT_EQ(prompter.prompts().size(), 1u);
            // Each refusal shows exactly one prompt with kInvalidFovText and returns nullopt.
            EXPECT_EQ(prompter.prompts()[0].text, kInvalidFovText);
        }
        EXPECT_EQ(fov.camera(0).pending, c.pending);
    }
}

// A pending value is dropped when the entry returns to the loaded value, whether typed in another
// spelling, restored from an equal stock value or emptied. The following save then writes nothing
// at all.
TEST_F(CameraFixture, TypingOrRestoringTheLoadedValueClearsAnEarlierPendingValue)
{
    FieldOfViewModel fov = open();
    ASSERT_TRUE(fov.leave(0, QStringLiteral("1.4")).has_value());
    ASSERT_TRUE(fov.leave(0, QStringLiteral("1.100000")).has_value());
    EXPECT_EQ(fov.camera(0).pending, "");
    // Camera 2's stock value equals its loaded 1.3, so restoring it cancels the pending 1.45.
    ASSERT_TRUE(fov.leave(2, QStringLiteral("1.45")).has_value());
    EXPECT_EQ(fov.restoreDefault(2), "1.3"); // the stock value equals the loaded one
    EXPECT_EQ(fov.camera(2).pending, "");
    ASSERT_TRUE(fov.leave(3, QStringLiteral("1.2")).has_value());
    ASSERT_TRUE(fov.leave(3, QString()).has_value()); // emptied: nothing for that camera
    ASSERT_TRUE(fov.save().ok());
    EXPECT_TRUE(store.writes().empty());
}

// fovCameraFile refuses any path whose ".." steps leave the Cars folder, and refuses an empty
// path. A bare file name resolves inside Cars itself.
TEST_F(CameraFixture, CameraFileStaysInsideTheCarsFolder)
{
    EXPECT_TRUE(fovCameraFile(game.path(), QStringLiteral("\\Lancer\\cameras.ini")).has_value());
    // One step up from Cars reaches the game folder, which is already outside and therefore
    // refused.
    EXPECT_FALSE(fovCameraFile(game.path(), QStringLiteral("\\..\\RichardBurnsRally.ini")).has_value());
    EXPECT_FALSE(fovCameraFile(game.path(), QStringLiteral("\\Lancer\\..\\..\\x.ini")).has_value());
    EXPECT_TRUE(fovCameraFile(game.path(), QStringLiteral("cameras.ini")).has_value()); // Cars\cameras.ini
    EXPECT_FALSE(fovCameraFile(game.path(), QString()).has_value());

    // Without a camera file the boxes start empty and the default button empties them.
    FieldOfViewModel fov(store, prompter, QStringLiteral("Ann"), label, std::nullopt);
    // With no camera file, camera 4 (the last index) starts empty and its default is empty too.
    EXPECT_EQ(fov.camera(4).loaded, "");
    EXPECT_EQ(fov.restoreDefault(4), "");
}

// A game folder whose RichardBurnsRally.ini proposes 1280 x 1024, medium particles, high rendering.
struct GameIniFixture : ::testing::Test
{
    // ManageGameIni is on, so both value sets are active when the model opens.
    GameIniFixture()
    {
        writeFile(game.filePath(QStringLiteral("RichardBurnsRally.ini")),
                  "[Settings]\r\nXRes=1280\r\nYRes=1024\r\nParticleQuality=medium\r\nRenderQuality=high\r\n");
        settings.ProfileName = QStringLiteral("Ann");
        settings.GamePath = game.path();
        settings.ManageGameIni = 1;
    }

    // The model keeps working on this settings object: setManageGameIni and the constructor change
    // its flags, as the last test checks.
    GameIniModel open() { return GameIniModel(store, prompter, settings, QStringLiteral("M45 text")); }

    QTemporaryDir game;
    FakeSettingsStore store;
    FakePrompter prompter;
    ProfileSettings settings;
};

// XRes and XRes2 both load 1280 from the file, and RenderQuality2 loads "high". Only the changed
// XRes is written, under "<profile> INI".
TEST_F(GameIniFixture, BothSetsProposeTheGameFilesValuesAndSaveWritesOnlyWhatChanged)
{
    GameIniModel ini = open();
    EXPECT_EQ(ini.value(GraphicsValue::XRes).loaded, "1280");
    EXPECT_EQ(ini.value(GraphicsValue::XRes2).loaded, "1280");
    EXPECT_EQ(ini.value(GraphicsValue::RenderQuality2).loaded, "high");
    EXPECT_TRUE(ini.leaveResolution(GraphicsValue::XRes, QStringLiteral("1024")));
    ASSERT_TRUE(ini.save().ok());
    ASSERT_EQ(store.writes().size(), 1u);
    EXPECT_EQ(store.writes()[0].section, "Ann INI");
    EXPECT_EQ(store.writes()[0].key, "XRes");
    EXPECT_EQ(store.writes()[0].value, "1024");
}

// Resolutions accept digits with a dot ("1024.5") but refuse "1024x768", "." and "..". Blanks are
// trimmed (" 800 " becomes "800"). A later empty entry or a return to the loaded 1280 clears the
// pending value.
TEST_F(GameIniFixture, ResolutionsNeedDigitsAndEmptyingOrRetypingClearsThePendingValue)
{
    struct Case
    {
        std::vector<const char*> typed; // in turn, into XRes
        bool lastAccepted;
        const char* pending;
    };
    const std::vector<Case> cases = {
        {{"1024x768"}, false, ""},   {{"1024.5"}, true, "1024.5"}, {{"."}, false, ""},
        {{".."}, false, ""},         {{" 800 "}, true, "800"},     {{"800", ""}, true, ""},
        {{"800", "1280"}, true, ""},
    };
    for (const Case& c : cases) {
        // The last typed text labels the trace, since it decides the expected outcome.
        SCOPED_TRACE(c.typed.back());
        prompter.clear();
        GameIniModel ini = open();
        bool accepted = false;
        for (const char* text : c.typed) {
            // Only the last call's result is kept; earlier entries in a case exist only to set up
            // pending state.
            accepted = ini.leaveResolution(GraphicsValue::XRes, QString::fromLatin1(text));
        }
        EXPECT_EQ(accepted, c.lastAccepted);
        EXPECT_EQ(prompter.prompts().size(), c.lastAccepted ? 0u : 1u);
        EXPECT_EQ(ini.value(GraphicsValue::XRes).pending, c.pending);
    }
}

// Defaults and copies become pending even when equal to what was loaded: XRes2=1280 is written
// although 1280 was already loaded. The empty third copied entry gives no write, and the order of
// writes is pinned.
TEST_F(GameIniFixture, CopyAndDefaultsArePendingWhateverWasLoaded)
{
    GameIniModel ini = open();
    EXPECT_EQ(ini.restoreDefault(GraphicsValue::YRes), "480");
    EXPECT_EQ(ini.restoreDefault(GraphicsValue::ParticleQuality), "low");
    ini.copyFirstSet({QStringLiteral("1280"), QStringLiteral("480"), QString(), QStringLiteral("high")});
    ASSERT_TRUE(ini.save().ok());
    std::vector<std::string> keys;
    for (const auto& w : store.writes()) {
        keys.push_back(w.key + "=" + w.value);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"ParticleQuality=low", "YRes=480", "RenderQuality2=high",
                                              "XRes2=1280", "YRes2=480"}));
}

// Turning management off clears ManageGameIni, NightIni and BtbIni together. A save afterwards
// stores nothing, even with XRes pending.
TEST_F(GameIniFixture, UnmanagedGameFileTurnsTheSecondSetOffAndStoresNothing)
{
    settings.NightIni = 1;
    settings.BtbIni = 1;
    GameIniModel ini = open();
    ini.setManageGameIni(false);
    EXPECT_EQ(settings.ManageGameIni, 0);
    EXPECT_EQ(settings.NightIni, 0);
    EXPECT_EQ(settings.BtbIni, 0);
    EXPECT_TRUE(ini.leaveResolution(GraphicsValue::XRes, QStringLiteral("800")));
    ASSERT_TRUE(ini.save().ok());
    EXPECT_TRUE(store.writes().empty());

    // Opened while unmanaged, the night and BTB flags go off at once; ticking one afterwards holds.
    settings.NightIni = 1;
    GameIniModel reopened = open();
    // Opening the model while unmanaged clears NightIni in the constructor; a later
    // setBtbIni(true) is kept.
    EXPECT_EQ(settings.NightIni, 0);
    reopened.setBtbIni(true);
    EXPECT_EQ(settings.BtbIni, 1);
}

} // namespace
} // namespace pb
