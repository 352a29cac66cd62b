// The play-alone start end to end: the generated game folder is prepared with the real 7-Zip and
// the stand-in game is started through the launcher setting, as the game would be; the client then
// finds its window and its process.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QThread>

#include "core/ProgramLauncher.h"
#include "core/Waiter.h"
#include "e2e/support/PrivateXServer.h"
#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "platform/ProcessIdentity.h"
#include "prep/ChoicePositions.h"
#include "prep/PlayAloneStart.h"
#include "prep/support/PrepRig.h"

using namespace pb;

namespace {

const QString kStandinGame = QStringLiteral(PB_BINARY_DIR "/testkit/game/standin-game");

bool eventually(const std::function<bool()>& condition)
{
    for (int tries = 0; tries < 200; ++tries) {
        if (condition()) {
            return true;
        }
        QThread::msleep(50);
    }
    return condition();
}

} // namespace

TEST(PlayAloneStartEndToEnd, PreparesTheFolderAndStartsTheGameThroughTheLauncher)
{
    standin::PrivateXServer display;
    if (!display.start() && std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs Xvfb or an X display";
    }
    PrepRig rig;
    ASSERT_TRUE(rig.ok);
    // The launcher setting names the stand-in game as the runner, as Wine would be named: it is
    // handed the game's file and plays it as a game under Wine does.
    const QString stateFile = rig.dir.filePath("game-state.txt");
    const QStringList runner = parseLauncherCommand(
        QStringLiteral("\"%1\" --state \"%2\" --timeout 60 --wine").arg(kStandinGame, stateFile));
    ASSERT_EQ(runner.size(), 6);
    ProgramLauncher launcher(rig.processes, rig.game, runner);
    PlayAloneStart start({{launcher, rig.processes, rig.prompter, rig.waiter, {}, {}},
                          {rig.c, rig.choice, rig.stages, rig.cars},
                          rig.starts,
                          *rig.preparation,
                          rig.host,
                          rig.window,
                          rig.state});

    // The game's own cars on the first stage, the mod list left on "Choose Mod".
    rig.choose(choice::PackOwnCars, 0, choice::ModChoose, 0, 0);
    rig.c.cmbMod.setCurrentIndex(choice::ModChoose);
    start.cmdRBRPlay_Click(0);
    ASSERT_TRUE(rig.state.GameProcess.has_value()) << rig.log.join(", ").toStdString();
    const ProcessId pid = rig.state.GameProcess->id;

    // Prepared for the normal mod with the own cars' physics, nothing told, nothing ended.
    EXPECT_EQ(rig.c.cmbMod.currentIndex(), choice::ModNormal);
    EXPECT_TRUE(rig.read("physics.rbz").contains("physics of Choose Pack_z"));
    EXPECT_TRUE(rig.prompter.prompts().empty());
    EXPECT_FALSE(rig.brokenInstallationTold());
    EXPECT_EQ(rig.log, QStringList({"beginSimplePlay", "countdown off", "CloseGameProcess",
                                    "saveSettings with placement", "showBaseCaption"}));

    // The client finds the game's window and, through it, the process the launcher started, and
    // knows it as the game by the executable its loader runs.
    const std::string exe = launcher.programPath(QString::fromLatin1(kGameExe)).toStdString();
    std::unique_ptr<platform::GameProcess> game = platform::createGameProcess(exe);
    ASSERT_TRUE(eventually([&] {
        game->attachGameWindow();
        return game->gameWindowHandle() != 0;
    }));
    EXPECT_EQ(game->gameProcessId(), pid);
    // Known by the start time it had from its launch on: the game is that very process.
    EXPECT_EQ(platform::processStartTime(pid), rig.state.GameProcess->startTime);
    EXPECT_TRUE(platform::processRuns(pid, exe));
    EXPECT_FALSE(platform::processRuns(pid, rig.file("RBRdll.exe").toStdString()));
    // The game started in the game folder and shows its menus.
    EXPECT_TRUE(eventually([&] { return standin::readStateFile(stateFile.toStdString())["state"] == "1"; }));

    EXPECT_TRUE(game->terminateGameProcess());
    EXPECT_TRUE(eventually([&] { return !rig.runner.isRunning(pid); }));
}
