// A free-play run through the program's own main window, as a driver makes it: logged in to play
// alone, a pack and a car chosen in the choice panel, GO on the free-play panel. The game folder
// is prepared with the real 7-Zip, the stand-in game is started through the launcher setting and
// driven through its menus to the stage, plays it, and is closed in its end-of-stage menu. The
// times list shows the driven times, the records panel the run, and no server hears of it. With
// the cumulative-damage box ticked the car's damage goes on into the next run.

#include <gtest/gtest.h>

#include <csignal>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "e2e/support/MainWindowRig.h"
#include "game/GameLayout.h"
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

// The car block's value at offset 1161 as the stand-in's state file shows it: its runs of bytes
// changed from the block the game loaded, "offset:HEX" separated by ",".
constexpr int kDamagedOffset = 1161;
const std::string kDamagedRun = "," + std::to_string(kDamagedOffset) + ":EFCDAB00"; // 0x00ABCDEF

bool carShowsDamage(const MainWindowRig& rig)
{
    return ("," + rig.gameState()["carblock"]).find(kDamagedRun) != std::string::npos;
}

// The next game's run, as far as being under way for a while; the test ends that game.
void startAnotherRun(MainWindowRig& rig)
{
    rig.setStageScenario(QStringLiteral("timeout 60\nlength 5000\nwait menu A 12\nsleep 1\nload\nsleep 1\n"
                                        "go\ndrive 2500 3\nsleep 50\n"));
    QFile::remove(rig.statePath()); // what the game before showed goes with it
    QPushButton* go = rig.button(PaneSlot::FreePlayStarts, QStringLiteral("cmdLocal"));
    ASSERT_TRUE(spinUntil([&] { return go != nullptr && go->isEnabled(); }, 10000));
    ASSERT_TRUE(MainWindowRig::click(go));
    ASSERT_TRUE(spinUntil(
        [&] {
            const std::string distance = rig.gameState()["distance"];
            return !distance.empty() && distance != "?" && std::stof(distance) >= 2000.0f;
        },
        30000))
        << "the run did not get under way; the game is at step " << rig.gameState()["step"];
}

void endTheRun(MainWindowRig& rig)
{
    rig.endGame();
    ASSERT_TRUE(spinUntil([&] { return !rig.gameRuns(); }, 10000));
}

TEST(MainWindowFreePlay, TheCumulativeDamageBoxCarriesTheCarsDamageIntoTheNextRunUntilItIsUnticked)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rig.setUp(QStringLiteral("[server]\nopen-login = yes\n")));
    rig.login(0);
    auto* box = rig.window().choiceView().findChild<QCheckBox*>(QStringLiteral("chkCumulDamages"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled());
    box->click();
    ASSERT_TRUE(box->isChecked());

    // The stage played with the box ticked: the car is damaged on the way to the finish.
    const QString damaging =
        QString::fromUtf8(e2e::kDrivenStageScenario)
            .replace(QStringLiteral("finish 125.42"), QStringLiteral("poke %1 i32 %2\nfinish 125.42")
                                                          .arg(pb::standin::kCarBlock + kDamagedOffset)
                                                          .arg(0x00ABCDEF));
    rig.setStageScenario(damaging);
    ASSERT_NO_FATAL_FAILURE(playAFreeStage(rig));

    // The next run's new car takes that damage once under way.
    ASSERT_NO_FATAL_FAILURE(startAnotherRun(rig));
    EXPECT_TRUE(spinUntil([&] { return carShowsDamage(rig); }, 10000))
        << "no damage carried: " << rig.gameState()["carblock"];
    EXPECT_FALSE(box->isEnabled()) << "the box stays as it is during a run";
    ASSERT_NO_FATAL_FAILURE(endTheRun(rig));

    // Unticked: the next run's car is the one the game loaded.
    ASSERT_TRUE(spinUntil([&] { return box->isEnabled(); }, 10000));
    box->click();
    ASSERT_FALSE(box->isChecked());
    ASSERT_NO_FATAL_FAILURE(startAnotherRun(rig));
    EXPECT_FALSE(carShowsDamage(rig)) << rig.gameState()["carblock"];
    ASSERT_NO_FATAL_FAILURE(endTheRun(rig));
    EXPECT_EQ(rig.gameState()["fault"], "");
    EXPECT_EQ(rig.promptTexts(), "");
}

} // namespace
