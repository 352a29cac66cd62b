// The stage preparation on the stand-in generator's game folder with the real 7-Zip.
#include <gtest/gtest.h>

#include "core/Ini.h"
#include "prep/ChoicePositions.h"
#include "prep/GameExeNames.h"
#include "prep/support/PrepRig.h"

using namespace pb;

namespace {

// Pack list: 0 the game's own cars, 1 WRC2008, 2 GroupB, 3 S1600 (Historic is too old to list).
constexpr int kWrc = 1;
constexpr int kOwnCars = choice::PackOwnCars;
constexpr int kTarmac = choice::ModTarmac;
constexpr int kGravel = choice::ModGravel;
constexpr int kNormal = choice::ModNormal;
// Finland, Sikakama II: track folder NS\track-12 on map 12, name slot of 15 bytes at 0x3313E0.
constexpr int kFinland = 0;
constexpr int kSikakamaII = 6;

QByteArray wide(const QString& text, int bytes)
{
    return wideName(text, bytes);
}

} // namespace

TEST(StagePreparation, EmptyStoreInstallsAndTheSameChoiceMovesNothing)
{
    PrepRig rig;
    ASSERT_TRUE(rig.ok);
    rig.choose(kWrc, 0, kGravel, kFinland, kSikakamaII);
    ASSERT_TRUE(rig.prepare().ok()) << rig.prompter.prompts().size();
    EXPECT_FALSE(rig.brokenInstallationTold());
    EXPECT_EQ(rig.stored("package"), "WRC2008");
    EXPECT_EQ(rig.stored("mode"), "Gravel Mod");
    EXPECT_EQ(rig.stored("DataMod"), "w");
    EXPECT_EQ(rig.stored("special1"), "NS\\track-12");
    EXPECT_EQ(rig.stored("special2"), "12");
    // The pack and the mod pack are unpacked; the game's saved games wait in rbr_normal.
    EXPECT_TRUE(rig.exists("Cars/Alder_R4/car.ini"));
    EXPECT_TRUE(rig.exists("Eyoda7698/Mods/PW.ini"));
    EXPECT_TRUE(rig.exists("SavedGames/rbr_normal/Profile1.lsp"));
    EXPECT_FALSE(rig.exists("SavedGames/Profile1.lsp"));
    // The map entry, the pack's physics set, the names in the executable.
    EXPECT_TRUE(rig.read("Maps/Tracks.ini").contains("[Map12]\r\nTrackName= \"Maps\\NS\\track-12\"\r\n"))
        << rig.read("Maps/Tracks.ini")
               .mid(rig.read("Maps/Tracks.ini").indexOf("[Map12]"), 80)
               .toPercentEncoding()
               .toStdString();
    EXPECT_EQ(ReadIniString(rig.file("Maps/Tracks.ini"), "Map12", "TrackName"), "Maps\\NS\\track-12");
    EXPECT_TRUE(rig.read("physics.rbz").contains("physics of WRC2008_w"));
    const QByteArray exe = rig.read("RichardBurnsRally_SSE.exe");
    EXPECT_EQ(exe.mid(0x3313E0, 15), wide("Sika II", 15));
    EXPECT_EQ(exe.mid(0x330E50, 13), "Alder R4 WRC ");
    EXPECT_EQ(exe.mid(0x330F78, 25), wide("Alder R4 WRC ", 25));
    EXPECT_EQ(rig.c.ProgressBar1.value(), 100);
    EXPECT_TRUE(rig.c.ProgressBar1.isVisible());

    // Again with the same pack and mod: nothing of the set-up moves, the rest is prepared again.
    QFile::remove(rig.file("Cars/Alder_R4/car.ini"));
    QFile::remove(rig.file("Eyoda7698/Mods/PW.ini"));
    QFile::remove(rig.file("physics.rbz"));
    QFile(rig.file("SavedGames/Mine.lsp")).open(QIODevice::WriteOnly);
    rig.store.clearWrites();
    ASSERT_TRUE(rig.prepare().ok());
    EXPECT_FALSE(rig.exists("Cars/Alder_R4/car.ini"));
    EXPECT_FALSE(rig.exists("Eyoda7698/Mods/PW.ini"));
    EXPECT_TRUE(rig.exists("SavedGames/Mine.lsp"));
    EXPECT_TRUE(rig.exists("physics.rbz"));
    for (const auto& write : rig.store.writes()) {
        EXPECT_TRUE(write.key == "special1" || write.key == "special2") << write.key;
    }
}

