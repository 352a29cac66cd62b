// A free-play run through the program's own main window, as a driver makes it: logged in to play
// alone, a pack and a car chosen in the choice panel, GO on the free-play panel. The game folder
// is prepared with the real 7-Zip, the stand-in game is started through the launcher setting and
// driven through its menus to the stage, plays it, and is closed in its end-of-stage menu. The
// times list shows the driven times, the records panel the run, and no server hears of it.

#include <gtest/gtest.h>

#include <csignal>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "e2e/support/MainWindowRig.h"
#include "prep/ui/ChoicePanelView.h"

namespace {

using namespace pb;
using e2e::MainWindowRig;
using testkit::spinUntil;

// WRC2008's Alder R4 WRC chosen and GO pressed on the free-play panel: the game is started, driven
// to the stage, plays it and is closed in its end menu.
void playAFreeStage(MainWindowRig& rig)
{
    ASSERT_TRUE(rig.choose(QStringLiteral("WRC2008")));
    ASSERT_TRUE(rig.choose(QStringLiteral("Alder R4 WRC")));
    QPushButton* go = rig.button(PaneSlot::FreePlayStarts, QStringLiteral("cmdLocal"));
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(spinUntil([&] { return go->isEnabled(); }, 5000));
    rig.screenshot(QStringLiteral("free-play-before-go"));
    ASSERT_TRUE(MainWindowRig::click(go));
    EXPECT_EQ(rig.promptTexts(), "");

    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["menuA"] == "12"; }, 20000))
        << "the client did not drive the menus: menu A " << rig.gameState()["menuA"] << "; "
        << rig.promptTexts();
    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["finish"] == "1"; }, 20000));
    ASSERT_TRUE(spinUntil([&] { return !rig.gameRuns(); }, 20000))
        << "the game was not closed; it is at step " << rig.gameState()["step"];
}

// The records panel's label of the practice best's time.
QLabel* practiceTime(MainWindow& window)
{
    QWidget* records = window.pane(PaneSlot::RecordsPanel);
    return records != nullptr ? records->findChild<QLabel*>(QStringLiteral("LblFTreco")) : nullptr;
}

TEST(MainWindowFreePlay, GoPreparesTheFolderPlaysTheStageAndKeepsItsRecordsWithoutAServer)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rig.setUp(QStringLiteral("[server]\nopen-login = yes\n")));
    rig.store.set(kSettingsApplication, MainWindowRig::kProfile, "ViewChronoManager", "1");
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    rig.login(0);
    MainWindow& window = rig.window();

    // The game started through the launcher, driven to the stage, played, closed in its end menu.
    ASSERT_NO_FATAL_FAILURE(playAFreeStage(rig));
    auto shown = rig.gameState();
    EXPECT_EQ(shown["fault"], "");
    EXPECT_EQ(shown["menuB"], "17") << "closed in the end-of-stage menu";
    EXPECT_EQ(shown["starttext"].substr(0, 8), "driver\\n");

    // The times list: the run's one row with the driven times.
    ASSERT_TRUE(spinUntil(
        [&] {
            const auto rows = rig.timesList();
            return rows.size() == 1 && rows[0][TimesColumn::Time] == "02:05.42";
        },
        10000));
    const TimesRow row = rig.timesList().front();
    EXPECT_EQ(row[TimesColumn::Name], "4711 - driver");
    EXPECT_EQ(row[TimesColumn::Pack], "WRC2008");
    EXPECT_EQ(row[TimesColumn::Car], "Alder R4 WRC");
    EXPECT_EQ(row[TimesColumn::Split1], "00:41.37");
    EXPECT_EQ(row[TimesColumn::Split2], "01:23.50");
    EXPECT_EQ(row[TimesColumn::Status], "") << "a status is a rally stage's";
    EXPECT_EQ(row[TimesColumn::LiveSession], "");

    // The right button on the list opens the window's pop-up menu, entries enabled outside a
    // session.
    auto* list = qobject_cast<QAbstractItemView*>(window.pane(PaneSlot::TimesList));
    ASSERT_NE(list, nullptr);
    emit list->customContextMenuRequested(QPoint(5, 5));
    QMenu* popUp = window.findChild<QMenu*>(QStringLiteral("Popup"));
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(spinUntil([&] { return popUp->isVisible(); }, 2000));
    EXPECT_TRUE(window.menus().action(QStringLiteral("ClearTimes"))->isEnabled());
    popUp->hide();

    // The records panel shows the run as the practice best of this car on this stage.
    QWidget* records = window.pane(PaneSlot::RecordsPanel);
    QLabel* practice = practiceTime(window);
    ASSERT_NE(practice, nullptr);
    EXPECT_TRUE(spinUntil([&] { return practice->text() == "02:05.42"; }, 5000))
        << practice->text().toStdString();
    EXPECT_EQ(records->findChild<QLabel*>(QStringLiteral("LblSp1reco"))->text(), "00:41.37");
    rig.screenshot(QStringLiteral("free-play-after-the-run"));

    // Its close image takes it out of the layout and switches the setting off.
    EXPECT_TRUE(records->isVisibleTo(&window));
    records->findChild<QToolButton*>(QStringLiteral("btnCloseChrono"))->click();
    EXPECT_FALSE(records->isVisibleTo(&window));
    EXPECT_EQ(rig.root->settings().ViewChronoManager, 0);

    EXPECT_EQ(rig.promptTexts(), "");
    EXPECT_TRUE(rig.server.requests().empty()) << "free play reports to no server";
    ASSERT_NE(rig.clockSetter, nullptr);
    EXPECT_TRUE(rig.clockSetter->set.empty());
}

// An installation whose records file is still the older Access (Jet) file: the run is kept in
// Chronos.sqlite beside it and shows in the panel, the old file is not touched, and the driver is
// told once.
TEST(MainWindowFreePlay, AnAccessRecordsFileIsLeftAsItIsAndTheRunIsKeptBesideIt)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(
        rig.setUp(QStringLiteral("[server]\nopen-login = yes\n"), {QStringLiteral("--access-records-db")}));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    const QString installed = rig.gamePath() + QStringLiteral("/Chronos/Chronos.mdb");
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    ASSERT_TRUE(original.startsWith(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19)));
    rig.login(0);

    ASSERT_NO_FATAL_FAILURE(playAFreeStage(rig));
    QLabel* practice = practiceTime(rig.window());
    ASSERT_NE(practice, nullptr);
    EXPECT_TRUE(spinUntil([&] { return practice->text() == "02:05.42"; }, 5000))
        << practice->text().toStdString();
    EXPECT_TRUE(QFile::exists(rig.gamePath() + QStringLiteral("/Chronos/Chronos.sqlite")));
    ASSERT_TRUE(spinUntil([&] { return !rig.prompter.prompts().empty(); }, 5000));
    ASSERT_EQ(rig.prompter.prompts().size(), 1u) << rig.promptTexts();
    EXPECT_TRUE(rig.prompter.prompts()[0].text.contains(QStringLiteral("not carried over")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original) << "the installation's file is unchanged, byte for byte";
}

} // namespace
