#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/Sound.h"

using namespace pb;

namespace {

class RecordingPlayer final : public SoundPlayer
{
public:
    void playWave(const QString& path) override { played.append(path); }
    QStringList played;
};

} // namespace

TEST(StartSound, PlaysTheDriversFileOrTheBuiltInOneAndNothingThatIsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chosen = dir.filePath(QStringLiteral("go.wav"));
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The built-in sound must really be in the program's resources, not only named.
    const QString builtIn = soundResourcePath(QStringLiteral("ENTREE"));
    ASSERT_FALSE(builtIn.isEmpty());
    EXPECT_TRUE(QFile::exists(builtIn));

    const struct
    {
        QString soundFile;
        QStringList played;
    } cases[] = {
        {chosen, {chosen}},
        {QString(), {builtIn}},
        {QStringLiteral("   "), {builtIn}},
        {dir.filePath(QStringLiteral("missing.wav")), {}}, // a set file that is gone plays nothing
        {dir.path(), {}},                                  // a folder is no sound file
    };
    for (const auto& c : cases) {
        RecordingPlayer player;
        PlayStartSound(player, c.soundFile);
        EXPECT_EQ(player.played, c.played) << c.soundFile.toStdString();
    }

    RecordingPlayer player;
    PlayResourceWave(player, QStringLiteral("fanfare")); // not a sound the program carries
    EXPECT_TRUE(player.played.isEmpty());
}
