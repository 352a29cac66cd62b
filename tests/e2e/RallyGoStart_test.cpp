// GO in an open rally, end to end from the start button: the start hands its run to the rally
// flow, which posts the stage's start report to the stand-in server over the real transport.
// The adapter below is the shape the program's wiring gives StageStartHost over the rally flow.

#include <gtest/gtest.h>

#include "app/ProfileSettings.h"
#include "app/RallyStartHost.h"
#include "app/RallyStateAccess.h"
#include "core/GameMemory.h"
#include "core/HttpForm.h"
#include "core/InstallErrors.h"
#include "core/ProgramLauncher.h"
#include "e2e/support/LiveRally.h"
#include "fakes/FakeGameProcess.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakeStartHosts.h"
#include "prep/StageStart.h"
#include "prep/StartButtonControls.h"
#include "prep/support/PanelRig.h"
#include "rally/CountdownTimer.h"
#include "rally/RallyFlow.h"
#include "rally/RallyServices.h"
#include "rally/RunReports.h"
#include "rally/StageLoader.h"
#include "rally/support/RallyRig.h"
#include "results/TimesTable.h"
#include "server/StandinServerProcess.h"

namespace {

using namespace pb;

// Rally section appended to the driver scenario, giving the server one open rally named
// Spring_Rally with one stage line; the values "Legends", "2" and "901" checked below also appear
// in that line.
const char* const kRallyScenario = R"([rally Spring_Rally]
stage = 1§0§1§0§01/05/2024 12:10:00§0§0§Legends§2§901§0
)";

} // namespace

TEST(RallyGoStart, GoPostsTheStagesStartReportWithItsKeysInOrder)
{
    ::standin::StandinServerProcess server;
    // The server runs the driver scenario followed by the rally section; the test stops here if it
    // fails to start, since every later step talks to it.
    ASSERT_TRUE(
        server.start(QString::fromUtf8(testkit::kDriverServerScenario) + QString::fromUtf8(kRallyScenario)));

    PanelRig panel;
    panel.game.write("RichardBurnsRally_SSE.exe", "game");
    testkit::FakeGameProcess process;
    process.setWindowPresent(false);
    testkit::LiveRally live(panel, process, server.baseUrl());
    RallyFlow& flow = live.flow;
    // A one-stage rally is installed into the flow's state, and the panel host is put in rally
    // mode before stage 1 is loaded.
    rig::installRally(flow.mutableState().rally, 1);
    panel.host.rally = true;
    flow.loader().LoadRallyStage();
    // Loading finishes asynchronously, so the event loop is spun for up to 5 s until the loader is
    // idle.
    ASSERT_TRUE(testkit::spinUntil([&] { return !flow.loader().isLoading(); }, 5000));

    RallyStateAccess access(flow.mutableState());
    ProfileSettings settings;
    // The host gives StageStart the rally flow, its state through access, the flow's live memory,
    // the panel state and settings.
    RallyStartHost host(flow, access, live.memory, panel.state, settings);
    QStringList log;
    testkit::FakeStartWindow window(log);
    window.values.GamePath = panel.game.path();
    window.values.LoadingMode = 0;
    window.values.PauseMode = 0;
    testkit::FakeStagePreparer preparer(log);
    testkit::FakeProcessRunner runner;
    InstallErrors installErrors;
    Processes processes(runner, panel.waiter, installErrors);
    ProgramLauncher launcher(processes, panel.game.path(), {"/opt/runner"});
    StartButtonControls starts;
    StartState state;
    // StageStart gets its collaborators in nested groups: launching and prompting, the panel's
    // controls and tables, the start button controls, the preparer, the rally host, the window,
    // and the StartState that cmdGo_Click fills.
    StageStart start({{launcher,
                       processes,
                       panel.prompter,
                       panel.waiter,
                       [](const QString&, const QString&) { return true; },
                       {}},
                      {panel.c, panel.state, panel.stages, panel.cars},
                      starts,
                      preparer,
                      host,
                      window,
                      state});
    start.cmdGo_Click();
    ASSERT_TRUE(state.GameProcess.has_value());
    EXPECT_TRUE(flow.state().run.RunPending);
    // GO must leave a game process in the start state and a pending run in the flow; the report
    // goes out asynchronously, so the test waits up to 10 s for the server's first logged request.
    ASSERT_TRUE(testkit::spinUntil([&] { return !server.requests().empty(); }, 10000));

    const ::standin::LoggedRequest request = server.requests().front();
    EXPECT_EQ(request.page, "first_start.asp");
    EXPECT_EQ(request.method, "POST");
    QStringList keys;
    QStringList values;
    // Each pair is split at its first '='. A pair without '=' gives indexOf -1, so the whole pair
    // becomes both key and value.
    for (const QByteArray& pair : QByteArray::fromStdString(request.body).split('&')) {
        keys << QString::fromLatin1(pair.left(pair.indexOf('=')));
        values << httpDecode(pair.mid(pair.indexOf('=') + 1), HttpEncoding::FormBody);
    }
    QStringList expectedKeys;
    // The keys are checked against the StageStart spec of the report table and against a literal
    // list, so a change to either one fails.
    for (const ReportKey key : reportSpec(Report::StageStart).keys) {
        expectedKeys << reportKeyName(key);
    }
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(keys, QStringList({"numero", "pseudo", "rallye", "ES", "statut", "PM", "auto", "temps", "IDCar",
                                 "version", "slot", "pack", "tyre"}));
    // These are the values of numero, pseudo, rallye, ES and statut; PM is the mod combo's text
    // followed by " - Legends".
    EXPECT_EQ(values.mid(0, 5), QStringList({"4711", "driver", "Spring_Rally", "1", "2"}));
    EXPECT_EQ(values[5], panel.c.cmbMod.currentText() + " - Legends");
    // A blank of the POST body goes out as the server reads it, "§" (0xA7).
    EXPECT_NE(request.body.find("\xA7-\xA7Legends&"), std::string::npos) << request.body;
    EXPECT_EQ(values[6], panel.c.cmbCar.currentText());
    // values[7] (temps) and values[9] (version) are not checked here.
    EXPECT_EQ(values[8], "901");
    // slot, pack and tyre; tyre is the tyre combo's current index written as a number.
    EXPECT_EQ(values.mid(10), QStringList({"2", "Legends", QString::number(panel.c.cmbTyre.currentIndex())}));

    // The row the start filled is the run's row of the times table.
    ASSERT_EQ(live.times.rowCount(), 1);
    // The start filled exactly one row: driver number and login, stage 1. The run record's session
    // is the rally's name.
    EXPECT_EQ(live.times.rowAt(0)[TimesColumn::Name], "4711 - driver");
    EXPECT_EQ(live.times.rowAt(0)[TimesColumn::StageNumber], "1");
    EXPECT_EQ(flow.state().run.Record.RunSession, "Spring_Rally");
}
