#include <gtest/gtest.h>

#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeWaiter.h"
#include "prep/GameIniFiles.h"
#include "prep/PackConfig.h"
#include "prep/support/GameFolder.h"

using namespace pb;

namespace {

const QByteArray kGameIni =
    "[Settings]\r\nXRes=1024\r\nYRes=768\r\nParticleQuality=medium\r\nRenderQuality=high\r\n"
    "Fullscreen= true\r\n";

const QByteArray kCameras =
    "[Cam_backseat]\r\nFOV=70\r\n[Cam_bonnet]\r\nFOV=75\r\n[Cam_bonnet2]\r\nFOV=76\r\n"
    "[Cam_external]\r\nFOV=80\r\n[Cam_internal]\r\nFOV=65\r\n";

struct IniRig
{
    IniRig()
    {
        game.write("RichardBurnsRally.ini", kGameIni);
        game.write("Cars/Alder/cameras.ini", kCameras);
    }

    void store(const char* section, const char* key, const char* value)
    {
        settings.set("Pitboard2010", section, key, value);
    }

    IniWriteServices writes()
    {
        return {.waiter = waiter, .prompter = prompter, .beep = [this] { ++beeps; }};
    }

    ScratchGame game;
    testkit::FakeSettingsStore settings;
    testkit::FakeWaiter waiter;
    testkit::FakePrompter prompter;
    int beeps = 0;
};

} // namespace

TEST(GameIniFiles, RetriedWriteGivesUpWithThreeBeepsAndRefusalsAreTriedOnce)
{
    IniRig rig;
    EXPECT_TRUE(
        WriteIniKeyRetry(rig.game.file("RichardBurnsRally.ini"), "Settings", "XRes", "800", rig.writes()));
    EXPECT_TRUE(rig.game.read("RichardBurnsRally.ini").contains("XRes=800\r\n"));
    EXPECT_EQ(rig.beeps, 0);

    // The INI writer never creates a file: every try fails, then three beeps 100 ms apart.
    EXPECT_FALSE(WriteIniKeyRetry(rig.game.file("Missing.ini"), "Settings", "XRes", "800", rig.writes()));
    EXPECT_EQ(rig.beeps, 3);
    EXPECT_EQ(rig.waiter.sleeps(), (std::vector<std::int64_t>{100, 100}));
    EXPECT_GE(rig.waiter.eventRuns(), 11);

    // A value the writer refuses outright is not tried again and not beeped over.
    EXPECT_FALSE(WriteIniKeyRetry(rig.game.file("RichardBurnsRally.ini"), "Settings", "XRes", "8\r\n00",
                                  rig.writes()));
    EXPECT_EQ(rig.beeps, 3);
    EXPECT_TRUE(rig.prompter.prompts().empty());
}

