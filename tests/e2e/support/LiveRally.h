#pragma once

// The rally flow as the program runs it against the stand-in server: the real transport, Qt's
// timers and the wall clock, over the choice panel of PanelRig and the game process given; the
// main window and the Parts of later issues recorded.

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "core/Waiter.h"
#include "fakes/RecordingRally.h"
#include "prep/support/PanelRig.h"
#include "rally/RallyConfig.h"
#include "rally/RallyFlow.h"
#include "rally/Scheduler.h"
#include "rally/SessionPartsPlug.h"
#include "rally/WallClock.h"
#include "results/TimesTable.h"

namespace pb::testkit {

// The stand-in server's scenario head for account 4711 ("driver"); the rally sections follow it.
inline const char* const kDriverServerScenario = R"([server]
open-login = yes

[account 4711]
pseudo = driver
mdp = secret

)";

// Lets the event loop run until the condition holds or the time is up.
inline bool spinUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

struct LiveRally
{
    // An official championship of account 4711 ("driver") at the server's address. With a plug,
    // the end check and the session close are the ones plugged into it; otherwise recorded.
    LiveRally(PanelRig& rig, platform::GameProcess& process, const QString& serverBaseUrl,
              SessionPartsPlug* sessionParts = nullptr)
        : panel(rig), memory(process), plug(sessionParts)
    {
        config.mode = ConnectionMode::Championship;
        config.ServerBaseUrl = serverBaseUrl;
        config.AccountNumber = QStringLiteral("4711");
        config.LoginName = QStringLiteral("driver");
        config.PauseMode = 250;
        panel.c.lblNumero.setText(QStringLiteral("4711"));
        panel.c.lblPseudo.setText(QStringLiteral("driver"));
    }

    PanelRig& panel;
    GameMemory memory;
    GameMemoryMap map{memory};
    EventLoopWaiter waiter;
    QtHttpTransfer transfer{waiter};
    QtScheduler scheduler;
    SystemWallClock clock;
    RecordingSoundPlayer sound;
    RecordingRallyWindow window;
    RecordingRallyParts recorded;
    SessionPartsPlug* plug;
    RallyParts parts =
        plug != nullptr ? RallyParts{recorded, recorded, recorded, recorded, recorded, *plug, recorded, *plug}
                        : recorded.parts();
    MessageTexts messages;
    TimesTable times;
    RallyConfig config;
    int closeMode = 0;
    RallyFlow flow{
        RallyFlowDeps{config, memory,         map,      transfer, waiter,       scheduler, clock,
                      sound,  panel.prompter, messages, panel.c,  panel.stages, times,     panel.records,
                      window, window,         window,   window,   parts,        closeMode, config.PauseMode}};
};

} // namespace pb::testkit