TEST(StagePreparation, AnotherModUnpacksThePackAgainAndOwnCarsEmptyTheStore)
{
    PrepRig rig;
    ASSERT_TRUE(rig.ok);
    rig.choose(kWrc, 0, kGravel, kFinland, kSikakamaII);
    ASSERT_TRUE(rig.prepare().ok());
    const QByteArray ownExe = [&] {
        QFile original(QDir(generated::templateGame()).filePath("RichardBurnsRally_SSE.exe"));
        return original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
    }();

    QFile::remove(rig.file("Cars/Alder_R4/car.ini"));
    QFile(rig.file("SavedGames/Gravel.lsp")).open(QIODevice::WriteOnly);
    rig.c.cmbMod.setCurrentIndex(kTarmac);
    ASSERT_TRUE(rig.prepare().ok());
    EXPECT_TRUE(rig.exists("Cars/Alder_R4/car.ini"));
    EXPECT_EQ(rig.stored("package"), "WRC2008");
    EXPECT_EQ(rig.stored("mode"), "Tarmac Mod");
    EXPECT_EQ(rig.stored("DataMod"), "x");
    EXPECT_TRUE(rig.exists("SavedGames/WRC2008_Gravel/Gravel.lsp"));
    EXPECT_TRUE(rig.read("physics.rbz").contains("physics of WRC2008_x"));

    // The game's own cars, with the pack list in another language: the set-up goes, the store
    // empties, the physics come from the English-named set and the executable keeps its own names.
    rig.c.cmbPack.clear();
    for (const char* entry : {"Choisir le Pack", "WRC2008", "GroupB", "S1600"}) {
        rig.c.cmbPack.addItem(entry);
    }
    rig.c.cmbPack.setCurrentIndex(kOwnCars);
    rig.c.cmbMod.setCurrentIndex(kNormal);
    ASSERT_TRUE(rig.prepare().ok());
    EXPECT_EQ(rig.stored("package"), "");
    EXPECT_EQ(rig.stored("mode"), "");
    EXPECT_EQ(rig.stored("DataMod"), "");
    EXPECT_TRUE(rig.exists("SavedGames/WRC2008_Tarmac"));
    EXPECT_TRUE(rig.exists("SavedGames/Profile1.lsp"));
    EXPECT_TRUE(rig.read("physics.rbz").contains("physics of Choose Pack_z"));
    const QByteArray exe = rig.read("RichardBurnsRally_SSE.exe");
    EXPECT_EQ(exe.mid(0x330DCC, 0x331000 - 0x330DCC), ownExe.mid(0x330DCC, 0x331000 - 0x330DCC));
}

TEST(StagePreparation, PhysicsSetThatDoesNotAppearStopsTheStartAndKeepsTheOldFile)
{
    PrepRig rig;
    ASSERT_TRUE(rig.ok);
    rig.choose(kWrc, 0, kGravel, kFinland, kSikakamaII);
    // A pack the store holds already but the package has no physics set for.
    rig.c.cmbPack.addItem("Ghost");
    rig.c.cmbPack.setItemData(rig.c.cmbPack.count() - 1, 0);
    rig.c.cmbPack.setClickHandler({});
    rig.c.cmbPack.setCurrentIndex(rig.c.cmbPack.count() - 1);
    rig.store.set("SaveClass10", "settings", "package", "Ghost");
    rig.store.set("SaveClass10", "settings", "mode", "Gravel Mod");
    const QByteArray before = rig.read("physics.rbz");
    EXPECT_FALSE(rig.prepare().ok());
    EXPECT_EQ(rig.read("physics.rbz"), before);
    ASSERT_EQ(rig.prompter.prompts().size(), 1u);
    EXPECT_TRUE(rig.prompter.prompts()[0].text.startsWith("Physics File absent !"));
    EXPECT_TRUE(rig.prompter.prompts()[0].text.contains("Ghost_w"));
    EXPECT_FALSE(rig.brokenInstallationTold());
}

