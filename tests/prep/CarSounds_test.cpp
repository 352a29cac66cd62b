/*
 * Tests the car-sound swap in a scratch game folder. SoundGame lays out per-type source files and
 * three target files. ApplyCarSounds copies a pack car's sound files over the targets, and
 * RestoreBasicSounds copies the basic ones back. Each copy goes through CopyFileRetry, which
 * pauses via the fake waiter before each try. The tests read those pauses, count tries with
 * injected FileReplacer functions, and check that a failed copy leaves the old target and no
 * temporary file.
 */
#include <vector>

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include "fakes/FakeWaiter.h"
#include "prep/CarSounds.h"
#include "prep/PackConfig.h"
#include "prep/support/GameFolder.h"

using namespace pb;

namespace {

struct SoundGame
{
    SoundGame()
    {
        // Each source folder gets a basic and a pack file whose text names the folder, so a
        // target's content shows which source reached it.
        for (const char* folder : {"Audio", "Effects", "Engines"}) {
            game.write(QString("Eyoda7698/Sounds/%1/basic.ini").arg(folder), QByteArray("basic ") + folder);
            game.write(QString("Eyoda7698/Sounds/%1/quattro.ini").arg(folder),
                       QByteArray("quattro ") + folder);
        }
        game.write("Audio.ini", "old audio");
        game.write("Audio/Cars/Effects.ini", "old effects");
        game.write("Audio/Cars/Cars.ini", "old engines");
    }
    // Order matches the source folders: Audio, Effects, Engines.
    std::vector<QByteArray> targets() const
    {
        return {game.read("Audio.ini"), game.read("Audio/Cars/Effects.ini"),
                game.read("Audio/Cars/Cars.ini")};
    }

    ScratchGame game;
    testkit::FakeWaiter waiter;
};

} // namespace

TEST(CarSounds, PackCarSoundsReplaceTheGamesAndBasicOnesComeBack)
{
    SoundGame s;
    // The slot's empty sound field leaves the effects target with its old text, while the audio
    // and engine targets are replaced.
    PackCarSlot row{"Audi Quattro", "Quattro", "q.cam", "q.jpg", "quattro.ini", "", "quattro.ini"};
    // A read-only target is replaced too.
    QFile::setPermissions(s.game.file("Audio.ini"), QFileDevice::ReadOwner);

    ApplyCarSounds(s.game.path(), 1, &row, s.waiter, 200);
    EXPECT_EQ(s.targets(), (std::vector<QByteArray>{"quattro Audio", "old effects", "quattro Engines"}));
    EXPECT_EQ(s.waiter.sleeps(), (std::vector<std::int64_t>{200, 200})); // one pause before each copy

    RestoreBasicSounds(s.game.path(), 1, s.waiter, 200);
    EXPECT_EQ(s.targets(), (std::vector<QByteArray>{"basic Audio", "basic Effects", "basic Engines"}));
}

TEST(CarSounds, GameCarsAndMissingSourcesTouchNothing)
{
    SoundGame s;
    PackCarSlot row{"A", "B", "", "", "quattro.ini", "quattro.ini", "quattro.ini"};
    // Slot index 0 leaves all sounds alone in both calls. A slot whose sound file is absent copies
    // nothing, and neither case pauses.
    ApplyCarSounds(s.game.path(), 0, &row, s.waiter, 100);
    RestoreBasicSounds(s.game.path(), 0, s.waiter, 100);
    PackCarSlot missing{"A", "B", "", "", "nowhere.ini", "", ""};
    ApplyCarSounds(s.game.path(), 2, &missing, s.waiter, 100);
    EXPECT_EQ(s.targets(), (std::vector<QByteArray>{"old audio", "old effects", "old engines"}));
    EXPECT_TRUE(s.waiter.sleeps().empty());
}

TEST(CarSounds, FailedCopiesKeepTheOldFile)
{
    SoundGame s;
    int tries = 0;
    const FileReplacer failing = [&](const QString&, const QString&) {
        ++tries;
        return Status::failure("disk full");
    };
    EXPECT_FALSE(CopyFileRetry(s.game.file("Eyoda7698/Sounds/Audio/quattro.ini"), s.game.file("Audio.ini"),
                               s.waiter, 500, failing));
    // One first try plus ten retries: 11 calls before giving up.
    EXPECT_EQ(tries, 11);
    EXPECT_EQ(s.game.read("Audio.ini"), "old audio");
    // Each try waits the pause first, each failure a tenth of it after.
    EXPECT_EQ(s.waiter.sleeps().size(), 22u);
    // The after-failure pause is a tenth of 500, so the second recorded sleep is 50.
    EXPECT_EQ(s.waiter.sleeps()[1], 50);

    // The real replacer into a folder that is missing fails the same way, and leaves no
    // temporary file behind.
    EXPECT_FALSE(CopyFileRetry(s.game.file("Eyoda7698/Sounds/Audio/quattro.ini"),
                               s.game.file("Nowhere/Audio.ini"), s.waiter, 0));
    // The failed copies created no Nowhere folder.
    EXPECT_FALSE(s.game.exists("Nowhere"));
}

TEST(CarSounds, SecondTryThatSucceedsStops)
{
    SoundGame s;
    int tries = 0;
    const FileReplacer flaky = [&](const QString& source, const QString& target) {
        // Fails on the first call only, then performs the real replacement.
        return ++tries < 2 ? Status::failure("busy") : replaceFileWithCopy(source, target);
    };
    EXPECT_TRUE(CopyFileRetry(s.game.file("Eyoda7698/Sounds/Effects/basic.ini"),
                              s.game.file("Audio/Cars/Effects.ini"), s.waiter, 100, flaky));
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(s.game.read("Audio/Cars/Effects.ini"), "basic Effects");
    // Only Effects.ini and Cars.ini remain in the folder afterwards.
    EXPECT_EQ(QDir(s.game.file("Audio/Cars")).entryList(QDir::Files).size(), 2); // no temporary left
}
