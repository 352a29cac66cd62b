/*
 * Checks the folder housekeeping done around a preparation, in a scratch game folder: setting
 * aside loose Physics and Scripts folders under stamped names, renaming or deleting plugins,
 * trimming Misc and the pack INI folder, and moving saved games into and out of per-pack and
 * normal stash folders. Each test writes files with ScratchGame, calls the housekeeping functions
 * directly on its path, and compares whole folders through entries, which sees hidden files too.
 * Functions that take a Waiter get a testkit::FakeWaiter.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "fakes/FakeWaiter.h"
#include "prep/GameFolderHousekeeping.h"
#include "prep/PreparedSetupStore.h"
#include "prep/support/GameFolder.h"

using namespace pb;

namespace {

// Lists every entry of a folder below the game, hidden ones included and . and .. left out, sorted
// by name with letter case counting, so an expected list pins the whole folder in a fixed order
// with upper-case names before lower-case ones.
QStringList entries(const ScratchGame& game, const QString& folder)
{
    return QDir(game.file(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One fixed moment for every set-aside call, so the stamped folder names are known in advance; the
// stamp gives day, month, year, hour, minute and second joined by underscores.
const QDateTime kNoon(QDate(2026, 12, 13), QTime(6, 50, 27));

} // namespace

TEST(GameFolderHousekeeping, SetAsideFoldersGetTheStampAndACounterWithinOneSecond)
{
    EXPECT_EQ(setAsideStamp(kNoon), QStringLiteral("13_12_2026_06_50_27"));
    ScratchGame game;
    testkit::FakeWaiter waiter;
    // Pairs each folder with its set-aside function and the prefix of its stamped copy, so one
    // loop checks both folders.
    struct Case
    {
        const char* folder;
        void (*setAside)(const QString&, const QDateTime&, Waiter&);
        const char* prefix;
    };
    for (const Case& c : {Case{"Physics", SetAsidePhysicsFolder, "MyPhysics_"},
                          Case{"Scripts", SetAsideScriptsFolder, "MyScripts_"}}) {
        SCOPED_TRACE(c.folder);
        const QString stamped = QLatin1String(c.prefix) + setAsideStamp(kNoon);
        // Three runs at the same moment: the first copy takes the bare stamp, and the second and
        // third, finding that name taken, get _2 and _3.
        for (int run = 1; run <= 3; ++run) {
            // Loose folders come back between preparations, once even in another letter case.
            game.write(
                QStringLiteral("%1/f%2.txt").arg(run == 2 ? QString(c.folder).toLower() : c.folder).arg(run),
                "loose");
            c.setAside(game.path(), kNoon, waiter);
        }
        EXPECT_FALSE(game.exists(c.folder));
        EXPECT_EQ(game.read(stamped + "/f1.txt"), "loose");
        // The second run's file lands in _2 although its folder was written in lower case, so the
        // set-aside finds the folder whatever its letter case.
        EXPECT_EQ(game.read(stamped + "_2/f2.txt"), "loose");
        EXPECT_EQ(game.read(stamped + "_3/f3.txt"), "loose");
    }
    // Nothing loose: nothing happens.
    SetAsidePhysicsFolder(game.path(), kNoon.addSecs(1), waiter);
    // One second later, with no loose Physics folder, no folder stamped with that moment appears.
    EXPECT_FALSE(game.exists("MyPhysics_" + setAsideStamp(kNoon.addSecs(1))));
}

TEST(GameFolderHousekeeping, ForeignPluginsAreRenamedWithoutLosingAnExistingNo)
{
    ScratchGame game;
    for (const char* name : {"eq_mix.dll", "other.dll", "readme.txt", "Light.dll", "ZZZrbr_rx.dll",
                             "GaugerPlugin.DLL", "twice.dll", "twice.no", ".hidden.dll"}) {
        game.write(QStringLiteral("Plugins/") + name, name);
    }
    // eq_mix.dll, ZZZrbr_rx.dll, GaugerPlugin.DLL and the hidden one stay; readme.txt is not a
    // .dll; twice.dll, whose .no name is taken, becomes twice_2.no, so the existing twice.no keeps
    // its content.
    DisableForeignPlugins(game.path());
    EXPECT_EQ(entries(game, "Plugins"),
              QStringList({".hidden.dll", "GaugerPlugin.DLL", "Light.no", "ZZZrbr_rx.dll", "eq_mix.dll",
                           "other.no", "readme.txt", "twice.no", "twice_2.no"}));
    EXPECT_EQ(game.read("Plugins/twice.no"), "twice.no");
    EXPECT_EQ(game.read("Plugins/twice_2.no"), "twice.dll");

    game.write("Plugins/light.dll", "night");
    game.write("Plugins/LIGHT.DLL", "night");
    // Both spellings of light.dll go, while the renamed Light.no stays.
    DeleteLightPlugin(game.path());
    EXPECT_FALSE(game.exists("Plugins/light.dll"));
    EXPECT_FALSE(game.exists("Plugins/LIGHT.DLL"));
    EXPECT_TRUE(game.exists("Plugins/Light.no"));
}

TEST(GameFolderHousekeeping, MiscKeepsItsOwnFilesAndLosesTheAiFolder)
{
    ScratchGame game;
    for (const char* name :
         {"minimap.dds", "Digital.ini", "CarInfo.ini", "LM_Driver.ini", "other.ini", ".kept"}) {
        game.write(QStringLiteral("Misc/") + name, "x");
    }
    game.write("Misc/ai/driver.ai", "x");
    game.write("Misc/ai/.hidden", "x");
    game.write("Misc/ai/deep/more.ai", "x");
    // Here the four named files and the hidden .kept survive; other.ini and the whole ai folder,
    // with its hidden and nested entries, are deleted.
    CleanMiscFolder(game.path());
    EXPECT_EQ(entries(game, "Misc"),
              QStringList({".kept", "CarInfo.ini", "Digital.ini", "LM_Driver.ini", "minimap.dds"}));

    game.write("Eyoda7698/QXF.ini", "x");
    game.write("Eyoda7698/pack.ini", "x");
    game.write("Eyoda7698/Config_P.ini", "x");
    // QXF.ini and pack.ini go; Config_P.ini, the file LoadPackList reads, stays.
    DeletePackIniFiles(game.path());
    EXPECT_EQ(entries(game, "Eyoda7698"), QStringList({"Config_P.ini"}));
}

TEST(GameFolderHousekeeping, SavedGamesMoveToTheirPackAndModAndComeBackAsCopies)
{
    ScratchGame game;
    testkit::FakeWaiter waiter;
    game.write("SavedGames/backup.lsp", "b");
    game.write("SavedGames/notalsp", "n");
    game.write("SavedGames/.hidden.lsp", "h");
    game.write("SavedGames/profile.txt", "p");

    // The stash folder is named pack, underscore, first word of the mod; backup.lsp and notalsp
    // move into it, while the hidden file and profile.txt stay.
    StashSavedGames(game.path(), "WRC2008", modWord("Monte-Carlo Mod"), waiter);
    EXPECT_EQ(entries(game, "SavedGames"),
              QStringList({".hidden.lsp", "WRC2008_Monte-Carlo", "profile.txt"}));
    EXPECT_EQ(entries(game, "SavedGames/WRC2008_Monte-Carlo"), QStringList({"backup.lsp", "notalsp"}));

    // The restore copies the games back and leaves the stashed copies in place.
    RestoreSavedGames(game.path(), "WRC2008", "Monte-Carlo");
    EXPECT_EQ(game.read("SavedGames/backup.lsp"), "b");
    EXPECT_EQ(game.read("SavedGames/WRC2008_Monte-Carlo/backup.lsp"), "b");

    // The normal ones: stashed into rbr_normal (made when missing, empty without saved games).
    StashNormalSavedGames(game.path(), waiter);
    // The second call finds nothing to move and leaves rbr_normal as the first call filled it.
    StashNormalSavedGames(game.path(), waiter);
    EXPECT_EQ(entries(game, "SavedGames/rbr_normal"), QStringList({"backup.lsp", "notalsp"}));
    RestoreNormalSavedGames(game.path());
    EXPECT_EQ(game.read("SavedGames/notalsp"), "n");

    // A pack name from the configuration that would name another folder moves nothing.
    StashSavedGames(game.path(), "../out", "Tarmac", waiter);
    EXPECT_TRUE(game.exists("SavedGames/backup.lsp"));
    // Nothing appears beside the game folder under the name that pack would give.
    EXPECT_FALSE(QFileInfo::exists(QDir(game.path()).filePath("out_Tarmac")));
}

TEST(GameFolderHousekeeping, ARestoreNeverReplacesASavedGameTheStashLeft)
{
    ScratchGame game;
    testkit::FakeWaiter waiter;
    game.write("SavedGames/rbr_normal/Profile1.lsp", "older");
    game.write("SavedGames/rbr_normal/Career.lsp", "older career");
    game.write("SavedGames/Profile1.lsp", "newer");
    game.write("SavedGames/CAREER.LSP", "newer career");
    game.write("SavedGames/rbr_normal/Rally.lsp", "rally");

    // A set-up recorded without its mod names no folder: the stash moves nothing, and the restore
    // that follows it keeps the newer games, in whatever letter case they are written.
    StashSavedGames(game.path(), "WRC2008", modWord(""), waiter);
    RestoreNormalSavedGames(game.path());
    EXPECT_EQ(game.read("SavedGames/Profile1.lsp"), "newer");
    // CAREER.LSP counts as the same game as the stashed Career.lsp, so no second copy in another
    // letter case is written.
    EXPECT_EQ(game.read("SavedGames/CAREER.LSP"), "newer career");
    EXPECT_FALSE(game.exists("SavedGames/Career.lsp"));
    // A saved game SavedGames lacks comes back as before.
    EXPECT_EQ(game.read("SavedGames/Rally.lsp"), "rally");
}

TEST(GameFolderHousekeeping, ModWordIsTheTextUpToItsFirstBlank)
{
    EXPECT_EQ(modWord("Tarmac Mod"), "Tarmac");
    EXPECT_EQ(modWord("Monte-Carlo Mod"), "Monte-Carlo");
    EXPECT_EQ(modWord("Single"), "Single");
    EXPECT_EQ(modWord(""), "");
}
