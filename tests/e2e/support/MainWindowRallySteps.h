#pragma once

// The driver's steps of a rally through the main window, shared by its end-to-end tests: the
// entry's modal windows answered, a stage started by GO and played by the stand-in game, and the
// stand-in server's raw log read back against the expected requests.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>

#include "e2e/support/MainWindowRig.h"
#include "e2e/support/StandinRun.h"
#include "rally/RallyFlow.h"
#include "rally/RallyState.h"
#include "rally/ReportOutbox.h"
#include "rally/RunReports.h"
#include "rally/StageLoader.h"
#include "rally/ui/CarClassDialog.h"
#include "rally/ui/EventListWindow.h"

namespace e2e {

// Clicks once the answerer's turn is over: what the click opens modally is answered in turn.
inline void later(QPushButton* button)
{
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
}

// The list window: the first entry entered once the list is there, with the session's password;
// the car-class dialog: the given class.
inline std::function<bool(QWidget&)> entryAnswers(const QString& password, int carClass)
{
    return [password, carClass](QWidget& modal) {
        if (auto* list = qobject_cast<pb::EventListWindow*>(&modal)) {
            if (list->list()->count() == 0 || !list->enterButton()->isEnabled()) {
                return false;
            }
            list->list()->setCurrentRow(0);
            if (list->passwordBox() != nullptr) {
                list->passwordBox()->setText(password);
            }
            later(list->enterButton());
            return true;
        }
        if (auto* dialog = qobject_cast<pb::CarClassDialog*>(&modal)) {
            if (QRadioButton* option = dialog->option(carClass)) {
                option->click();
            }
            later(dialog->continueButton());
            return true;
        }
        return false;
    };
}

struct ExpectedRequest
{
    const char* page;
    const char* method;
    std::optional<pb::Report> report; // whose keys the request carries, in order
};

// The log from `first` on against the expected requests: pages, methods, keys in order.
inline void expectRequests(const std::vector<::standin::LoggedRequest>& log, std::size_t first,
                           const std::vector<ExpectedRequest>& expected)
{
    std::vector<std::string> pages;
    for (std::size_t i = first; i < log.size(); ++i) {
        pages.push_back(log[i].method + " " + log[i].page);
    }
    ASSERT_EQ(pages.size(), expected.size()) << ::testing::PrintToString(pages);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ::standin::LoggedRequest& request = log[first + i];
        SCOPED_TRACE(std::to_string(i) + " " + expected[i].page);
        EXPECT_EQ(request.page, expected[i].page);
        EXPECT_EQ(request.method, expected[i].method);
        if (expected[i].report) {
            QStringList names;
            for (const pb::ReportKey key : pb::reportSpec(*expected[i].report).keys) {
                names << pb::reportKeyName(key);
            }
            EXPECT_EQ(loggedKeyNames(request), names);
        }
    }
}

// Enters the official rally from the session panel: the clock, the list, the class, the
// installation.
inline void enterOfficialRally(MainWindowRig& rig, int carClass)
{
    pb::RallyFlow& flow = rig.root->rally()->flow();
    ModalAnswerer answers(entryAnswers({}, carClass));
    ASSERT_TRUE(MainWindowRig::click(
        rig.button(pb::PaneSlot::ChampionshipControls, QStringLiteral("cmdChampionship"))));
    ASSERT_TRUE(pb::testkit::spinUntil([&] { return flow.state().rally.RallyInProgress; }, 10000))
        << rig.promptTexts();
    EXPECT_EQ(answers.answered, 2) << "the list and the class";
}

// A session imposes no pack: the driver's own choice, then the session panel's entry button and
// the list window.
inline void enterPublicSession(MainWindowRig& rig, const QString& password)
{
    pb::RallyFlow& flow = rig.root->rally()->flow();
    ASSERT_TRUE(rig.choose(QStringLiteral("WRC2008")));
    ASSERT_TRUE(rig.choose(QStringLiteral("Alder R4 WRC")));
    ModalAnswerer answers(entryAnswers(password, 0));
    ASSERT_TRUE(MainWindowRig::click(rig.button(pb::PaneSlot::PublicControls, QStringLiteral("cmdPublic"))));
    ASSERT_TRUE(pb::testkit::spinUntil([&] { return flow.state().rally.RallyInProgress; }, 10000))
        << rig.promptTexts();
    EXPECT_EQ(answers.answered, 1) << "the list";
}

