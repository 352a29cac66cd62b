#pragma once

// The rally flow over fakes: the game as a byte map, the server as a recording transfer, the
// clock and the timers moved by the test, the main window and the later Parts recorded, and a
// loaded choice panel over a scratch game folder.

#include "core/GameAddresses.h"
#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "core/HttpForm.h"
#include "core/Messages.h"
#include "fakes/FakeGameProcess.h"
#include "fakes/FakeHttpTransfer.h"
#include "fakes/FakeScheduler.h"
#include "fakes/FakeWallClock.h"
#include "fakes/RecordingRally.h"
#include "prep/support/PanelRig.h"
#include "rally/CountdownTimer.h"
#include "rally/CumulativeDamage.h"
#include "rally/Itinerary.h"
#include "rally/RallyConfig.h"
#include "rally/RallyFlow.h"
#include "rally/RallyServices.h"
#include "rally/ReportOutbox.h"
#include "rally/SessionPartsPlug.h"
#include "rally/StageLoader.h"
#include "rally/StageTimingLoop.h"
#include "rally/StartCountdown.h"
#include "results/TimesTable.h"

namespace rig {

using namespace pb;

constexpr game::Address kBase = 0x0A000000;
constexpr game::Address kTrack = 0x0A080000;

// The game's run structure in the fake process, as the stand-in lays it out.
struct GameRun
{
    explicit GameRun(testkit::FakeGameProcess& game) : game(game)
    {
        game.pokeLong(game::GameBasePointer, static_cast<std::int32_t>(kBase));
        game.pokeLong(game::StageLengthPointer, static_cast<std::int32_t>(kTrack));
        length(5000);
        atStart();
    }
    void length(std::int32_t metres) { game.pokeLong(kTrack + game::StageLengthOffset, metres); }
    void atStart()
    {
        game.pokeFloat(kBase + game::GameBaseStartPhase, 7.0f);
        game.pokeLong(kBase + game::GameBaseStatus, 0);
        game.pokeFloat(kBase + game::GameBaseDistance, 0);
        game.pokeLong(kBase + game::GameBaseSplitCounter, 0);
        game.pokeFloat(kBase + game::GameBaseSplit1, 0);
        game.pokeFloat(kBase + game::GameBaseSplit2, 0);
        game.pokeLong(kBase + game::GameBaseFinishFlag, 0);
        game.pokeFloat(kBase + game::GameBaseFinalTime, 0);
    }
    void go(float distance)
    {
        game.pokeFloat(kBase + game::GameBaseStartPhase, 0.0f);
        game.pokeFloat(kBase + game::GameBaseDistance, distance);
    }
    void split(int number, float seconds)
    {
        game.pokeFloat(kBase + (number == 1 ? game::GameBaseSplit1 : game::GameBaseSplit2), seconds);
        game.pokeLong(kBase + game::GameBaseSplitCounter, number);
    }
    void finish(float seconds)
    {
        game.pokeFloat(kBase + game::GameBaseFinalTime, seconds);
        game.pokeLong(kBase + game::GameBaseFinishFlag, 1);
    }