TEST(StagePreparation, AMissingModArchiveEndsTheProgramAndTheNextPreparationKeepsNewerSavedGames)
{
    struct Case
    {
        const char* what;
        int pack;
        int mod;
        const char* newerCopy; // where the game's own saved game is once the next preparation ran
    };
    const Case cases[] = {
        {"the game's own cars: the set-up is taken away", kOwnCars, kNormal, "SavedGames/Profile1.lsp"},
        {"the same pack again: it is installed", kWrc, kGravel, "SavedGames/rbr_normal/Profile1.lsp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrepRig rig;
        ASSERT_TRUE(rig.ok);
        // An earlier pack's preparation kept the game's own saved game in rbr_normal, and the game
        // has been played without a pack since.
        QFile older(rig.file("SavedGames/rbr_normal/Profile1.lsp"));
        ASSERT_TRUE(QDir().mkpath(rig.file("SavedGames/rbr_normal")) && older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        QFile newer(rig.file("SavedGames/Profile1.lsp"));
        ASSERT_TRUE(newer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        newer.write("newer");
        newer.close();

        // The mod's archive is missing: the pack is unpacked and recorded, the mod is not, and the
        // program ends at the message.
        const QString modArchive = rig.file("Eyoda7698/PW.7z");
        ASSERT_TRUE(QFile::rename(modArchive, modArchive + ".aside"));
        rig.choose(kWrc, 0, kGravel, kFinland, kSikakamaII);
        const Status failed = rig.prepare();
        EXPECT_TRUE(isBrokenInstallation(failed)) << failed.message().toStdString();
        EXPECT_EQ(rig.installationExit.ends, 1);
        EXPECT_EQ(rig.stored("package"), "WRC2008");
        EXPECT_EQ(rig.stored("mode"), "");
        EXPECT_EQ(rig.read("SavedGames/Profile1.lsp"), "newer");

        // The next run, with the archive back.
        ASSERT_TRUE(QFile::rename(modArchive + ".aside", modArchive));
        rig.choose(c.pack, 0, c.mod, kFinland, kSikakamaII);
        ASSERT_TRUE(rig.prepare().ok());
        EXPECT_EQ(rig.read(c.newerCopy), "newer");
        EXPECT_EQ(rig.installationExit.ends, 1);
    }
}

TEST(StagePreparation, WeatherAndLightFilesFollowTheChoice)
{
    struct Case
    {
        int weather;
        int light;
        const char* fog;    // QXF.ini's marker; "" when the weather has no file of its own
        const char* option; // pack.ini's physics variant
        const char* lightPlugin;
        const char* weatherFile;
    };
    const Case cases[] = {
        {0, 0, "", "0", "", ""},
        {2, 1, "", "1", "night light", "Weather/night.ini"},
        {3, 0, "1", "2", "", "Weather/fog1.ini"},
        {6, 2, "4", "2", "dusk light", "Weather/damp.ini"},
        {7, 0, "5", "0", "", "Weather/cloudy.ini"},
    };
    PrepRig rig;
    ASSERT_TRUE(rig.ok);
    rig.host.rally = true;
    rig.panelHost.rally = true;
    rig.host.stage = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weather);
        // The rally's itinerary forces its choice; the free-play cross-rules stay off.
        rig.choose(kWrc, 0, kGravel, kFinland, kSikakamaII, c.weather, c.light);
        ASSERT_TRUE(rig.prepare().ok());
        EXPECT_EQ(ReadIniString(rig.file("Eyoda7698/QXF.ini"), "Mod", "current"), c.fog);
        EXPECT_EQ(ReadIniString(rig.file("Eyoda7698/pack.ini"), "Mod", "option"), c.option);
        EXPECT_EQ(ReadIniString(rig.file("Eyoda7698/pack.ini"), "Mod", "current"), "W");
        EXPECT_TRUE(rig.read("Plugins/light.dll").contains(c.lightPlugin) == (*c.lightPlugin != '\0') ||
                    (*c.lightPlugin == '\0' && !rig.exists("Plugins/light.dll")));
        if (*c.weatherFile != '\0') {
            EXPECT_TRUE(rig.exists(c.weatherFile));
        }
        // In an official rally the markers match the choice: nothing for the anomaly report.
        EXPECT_EQ(rig.host.infoReport, "");
        QDir(rig.file("Weather")).removeRecursively();
    }

    // Markers that do not match are reported with the stage number, found before expected.
    rig.preparation->CheckPackIni("X", 2);
    rig.preparation->CheckFogIni("3");
    EXPECT_EQ(rig.host.infoReport, ",*ES=3*ModW*<>*ModX,*ES=3*Meteo0*<>*Meteo2,*ES=3:*Fog5*<>*Fog3");
    // Without pack.ini the letter is reported empty and the variant check ends silently.
    rig.host.infoReport.clear();
    QFile::remove(rig.file("Eyoda7698/pack.ini"));
    rig.preparation->CheckPackIni("W", 0);
    EXPECT_EQ(rig.host.infoReport, ",*ES=3*Mod*<>*ModW");
    // A public session checks nothing.
    rig.host.infoReport.clear();
    rig.host.official = false;
    rig.preparation->CheckPackIni("X", 1);
    rig.preparation->CheckFogIni("1");
    EXPECT_EQ(rig.host.infoReport, "");
}

TEST(StagePreparation, WindowModeFollowsTheCommandLineInARallyAndMissingFilesStopTheStart)
{
    struct Case
    {
        bool rally;
        const char* commandLine;
        const char* before;
        const char* after;
    };
    PrepRig rig;
    ASSERT_TRUE(rig.ok);
    rig.choose(kWrc, 0, kGravel, kFinland, kSikakamaII);
    const QString ini = rig.file("RichardBurnsRally.ini");
    for (const Case& c : {Case{true, "/window", " true", "false"}, Case{true, "", "false", "true"},
                          Case{true, "/window x", " true", "true"}, Case{false, "", " true", "false"}}) {
        SCOPED_TRACE(c.commandLine);
        rig.host.rally = c.rally;
        rig.window.values.CommandLine = c.commandLine;
        ASSERT_TRUE(WriteIniString(ini, "Settings", "Fullscreen", c.before).ok());
        ASSERT_TRUE(rig.prepare().ok());
        EXPECT_EQ(ReadIniString(ini, "Settings", "Fullscreen"), c.after);
    }
    // The game was found windowed in a rally; later free-play starts keep it windowed.
    EXPECT_TRUE(rig.state.GameWasWindowed);

    // A missing file stops the start with a message naming it.
    struct Missing
    {
        bool rally;
        const char* file;
    };
    for (const Missing& m : {Missing{false, "Maps/Tracks.ini"}, Missing{true, "RichardBurnsRally.ini"}}) {
        SCOPED_TRACE(m.file);
        rig.host.rally = m.rally;
        QFile::remove(rig.file(m.file));
        rig.prompter.clear();
        EXPECT_FALSE(rig.prepare().ok());
        ASSERT_EQ(rig.prompter.prompts().size(), 1u);
        EXPECT_TRUE(rig.prompter.prompts()[0].text.contains(QDir::toNativeSeparators(rig.file(m.file))));
    }
}

// The graphics come from the driver's dialog: one too long for the game's file is told at the
// start, which goes on without it.
TEST(StagePreparation, AGraphicsValueTooLongForTheGameFileIsTold)
{
    PrepRig rig;
    ASSERT_TRUE(rig.ok);
    rig.choose(kWrc, 0, kGravel, kFinland, kSikakamaII);
    rig.window.values.ManageGameIni = 1;
    const QString before = ReadIniString(rig.file("RichardBurnsRally.ini"), "Settings", "XRes");
    rig.store.set("Pitboard2010", "Demo Driver INI", "XRes", std::string(256, '1'));
    rig.store.set("Pitboard2010", "Demo Driver INI", "YRes", std::string(255, '2'));
    ASSERT_TRUE(rig.prepare().ok());
    ASSERT_EQ(rig.prompter.prompts().size(), 1u);
    EXPECT_EQ(rig.prompter.prompts()[0].text, "Can't write more than 255 characters for key or value.");
    EXPECT_EQ(ReadIniString(rig.file("RichardBurnsRally.ini"), "Settings", "XRes"), before);
    EXPECT_EQ(ReadIniString(rig.file("RichardBurnsRally.ini"), "Settings", "YRes"), QString(254, '2'));
}

TEST(StagePreparation, BtbStageInstallsAndAFailedOneLeavesTheStoreUntouched)
{
    {
        PrepRig rig;
        ASSERT_TRUE(rig.ok);
        // BTB Stages 1-2, La Iglesuela, in stage pack 1.
        rig.choose(kWrc, 0, kGravel, 10, 0);
        ASSERT_TRUE(rig.prepare().ok());
        EXPECT_TRUE(rig.exists("RX_CONTENT/La Iglesuela/track.ini"));
        EXPECT_TRUE(rig.exists("Plugins/ZZZrbr_rx.dll"));
        EXPECT_FALSE(rig.exists("Plugins/rbr_rx.dll"));
        EXPECT_EQ(rig.state.LastBtbTrack, "La Iglesuela");
        EXPECT_TRUE(rig.state.BtbFixedChoice);
        EXPECT_EQ(rig.c.cmbMod.currentIndex(), kNormal);
        EXPECT_EQ(rig.c.txtWeather.text(), "Good conditions");
        EXPECT_FALSE(rig.c.cmbNight.isVisible());
        EXPECT_EQ(rig.stored("mode"), "Normal Mod");
    }
    struct Case
    {
        const char* name;
        const char* password;
        bool packCurrent;
        bool packPresent;
        QStringList messages;
    };
    const QString failed =
        "Impossible installation BTB Stage\r\nDownload and Install Addon (1) BTB for Public Sessions";
    for (const Case& c :
         {Case{"wrong password", "wrong", true, true, {"Impossible installation, BTB File absent !", failed}},
          Case{"pack too old",
               "test-btb-pw",
               false,
               true,
               {"La version de votre pack BTBStages1 est trop ancienne"}},
          Case{"pack missing", "test-btb-pw", true, false, {"BTBStages1 File absent !"}}}) {
        SCOPED_TRACE(c.name);
        PrepRig rig(c.password);
        ASSERT_TRUE(rig.ok);
        if (!c.packCurrent) {
            rig.outdatedStagePacks << "1";
        }
        if (!c.packPresent) {
            QFile::remove(rig.file("DEVAZ/BTBstages1.7z"));
        }
        rig.state.LastBtbTrack = "Forest Sprint";
        rig.choose(kWrc, 0, kGravel, 10, 0);
        const QByteArray exe = rig.read("RichardBurnsRally_SSE.exe");
        rig.store.clearWrites();
        EXPECT_FALSE(rig.prepare().ok());
        EXPECT_TRUE(rig.store.writes().empty());
        EXPECT_EQ(rig.read("RichardBurnsRally_SSE.exe"), exe);
        EXPECT_TRUE(rig.exists("SavedGames/Profile1.lsp"));
        QStringList shown;
        for (const auto& prompt : rig.prompter.prompts()) {
            shown << prompt.text;
        }
        ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(" | ").toStdString();
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(shown[i].startsWith(c.messages[i])) << shown[i].toStdString();
        }
        // A track taken away and not replaced is no longer the one installed.
        EXPECT_EQ(rig.state.LastBtbTrack, c.name == QStringLiteral("wrong password") ? "" : "Forest Sprint");
    }
}