// Waits until the stage is the current one, loaded, with GO of the session panel offered.
inline void waitForGo(MainWindowRig& rig, pb::PaneSlot panel, const char* goName, int stage)
{
    QPushButton* go = rig.button(panel, QString::fromLatin1(goName));
    ASSERT_NE(go, nullptr);
    pb::RallyFlow& flow = rig.root->rally()->flow();
    ASSERT_TRUE(pb::testkit::spinUntil(
        [&] {
            return flow.state().rally.CurrentStage == stage && !flow.loader().isLoading() && go->isEnabled();
        },
        60000))
        << "GO is not offered: " << go->text().toStdString() << ", stage " << flow.state().rally.CurrentStage
        << (flow.loader().isLoading() ? " loading" : "") << "; " << rig.promptTexts() << "; "
        << rig.requestPages();
}

// Waits for GO of the session panel and clicks it: the game starts on the stage scenario.
inline void startStage(MainWindowRig& rig, pb::PaneSlot panel, const char* goName, int stage)
{
    ASSERT_NO_FATAL_FAILURE(waitForGo(rig, panel, goName, stage));
    QFile::remove(rig.statePath());
    ASSERT_TRUE(MainWindowRig::click(rig.button(panel, QString::fromLatin1(goName))));
}

// Waits for GO of the session panel, clicks it, and waits until the stand-in game has played the
// stage and the client has closed it. The game's restart label is the client's (once the stage
// was restarted, the second restart closes the game).
inline void playStage(MainWindowRig& rig, pb::PaneSlot panel, const char* goName, int stage,
                      const char* restartLabel = "Restart forbidden")
{
    SCOPED_TRACE("stage " + std::to_string(stage));
    ASSERT_NO_FATAL_FAILURE(startStage(rig, panel, goName, stage));
    ASSERT_TRUE(pb::testkit::spinUntil([&] { return rig.gameState()["finish"] == "1"; }, 30000))
        << "the game is at step " << rig.gameState()["step"] << ", menu A " << rig.gameState()["menuA"]
        << "; " << rig.promptTexts();
    ASSERT_TRUE(pb::testkit::spinUntil([&] { return !rig.gameRuns(); }, 20000))
        << "the game was not closed; it is at step " << rig.gameState()["step"];
    EXPECT_EQ(rig.gameState()["fault"], "");
    EXPECT_EQ(rig.gameState()["restartlabel"], restartLabel);
}

// Waits until the rally is over: checked, closed, reset.
inline void waitForRallyClosed(MainWindowRig& rig)
{
    pb::RallyFlow& flow = rig.root->rally()->flow();
    ASSERT_TRUE(pb::testkit::spinUntil([&] { return !flow.state().rally.RallyInProgress; }, 30000));
    ASSERT_TRUE(pb::testkit::spinUntil(
        [&] { return flow.reports().isIdle() && flow.state().rally.RallyId.isEmpty(); }, 10000));
}

// The requests of a stage played to its finish: its start, two splits, the finish; then the
// server is asked whether it holds every time, after stage 1 and after the last stage only.
inline std::vector<ExpectedRequest> playedStage(const char* startPage, bool checked = true)
{
    std::vector<ExpectedRequest> requests{
        {startPage, "POST", pb::Report::StageStart},
        {"post_split.asp", "GET", pb::Report::Split},
        {"post_split.asp", "GET", pb::Report::Split},
        {"post_end.asp", "GET", pb::Report::Finish},
    };
    if (checked) {
        requests.push_back({"post_session.asp", "GET", pb::Report::SessionCheck});
    }
    return requests;
}

