#pragma once

// The rally flow as the program builds it, over the real game-process backend (the stand-in game
// is its game), the real transport and Qt's timers, with the main window and the Parts of later
// issues recorded. An official rally of two stages is installed and stage 1 loaded.

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "core/Waiter.h"
#include "e2e/support/OwnXServer.h"
#include "fakes/RecordingRally.h"
#include "platform/GameProcess.h"
#include "prep/support/PanelRig.h"
#include "rally/InGameParts.h"
#include "rally/RallyConfig.h"
#include "rally/RallyFlow.h"
#include "rally/Scheduler.h"
#include "rally/StageLoader.h"
#include "rally/support/RallyRig.h"
#include "rally/WallClock.h"
#include "results/TimesTable.h"

namespace e2e {

using namespace pb;

inline const QString kGameProgram = QStringLiteral(PB_BINARY_DIR "/testkit/game/standin-game");

// Whether the car damage, the in-game messages and the service-park buttons are the program's
// own or recorded like the other Parts.
enum class InGame
{
    Recorded,
    Real,
};

struct StandinRally
{
    StandinRally(const QString& serverBaseUrl, InGame inGameParts)
        : parts(inGameParts == InGame::Real ? inGame.with(recorded) : recorded.parts())
    {
        panel.c.lblNumero.setText(QStringLiteral("4711"));
        panel.c.lblPseudo.setText(QStringLiteral("driver"));
        config.mode = ConnectionMode::Championship;
        config.ServerBaseUrl = serverBaseUrl;
        config.AccountNumber = QStringLiteral("4711");
        config.LoginName = QStringLiteral("driver");
        config.PauseMode = 250;
        rig::installRally(flow.mutableState().rally, 2);
        panel.host.rally = true;
    }

    // Stage 1 loaded as entering the rally loads it.
    bool loadFirstStage()
    {
        flow.loader().LoadRallyStage();
        return spinUntil([this] { return !flow.loader().isLoading(); }, 5000);
    }

    PanelRig panel;
    std::unique_ptr<platform::GameProcess> process = platform::createGameProcess(kGameProgram.toStdString());
    GameMemory memory{*process};
    GameMemoryMap map{memory};
    EventLoopWaiter waiter;
    QtHttpTransfer transfer{waiter};
    QtScheduler scheduler;
    SystemWallClock clock;
    testkit::RecordingSoundPlayer sound;
    testkit::RecordingRallyWindow window;
    testkit::RecordingRallyParts recorded;
    MessageTexts messages;
    TimesTable times;
    RallyConfig config;
    int closeMode = 0;
    InGameParts inGame{memory, map, config};
    RallyParts parts;
    RallyFlow flow{
        RallyFlowDeps{config, memory,         map,      transfer, waiter,       scheduler, clock,
                      sound,  panel.prompter, messages, panel.c,  panel.stages, times,     panel.records,
                      window, window,         window,   window,   parts,        closeMode, config.PauseMode}};
};

} // namespace e2e
