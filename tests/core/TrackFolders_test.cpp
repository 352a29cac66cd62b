/*
 * Tests StashTrackFolders and RestoreTrackFolders on a temporary game folder whose Maps tree holds
 * plain and prefixed track folders, an unrelated folder and a track file. The tests check which
 * entries each call renames and the count it returns. A second part feeds PlayStartSound and
 * PlayResourceWave a recording player and checks which paths reach it, and that the built-in wave
 * starts with a wave header.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Sound.h"
#include "core/TrackFolders.h"

using namespace pb;

namespace {

// A game folder with track folders of the installed mod, of a stashed mod, and look-alikes.
class TrackFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Plain track folders sit at three depths beside prefixed ones and a folder whose name
        // does not start with "track", so each rule's picks can be told apart.
        for (const char* folder : {"Maps/track12", "Maps/T_track12", "Maps/SuperS/S3/track70",
                                   "Maps/CC1/track_5", "Maps/NS/Gravel", "Maps/NS/G_track40"}) {
            ASSERT_TRUE(QDir(game.path()).mkpath(QString::fromLatin1(folder)));
        }
        QFile file(game.path() + "/Maps/track99.trk");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    bool exists(const char* relative) const { return QFileInfo::exists(game.path() + "/" + relative); }

    QTemporaryDir game;
};

} // namespace

TEST_F(TrackFoldersTest, StashingPutsTheModPrefixOnEveryPlainTrackFolder)
{
    // "Gravel Mod" gives the prefix G_: the three plain track folders are renamed, while the
    // prefixed folders, Gravel and the .trk file stay.
    EXPECT_EQ(StashTrackFolders(game.path(), QStringLiteral("Gravel Mod")), 3);
    for (const char* renamed : {"Maps/G_track12", "Maps/SuperS/S3/G_track70", "Maps/CC1/G_track_5"}) {
        EXPECT_TRUE(exists(renamed)) << renamed;
    }
    for (const char* kept : {"Maps/T_track12", "Maps/track99.trk", "Maps/NS/Gravel", "Maps/NS/G_track40"}) {
        EXPECT_TRUE(exists(kept)) << kept;
    }
    EXPECT_FALSE(exists("Maps/track12"));
}

TEST_F(TrackFoldersTest, RestoringTakesOnlyThatModsPrefixOff)
{
    // Nothing is restored while the target name exists. Once track12 is renamed away, only the T_
    // folder loses its prefix, and the S_ and G_ folders stay.
    EXPECT_EQ(RestoreTrackFolders(game.path(), QStringLiteral("T")), 0); // track12 exists already: left
    EXPECT_TRUE(exists("Maps/T_track12"));
    ASSERT_TRUE(QDir(game.path()).rename("Maps/track12", "Maps/S_track12"));

    EXPECT_EQ(RestoreTrackFolders(game.path(), QStringLiteral("T")), 1);
    EXPECT_TRUE(exists("Maps/track12"));
    EXPECT_TRUE(exists("Maps/S_track12"));
    EXPECT_TRUE(exists("Maps/NS/G_track40"));
}

TEST_F(TrackFoldersTest, AnUnknownModOrAnEmptyLetterRenamesNothing)
{
    // The mod name is matched with letter case, so the lower-case name stashes nothing.
    EXPECT_EQ(StashTrackFolders(game.path(), QStringLiteral("gravel mod")), 0);
    EXPECT_EQ(StashTrackFolders(game.path(), QString()), 0);
    EXPECT_EQ(RestoreTrackFolders(game.path(), QString()), 0);
    EXPECT_TRUE(exists("Maps/track12"));
    EXPECT_TRUE(exists("Maps/T_track12"));
}

namespace {
class RecordingPlayer final : public SoundPlayer
{
public:
    void playWave(const QString& path) override { played.push_back(path); }
    std::vector<QString> played;
};
} // namespace

TEST(StartSound, PlaysTheDriversFileOrTheBuiltInWave)
{
    QTemporaryDir dir;
    const QString wave = dir.path() + "/go.wav";
    QFile file(wave);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    RecordingPlayer player;
    PlayStartSound(player, wave);
    PlayStartSound(player, QString());
    PlayStartSound(player, dir.path() + "/missing.wav"); // a missing file plays nothing
    PlayResourceWave(player, QStringLiteral("nothing"));
    // Only the existing file and the empty name's built-in wave are played; the missing file and
    // the unknown resource add nothing.
    ASSERT_EQ(player.played.size(), 2u);
    EXPECT_EQ(player.played[0], wave);
    EXPECT_EQ(player.played[1], soundResourcePath(QStringLiteral("ENTREE")));

    // The built-in wave is a real PCM wave in the program's resources.
    QFile builtIn(player.played[1]);
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    // 44 bytes cover a canonical wave header: "RIFF" opens it and "WAVE" sits at offset 8.
    const QByteArray header = builtIn.read(44);
    EXPECT_TRUE(header.startsWith("RIFF"));
    EXPECT_EQ(header.mid(8, 4), QByteArray("WAVE"));
}
