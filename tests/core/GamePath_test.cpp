/*
 * Tests the two path helpers of core/GamePath. joinPath glues a folder and a relative path written
 * with either slash, using forward slashes only. gameFile resolves such a path below a folder,
 * matching existing entries without regard to case.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/GamePath.h"

using namespace pb;

TEST(GamePath, JoinsWithOneSeparatorWhateverTheSlashes)
{
    EXPECT_EQ(joinPath("/games/rbr", "Maps\\Tracks.ini"), "/games/rbr/Maps/Tracks.ini");
    EXPECT_EQ(joinPath("/games/rbr/", "\\Maps\\Tracks.ini"), "/games/rbr/Maps/Tracks.ini");
    EXPECT_EQ(joinPath("C:\\Games\\RBR", "Eyoda7698\\lang\\EN.lang"), "C:/Games/RBR/Eyoda7698/lang/EN.lang");
    // An empty base yields the relative part alone, with no leading slash added.
    EXPECT_EQ(joinPath("", "a\\b"), "a/b");
}

TEST(GamePath, FindsExistingEntriesWhateverTheirCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("maps/Track_10"));
    QFile file(dir.path() + "/maps/tracks.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(gameFile(dir.path(), "Maps\\Tracks.ini"), dir.path() + "/maps/tracks.ini");
    // The folder keeps its on-disk name "maps" and the entry its on-disk "Track_10", whatever case
    // was asked.
    EXPECT_EQ(gameFile(dir.path(), "MAPS\\track_10"), dir.path() + "/maps/Track_10");
    // A file about to be created keeps its written name below the folder that exists.
    EXPECT_EQ(gameFile(dir.path(), "Maps\\New.ini"), dir.path() + "/maps/New.ini");
    // Once one part is missing on disk, that part and every part after it keep the case they were
    // written in.
    EXPECT_EQ(gameFile(dir.path(), "Missing\\Maps\\x.ini"), dir.path() + "/Missing/Maps/x.ini");
}