    testkit::FakeGameProcess& game;
};

// One request as the server would read it: page, then "key=value" in order, values decoded.
inline QStringList keysOf(const testkit::FakeHttpTransfer::Request& request)
{
    const bool post = request.method == QLatin1String("POST");
    QByteArray raw = post ? request.body : request.url.mid(request.url.indexOf('?') + 1);
    if (!post && !request.url.contains('?')) {
        raw.clear();
    }
    QStringList pairs;
    for (const QByteArray& pair : raw.split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const qsizetype eq = pair.indexOf('=');
        const auto encoding = post ? HttpEncoding::FormBody : HttpEncoding::Query;
        pairs << httpDecode(pair.left(eq), encoding) + QLatin1Char('=') +
                     httpDecode(pair.mid(eq + 1), encoding);
    }
    return pairs;
}

// A rally as the installation leaves it: `stages` English stages (country 1, stage n - 1) with
// the Legends pack and its car 2, car ids 901.., stage n starting at 12:(10 n):00 on 1 May 2024.
inline void installRally(InstalledRally& rally, int stages, const QString& prefix = {})
{
    rally.RallyId = QStringLiteral("Spring_Rally");
    rally.Session.Name = QStringLiteral("Spring Rally");
    rally.PagePrefix = prefix;
    (void)rally.setStageCount(stages);
    for (int n = 1; n <= stages; ++n) {
        const auto i = static_cast<std::size_t>(n);
        rally.Session.Pack[i] = QStringLiteral("Legends");
        rally.Session.Car[i] = 2;
        rally.Session.Country[i] = 1;
        rally.Session.Stage[i] = n - 1;
        rally.Session.Surface[i] = 1;
        rally.Session.Weather[i] = 0;
        rally.Session.Light[i] = 0;
        rally.Session.CarId[i] = 900 + n;
        rally.Session.StartTime[i] =
            QStringLiteral("01/05/2024 12:%1:00").arg(10 * n, 2, 10, QLatin1Char('0'));
    }
    rally.CurrentStage = 1;
    rally.RallyInProgress = true;
    rally.SessionOpenFlag = true;
}

// The Parts a rig runs for real; the others are recorded.
struct RealParts
{
    bool session = false;   // the end check and the session close, through the plug (SessionRig
                            // plugs the real ones in)
    bool carDamage = false; // the car damage carried from run to run, over the fake game
};

struct RallyRig
{
    explicit RallyRig(RealParts realParts = {}) : real(realParts)
    {
        config.mode = ConnectionMode::Championship;
        config.ServerBaseUrl = QStringLiteral("http://server.test/");
        config.AccountNumber = QStringLiteral("4711");
        config.LoginName = QStringLiteral("driver");
        config.ConfigVersion = QStringLiteral("3.2");
        config.PauseMode = 250;
        panel.c.lblNumero.setText(QStringLiteral("4711"));
        panel.c.lblPseudo.setText(QStringLiteral("driver"));
        game.setWindowPresent(false);
    }

    // An official rally of `stages` stages on English stages with the Legends pack, stage 1 next.
    void openRally(int stages, const QString& prefix = {})
    {
        installRally(flow.mutableState().rally, stages, prefix);
        panel.host.rally = true;
    }

    // The start of stage CurrentStage as GO makes it.
    void begin()
    {
        RunStart start;
        start.identity.RunDriver = QStringLiteral("4711 - driver");
        start.row[TimesColumn::Name] = QStringLiteral("4711 - driver");
        start.row[TimesColumn::StageNumber] = QString::number(flow.state().rally.CurrentStage);
        flow.beginStart({});
        flow.beginRun(start);
    }

    // Stage CurrentStage loaded and started, the game up at the start line, in its menus, and
    // patched.
    void startCurrentStage()
    {
        flow.loader().LoadRallyStage();
        scheduler.runDue();
        begin();
        scheduler.runDue();
        game.setWindowPresent(true);
        game.pokeLong(kBase + game::GameBaseStatus, 1);
        tick(2);
    }

    // Ticks of the timing loop, with the scheduler's due work after each, as the event loop runs it.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            flow.timingLoop().sndTimer_Timer();
            scheduler.advance(100);
        }
    }

    std::vector<QString> pages() const { return server.pages(); }
    const testkit::FakeHttpTransfer::Request& request(const QString& page) const
    {
        for (const auto& r : server.requests()) {
            if (r.page() == page) {
                return r;
            }
        }
        static const testkit::FakeHttpTransfer::Request none{};
        return none;
    }
    const TimesRow& lastRow() const { return times.rowAt(times.rowCount() - 1); }

    RealParts real;
    PanelRig panel;
    testkit::FakeGameProcess game;
    GameMemory memory{game};
    GameMemoryMap map{memory};
    GameRun run{game};
    testkit::FakeHttpTransfer server;
    testkit::FakeScheduler scheduler;
    testkit::FakeWallClock clock;
    testkit::RecordingSoundPlayer sound;
    testkit::RecordingRallyWindow window;
    testkit::RecordingRallyParts recorded;
    SessionPartsPlug plug;
    CumulativeDamage carDamage{memory, map, panel.c.chkCumulDamages};
    RallyParts parts{real.carDamage ? static_cast<CarDamage&>(carDamage) : recorded,
                     recorded,
                     recorded,
                     recorded,
                     recorded,
                     real.session ? static_cast<SessionEndCheck&>(plug) : recorded,
                     recorded,
                     real.session ? static_cast<SessionClose&>(plug) : recorded};
    MessageTexts messages;
    TimesTable times;
    RallyConfig config;
    int closeMode = 0;
    int pauseMode = 250;
    RallyFlow flow{RallyFlowDeps{config,        memory,         map,      server,  scheduler,    clock,
                                 sound,         panel.prompter, messages, panel.c, panel.stages, times,
                                 panel.records, window,         window,   window,  window,       parts,
                                 closeMode,     pauseMode}};
};

} // namespace rig
