// File > Exit a moment after GO, as a driver who changes his mind does: the game the program has
// just launched (its window not there yet) is closed before the shut-down unpacks anything over
// its folder, and the folder is whole afterwards. The archiver the program runs is the real 7-Zip
// behind a script that notes, at each run, whether the game's process was there.

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "app/AppStartup.h"
#include "core/Archiver.h"
#include "e2e/support/MainWindowRig.h"
#include "prep/ArchivePasswords.h"
#include "prep/ui/ChoicePanelView.h"

namespace {

using namespace pb;
using e2e::MainWindowRig;
using testkit::spinUntil;

// Whether a process's command line names the file: the game under its loader names its
// executable there, and so does the launcher's command that is about to become it.
bool aProcessNames(const QString& file)
{
    const QByteArray wanted = file.toLocal8Bit();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString& pid : pids) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(wanted)) {
            return true;
        }
    }
    return false;
}

// The archiver setting pointed at a script that writes one line per run, "running" or "gone" (the
// game's process) and the archiver's arguments, then hands over to the real 7-Zip.
class WatchingArchiver
{
public:
    ::testing::AssertionResult install(MainWindowRig& rig, const QString& gameExecutable)
    {
        const Result<QString> sevenZip = findArchiver({}, {});
        if (!sevenZip.ok()) {
            return ::testing::AssertionFailure() << "no 7-Zip archiver installed";
        }
        m_log = rig.dir.filePath(QStringLiteral("archiver.log"));
        const QString pattern = rig.dir.filePath(QStringLiteral("game-pattern.txt"));
        const QString script = rig.dir.filePath(QStringLiteral("archiver.sh"));
        // The pattern sits in a file, so that the search's own command line does not name the game.
        QFile patternFile(pattern);
        if (!patternFile.open(QIODevice::WriteOnly) ||
            patternFile.write(gameExecutable.toLocal8Bit() + '\n') < 0) {
            return ::testing::AssertionFailure() << "cannot write " << pattern.toStdString();
        }
        patternFile.close();
        QFile scriptFile(script);
        if (!scriptFile.open(QIODevice::WriteOnly)) {
            return ::testing::AssertionFailure() << "cannot write " << script.toStdString();
        }
        scriptFile.write(QStringLiteral("#!/bin/sh\n"
                                        "game=gone\n"
                                        "grep -qsF -f '%1' /proc/[0-9]*/cmdline && game=running\n"
                                        "echo \"$game $*\" >> '%2'\n"
                                        "exec '%3' \"$@\"\n")
                             .arg(pattern, m_log, *sevenZip)
                             .toLocal8Bit());
        scriptFile.close();
        scriptFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        rig.store.set(kSettingsApplication, kArchiveSettingsSection, kArchiverPathKey, script.toStdString());
        return ::testing::AssertionSuccess();
    }

    QStringList runs() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString m_log;
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GO on the free-play panel, then File > Exit once `meanwhile` has let the game come so far.
void exitWhileTheGameRuns(const std::function<void(MainWindowRig&)>& meanwhile)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rig.setUp(QStringLiteral("[server]\nopen-login = yes\n")));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    const QString exe = rig.gamePath() + QStringLiteral("/RichardBurnsRally_SSE.exe");
    const QByteArray installedExe = fileBytes(exe);
    ASSERT_FALSE(installedExe.isEmpty());
    WatchingArchiver archiver;
    ASSERT_TRUE(archiver.install(rig, exe));
    rig.login(0);

    ASSERT_TRUE(rig.choose(QStringLiteral("WRC2008")));
    ASSERT_TRUE(rig.choose(QStringLiteral("Alder R4 WRC")));
    QPushButton* go = rig.button(PaneSlot::FreePlayStarts, QStringLiteral("cmdLocal"));
    ASSERT_TRUE(spinUntil([&] { return go != nullptr && go->isEnabled(); }, 5000));
    ASSERT_TRUE(MainWindowRig::click(go));
    // GO returns once the game is launched (a launch that fails is told), its executable written
    // for the chosen car. The launched process may not run the stand-in yet.
    ASSERT_EQ(rig.promptTexts(), "");
    ASSERT_NE(fileBytes(exe), installedExe);
    ASSERT_NE(rig.store.get("SaveClass10", "settings", "package").value_or(""), "")
        << "the start prepared the folder for a pack";
    const qsizetype before = archiver.runs().size();

    meanwhile(rig);
    rig.window().menus().action(QStringLiteral("Exit_End"))->trigger();

    // The shut-down unpacked the system archive again, and only once the game had gone.
    const QStringList shutDownRuns = archiver.runs().mid(before);
    EXPECT_EQ(shutDownRuns.filter(QStringLiteral("System.7z")).size(), 1)
        << shutDownRuns.join('\n').toStdString();
    for (const QString& run : shutDownRuns) {
        EXPECT_TRUE(run.startsWith(QStringLiteral("gone ")))
            << "unpacked under the game: " << run.toStdString();
    }
    EXPECT_FALSE(aProcessNames(exe)) << "the game plays on with no program watching it";
    EXPECT_EQ(rig.promptTexts(), "");

    // The folder is whole: the game's own executable back, the set-up record emptied.
    EXPECT_EQ(fileBytes(exe), installedExe);
    EXPECT_TRUE(QFile::exists(rig.gamePath() + QStringLiteral("/Maps/TrackSettings.ini")));
    EXPECT_EQ(rig.store.get("SaveClass10", "settings", "package"), std::optional<std::string>(""));
    EXPECT_FALSE(rig.instance.holdsLock());
}

// 40 ms after the launch the game has no window yet; its process may not even run the game's
// executable yet.
TEST(MainWindowExit, ExitJustAfterGoClosesTheGameBeforeItsFolderIsRestored)
{
    exitWhileTheGameRuns([](MainWindowRig&) { (void)spinUntil([] { return false; }, 40); });
}

TEST(MainWindowExit, ExitWhileTheGameShowsItsMenusClosesItBeforeItsFolderIsRestored)
{
    exitWhileTheGameRuns([](MainWindowRig& rig) {
        ASSERT_TRUE(spinUntil([&] { return rig.gameState()["menuA"] == "12"; }, 20000))
            << "the game's menus were not driven: menu A " << rig.gameState()["menuA"];
    });
}

} // namespace
