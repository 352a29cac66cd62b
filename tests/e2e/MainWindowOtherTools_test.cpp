// The other programs a start deals with, through the program's own main window: the game folder's
// 3D ratio tool, ended by its window's title when it runs the folder's Tarvo3DRatio.exe, and
// another manager tool for the game, whose executable is not known, asked to close through its
// window before the game folder is prepared. Each stands in as the stand-in game with a window of
// that title, on the private X server the program's game goes to.

#include <gtest/gtest.h>

#include <csignal>

#include <QAction>
#include <QPushButton>

#include "app/ui/MainMenus.h"
#include "e2e/support/MainWindowRig.h"
#include "game/StandinClient.h"
#include "platform/TopLevelWindows.h"

namespace {

using namespace pb;
using e2e::MainWindowRig;
using testkit::spinUntil;

const std::string kStandinGame = PB_BINARY_DIR "/testkit/game/standin-game";

// A tool's window with the title, up when this returns; extra arguments go to the stand-in.
::testing::AssertionResult startTool(pb::standin::StandinProcess& tool, const std::string& title,
                                     const std::vector<std::string>& extra = {})
{
    std::vector<std::string> arguments{"--title", title, "--timeout", "90"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    if (!tool.start(kStandinGame, arguments, "/dev/null")) {
        return ::testing::AssertionFailure() << "cannot start the stand-in for " << title;
    }
    const auto windows = platform::createTopLevelWindows();
    if (!spinUntil(
            [&] {
                const auto window = windows->find(title);
                return window && window->owner == static_cast<platform::ProcessId>(tool.pid());
            },
            10000)) {
        return ::testing::AssertionFailure() << "the window \"" << title << "\" did not come up";
    }
    return ::testing::AssertionSuccess();
}

bool windowOpen(const std::string& title)
{
    return platform::createTopLevelWindows()->find(title).has_value();
}

// The program logged in to play alone, the game's stage scenario ready.
class MainWindowOtherTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!rig.startDisplay()) {
            GTEST_SKIP() << "needs Xvfb";
        }
        ASSERT_TRUE(rig.setUp(QStringLiteral("[server]\nopen-login = yes\n")));
        rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
        ASSERT_NO_FATAL_FAILURE(rig.login(0));
    }

    MainWindowRig rig;
};

TEST_F(MainWindowOtherTools, GoAsksTheManagerToolToCloseBeforeTheFolderIsPrepared)
{
    pb::standin::StandinProcess manager;
    ASSERT_TRUE(startTool(manager, "Dunex RBR Manager"));

    ASSERT_TRUE(rig.choose(QStringLiteral("WRC2008")));
    ASSERT_TRUE(rig.choose(QStringLiteral("Alder R4 WRC")));
    QPushButton* go = rig.button(PaneSlot::FreePlayStarts, QStringLiteral("cmdLocal"));
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(spinUntil([&] { return go->isEnabled(); }, 5000));
    ASSERT_TRUE(MainWindowRig::click(go));

    // By the time the game runs, the manager has gone: closed as its own Close closes it, by
    // itself, not ended by a signal.
    ASSERT_TRUE(spinUntil([&] { return rig.gameRuns(); }, 60000)) << rig.promptTexts();
    EXPECT_EQ(manager.exitCode(), std::optional<int>(pb::standin::kExitEnded));
    EXPECT_FALSE(windowOpen("Dunex RBR Manager"));
    EXPECT_EQ(rig.promptTexts(), "");
}

TEST_F(MainWindowOtherTools, PlayAloneWithoutRatioEndsTheFolderRatioToolByItsWindow)
{
    ASSERT_EQ(rig.root->settings().Ratio, 0);
    // The ratio tool of the game folder, run as Wine runs it: its command line names the file.
    pb::standin::StandinProcess ratioTool;
    const QString toolFile = rig.gamePath() + QStringLiteral("/Tarvo3DRatio.exe");
    ASSERT_TRUE(QFile::exists(toolFile));
    ASSERT_TRUE(startTool(ratioTool, "Tarvo3DRatio", {"--wine", toolFile.toStdString()}));

    QAction* playAlone = rig.window().menus().action(QStringLiteral("Simple_play(0)"));
    ASSERT_NE(playAlone, nullptr);
    ASSERT_TRUE(spinUntil([&] { return playAlone->isEnabled(); }, 5000));
    playAlone->trigger();

    ASSERT_TRUE(spinUntil([&] { return rig.gameRuns(); }, 60000)) << rig.promptTexts();
    EXPECT_EQ(ratioTool.waitExit(), std::optional<int>(128 + SIGKILL)) << "ended by the program";
    EXPECT_FALSE(windowOpen("Tarvo3DRatio"));
    EXPECT_EQ(rig.promptTexts(), "");
}

} // namespace