inline std::vector<ExpectedRequest> entryRequests()
{
    return {
        {"date_heure.asp", "GET", pb::Report::ServerClock},
        {"official_session_active.asp", "GET", pb::Report::OfficialList},
        {"test_car_choice.asp", "GET", pb::Report::CarClassQuery},
        {"installation.asp", "GET", pb::Report::OfficialInstall},
    };
}

// The end of the rally: every time posted, the close.
inline std::vector<ExpectedRequest> closeRequests()
{
    return {{"post_all_times.asp", "GET", std::nullopt}, {"post_close.asp", "POST", pb::Report::FullClose}};
}

inline std::vector<ExpectedRequest> joined(std::initializer_list<std::vector<ExpectedRequest>> parts)
{
    std::vector<ExpectedRequest> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A row of the times list: its stage, time and status.
inline void expectRow(const pb::TimesRow& row, int stage, const QString& time, const QString& status)
{
    SCOPED_TRACE("row of stage " + std::to_string(stage));
    EXPECT_EQ(row[pb::TimesColumn::StageNumber], QString::number(stage));
    EXPECT_EQ(row[pb::TimesColumn::Time], time);
    EXPECT_EQ(row[pb::TimesColumn::Status], status);
}

// A row of a stage booked without being driven: its status, and a forfeit time in place of one.
inline void expectBookedRow(const pb::TimesRow& row, int stage, const QString& status)
{
    SCOPED_TRACE("row of stage " + std::to_string(stage));
    EXPECT_EQ(row[pb::TimesColumn::StageNumber], QString::number(stage));
    EXPECT_EQ(row[pb::TimesColumn::Status], status);
    EXPECT_NE(row[pb::TimesColumn::Time], "");
}

// An official rally through the main window: the display started (the test skipped without
// one), then enter() logs in to championships and enters the rally with class 2.
class OfficialRallyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!rig.startDisplay()) {
            GTEST_SKIP() << "needs Xvfb";
        }
    }

    void enter(const QString& serverScenario, const QString& stageScenario)
    {
        ASSERT_TRUE(rig.setUp(serverScenario));
        rig.setStageScenario(stageScenario);
        ASSERT_NO_FATAL_FAILURE(rig.login(2));
        afterLogin = rig.server.requests().size();
        ASSERT_NO_FATAL_FAILURE(enterOfficialRally(rig, 2));
    }

    pb::RallyFlow& flow() { return rig.root->rally()->flow(); }
    pb::MainWindow& window() { return rig.window(); }
    QPushButton* panelButton(const char* name)
    {
        return rig.button(pb::PaneSlot::ChampionshipControls, QString::fromLatin1(name));
    }

    void waitForGo(int stage) { e2e::waitForGo(rig, pb::PaneSlot::ChampionshipControls, "cmdGo", stage); }
    void start(int stage) { startStage(rig, pb::PaneSlot::ChampionshipControls, "cmdGo", stage); }
    void play(int stage, const char* restartLabel = "Restart forbidden")
    {
        playStage(rig, pb::PaneSlot::ChampionshipControls, "cmdGo", stage, restartLabel);
    }

    // The server's log from the entry on: no request marked, the expected ones in order.
    void expectLog(const std::vector<ExpectedRequest>& expected)
    {
        EXPECT_EQ(rig.server.mismatches(), std::vector<std::string>{});
        expectRequests(rig.server.requests(), afterLogin, expected);
    }

    MainWindowRig rig;
    std::size_t afterLogin = 0;
};

// The stand-in server of these tests: strict about the keys, its clock now, account 4711 ("driver").
// Each stage 1 starts soon after the server, so that its start window opens while the test runs;
// the later stages may be started as soon as the one before is done.
inline const char* const kServerHead = R"([server]
open-login = yes
strict = yes
clock = now

[files]
update.txt = 0.6|Pitboard2010 0.6|{base}download.html

[account 4711]
pseudo = driver
mdp = secret

)";

} // namespace e2e
