// The stage preparation on a folder that a player has used for a while (the generator's --used):
// what it finds, moves and keeps, with the real 7-Zip.
#include <gtest/gtest.h>

#include <QDir>

#include "core/Ini.h"
#include "prep/ChoicePositions.h"
#include "prep/GameFolderHousekeeping.h"
#include "prep/support/PrepRig.h"

using namespace pb;

namespace {

QStringList entries(const PrepRig& rig, const QString& folder)
{
    return QDir(rig.file(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(UsedFolderPreparation, PreparationLeavesAUsedFolderAsItShould)
{
    PrepRig rig(generated::kBtbPassword, {"--used"});
    ASSERT_TRUE(rig.ok);
    const QByteArray packProfile = rig.read("SavedGames/WRC2008_Gravel/Profile1.lsp");
    const QByteArray gameProfile = rig.read("SavedGames/Profile1.lsp");
    ASSERT_NE(packProfile, gameProfile);
    const QStringList dumps = QDir(rig.game).entryList({"*.dmp", "CRASHDUMP.TXT"}, QDir::Files, QDir::Name);

    // WRC2008 with the Gravel Mod on a stage of Finland, good conditions, daylight.
    rig.choose(1, 0, choice::ModGravel, 0, 0);
    ASSERT_TRUE(rig.prepare().ok());
    EXPECT_TRUE(rig.prompter.prompts().empty());

    const QString stamp = setAsideStamp(QDateTime(QDate(2026, 12, 13), QTime(6, 50, 27)));
    // Loose folders set aside where the game does not load them.
    EXPECT_FALSE(rig.exists("Physics"));
    EXPECT_FALSE(rig.exists("Scripts"));
    EXPECT_TRUE(rig.exists("MyPhysics_" + stamp + "/Cars/car.lsp"));
    EXPECT_TRUE(rig.exists("MyScripts_" + stamp + "/scripts.ini"));
    // Misc keeps its own files only; the ai tree is gone.
    EXPECT_EQ(entries(rig, "Misc"),
              QStringList({"Digital.ini", "carinfo.ini", "lm_driver.ini", "minimap.dds"}));
    // Foreign plug-ins disabled, allowed ones and other files kept; daylight: no light plug-in.
    EXPECT_EQ(entries(rig, "Plugins"), QStringList({"Cheat.no", "EQ_Mix.dll", "GaugerPlugin.dll", "Light.no",
                                                    "OLDHUD.no", "rbrtm.dll", "readme.txt"}));
    // The marker of the last preparation went; good conditions leave none of their own.
    EXPECT_FALSE(rig.exists("Eyoda7698/QXF.ini"));
    // The game's saved games wait in rbr_normal, the pack and mod's are back.
    EXPECT_EQ(rig.read("SavedGames/rbr_normal/Profile1.lsp"), gameProfile);
    EXPECT_TRUE(rig.exists("SavedGames/rbr_normal/notalsp"));
    EXPECT_EQ(rig.read("SavedGames/Profile1.lsp"), packProfile);
    EXPECT_TRUE(rig.exists("SavedGames/Career.lsp"));
    EXPECT_TRUE(rig.exists("SavedGames/readme.txt"));
    EXPECT_FALSE(rig.exists("SavedGames/notalsp"));
    // The Gravel Mod's track folders carry their plain names; a name taken stays as it was.
    for (const char* folder : {"Maps/track-80", "Maps/NS/track-81", "Maps/SuperS/S1/track-82"}) {
        EXPECT_TRUE(rig.exists(QString(folder) + "/track.ini")) << folder;
    }
    EXPECT_TRUE(rig.exists("Maps/G_track-10"));
    EXPECT_TRUE(rig.exists("Maps/T_track-80"));
    // Crash dumps are the shut-down's business.
    EXPECT_EQ(QDir(rig.game).entryList({"*.dmp", "CRASHDUMP.TXT"}, QDir::Files, QDir::Name), dumps);

    // Another mod: the Gravel set-up goes back under its prefix and its saved games go back to
    // their folder, the Tarmac Mod's folders come out; the pack has no saved games with it yet, and
    // the game's own wait in rbr_normal again.
    rig.c.cmbMod.setCurrentIndex(choice::ModTarmac);
    ASSERT_TRUE(rig.prepare().ok());
    EXPECT_TRUE(rig.exists("Maps/G_track-80"));
    EXPECT_TRUE(rig.exists("Maps/NS/G_track-81"));
    EXPECT_TRUE(rig.exists("Maps/track-80/track.ini"));
    EXPECT_FALSE(rig.exists("Maps/T_track-80"));
    EXPECT_TRUE(rig.exists("SavedGames/WRC2008_Gravel/Career.lsp"));
    EXPECT_EQ(rig.read("SavedGames/WRC2008_Gravel/Profile1.lsp"), packProfile);
    EXPECT_EQ(rig.read("SavedGames/rbr_normal/Profile1.lsp"), gameProfile);
    EXPECT_FALSE(rig.exists("SavedGames/Profile1.lsp"));
    EXPECT_FALSE(rig.exists("SavedGames/Career.lsp"));
    EXPECT_EQ(ReadIniString(rig.file("Eyoda7698/pack.ini"), "Mod", "current"), "X");
}