// The graphics and cameras come from the driver's dialogs (or the settings store): a value the INI
// writer refuses for its length is told once, not retried and not written.
TEST(GameIniFiles, AValueTooLongToWriteIsToldAndLeavesTheFile)
{
    struct Case
    {
        const char* name;
        int length;
        bool camera; // the value is a camera's field of view, else the width of the graphics
    };
    const Case cases[] = {
        {"graphics of 255", 255, false},
        {"graphics of 256", 256, false},
        {"camera of 255", 255, true},
        {"camera of 256", 256, true},
    };
    PackCarSlot car{"Alder R4 WRC", "Alder", "\\Alder\\cameras.ini", {}, {}, {}, {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniRig rig;
        const QString value(c.length, '1');
        const char* file = c.camera ? "Cars/Alder/cameras.ini" : "RichardBurnsRally.ini";
        const QByteArray before = rig.game.read(file);
        if (c.camera) {
            rig.store("Bob FOV_NEW", "Alder R4 WRC (WRC2008) Cam_bonnet", qPrintable(value));
            (void)ApplyCameraFov(rig.game.path(), rig.settings, "Bob", &car, "WRC2008", rig.writes());
        } else {
            rig.store("Bob INI", "XRes", qPrintable(value));
            (void)ApplyGraphicsSettings(rig.game.path(), rig.settings, {"Bob", 1, 0, 0, false, false},
                                        rig.writes());
        }
        const bool written = c.length <= 255;
        EXPECT_EQ(rig.game.read(file).contains(value.toLatin1()), written);
        if (written) {
            EXPECT_TRUE(rig.prompter.prompts().empty());
        } else {
            EXPECT_EQ(rig.game.read(file), before);
            ASSERT_EQ(rig.prompter.prompts().size(), 1u);
            EXPECT_EQ(rig.prompter.prompts()[0].text,
                      "Can't write more than 255 characters for key or value.");
            EXPECT_EQ(rig.prompter.prompts()[0].buttons, PromptButtons::Ok);
            EXPECT_EQ(rig.prompter.prompts()[0].icon, PromptIcon::None);
        }
        EXPECT_EQ(rig.beeps, 0);
    }
}

TEST(GameIniFiles, GraphicsSetFollowsNightAndBtbRules)
{
    struct Case
    {
        const char* name;
        GraphicsChoice choice;
        const char* xres; // XRes in the file afterwards
    };
    const Case cases[] = {
        {"not managed", {"Bob", 0, 1, 1, true, true}, "1024"},
        {"day", {"Bob", 1, 1, 1, false, false}, "1280"},
        {"night with the night set", {"Bob", 1, 1, 0, true, false}, "640"},
        {"night without it", {"Bob", 1, 0, 0, true, false}, "1280"},
        {"BTB stage with the BTB set", {"Bob", 1, 0, 1, false, true}, "640"},
        {"BTB stage without it", {"Bob", 1, 1, 0, false, true}, "1280"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniRig rig;
        rig.store("Bob INI", "XRes", "1280");
        rig.store("Bob INI", "XRes2", "640");
        rig.store("Bob INI", "RenderQuality2", "");
        const GraphicsSet read = ApplyGraphicsSettings(rig.game.path(), rig.settings, c.choice, rig.writes());
        const QByteArray file = rig.game.read("RichardBurnsRally.ini");
        EXPECT_TRUE(file.contains("XRes=" + QByteArray(c.xres) + "\r\n")) << file.toStdString();
        // Keys not stored take the file's value, an empty stored value writes nothing.
        EXPECT_TRUE(file.contains("YRes=768\r\nParticleQuality=medium\r\nRenderQuality=high\r\n"));
        const GraphicsSet expected =
            c.choice.ManageGameIni ? GraphicsSet{"1024", "768", "medium", "high"} : GraphicsSet{};
        EXPECT_EQ(read, expected);
    }
}

TEST(GameIniFiles, CameraValuesGoInWhereTheyDifferAndStayBelowCars)
{
    IniRig rig;
    PackCarSlot car{"Alder R4 WRC   ", "Alder", "\\Alder\\cameras.ini", {}, {}, {}, {}};
    // No stored value: the file stays as it was, its values come back.
    CameraFov read = ApplyCameraFov(rig.game.path(), rig.settings, "Bob", &car, "WRC2008", rig.writes());
    EXPECT_EQ(read, (CameraFov{"70", "75", "76", "80", "65"}));
    EXPECT_EQ(rig.game.read("Cars/Alder/cameras.ini"), kCameras);

    rig.store("Bob FOV_NEW", "Alder R4 WRC (WRC2008) Cam_bonnet2", "90");
    rig.store("Bob FOV_NEW", "Alder R4 WRC (WRC2008) Cam_external", "80");
    read = ApplyCameraFov(rig.game.path(), rig.settings, "Bob", &car, "WRC2008", rig.writes());
    EXPECT_EQ(read.bonnet2, "76");
    EXPECT_EQ(rig.game.read("Cars/Alder/cameras.ini"), QByteArray(kCameras).replace("FOV=76", "FOV=90"));

    // A camera field written without its leading separator still names a file below Cars; one
    // that climbs out names none.
    EXPECT_EQ(cameraFilePath(rig.game.path(), "Alder\\cameras.ini"), rig.game.file("Cars/Alder/cameras.ini"));
    EXPECT_EQ(cameraFilePath(rig.game.path(), "\\..\\RichardBurnsRally.ini"), QString());
    EXPECT_EQ(cameraFilePath(rig.game.path(), "\\\\server\\x.ini"), QString());
    car.CameraFile = "\\..\\Cars\\Alder\\cameras.ini";
    EXPECT_EQ(ApplyCameraFov(rig.game.path(), rig.settings, "Bob", &car, "WRC2008", rig.writes()),
              CameraFov{});
    EXPECT_EQ(rig.game.read("Cars/Alder/cameras.ini"), QByteArray(kCameras).replace("FOV=76", "FOV=90"));
}

TEST(GameIniFiles, FileStabilityWaitPausesBetweenLooksAndIsBounded)
{
    IniRig rig;
    // Present and unchanging: the second look ends the wait.
    rig.game.write("physics.rbz", "physics");
    EXPECT_TRUE(WaitFileStable(rig.game.file("physics.rbz"), rig.waiter));
    EXPECT_EQ(rig.waiter.sleeps(), (std::vector<std::int64_t>{25}));

    // Appearing late and still growing: the wait follows it.
    testkit::FakeWaiter waiter;
    const std::int64_t start = waiter.nowMs();
    waiter.at(start + 1000, [&] { rig.game.write("late.rbz", "a"); });
    waiter.at(start + 1010, [&] { rig.game.write("late.rbz", "ab"); });
    EXPECT_TRUE(WaitFileStable(rig.game.file("late.rbz"), waiter));
    EXPECT_EQ(waiter.nowMs() - start, 1050);

    // Never there: false after ten seconds.
    testkit::FakeWaiter never;
    const std::int64_t before = never.nowMs();
    EXPECT_FALSE(WaitFileStable(rig.game.file("never.rbz"), never));
    EXPECT_EQ(never.nowMs() - before, 10000);
}
