#pragma once

// The rally flow as the program runs it against the stand-in server: the real transport, Qt's
// timers and the wall clock, over the choice panel of PanelRig and the game process given; the
// main window and the Parts of later issues recorded.

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "core/Waiter.h"
#include "fakes/RecordingRally.h"
#include "prep/support/PanelRig.h"
#include "rally/InGameParts.h"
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

// Lets the event loop run until the condition holds or the time is up. The condition is looked
// at after each batch of events; between them the loop sleeps rather than spins, woken at the
// latest by its own short timer, so a waiting test leaves the processor to the program it drives.
inline bool spinUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(10);
    while (!condition() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return condition();
}

// Whether the car damage, the in-game messages and the service-park buttons are the program's
// own (InGameParts) or recorded like the other Parts.
enum class InGame
{
    Recorded,
    Real,
};

struct LiveRally
{
    // An official championship of account 4711 ("driver") at the server's address. With a plug,
    // the end check and the session close are the ones plugged into it; otherwise recorded.
    LiveRally(PanelRig& rig, platform::GameProcess& process, const QString& serverBaseUrl,
              InGame inGame = InGame::Recorded, SessionPartsPlug* sessionParts = nullptr)
        : panel(rig), memory(process), plug(sessionParts), parts(partsFor(inGame))
    {
        config.mode = ConnectionMode::Championship;
        config.ServerBaseUrl = serverBaseUrl;
        config.AccountNumber = QStringLiteral("4711");
        config.LoginName = QStringLiteral("driver");
        config.PauseMode = 250;
        panel.c.lblNumero.setText(QStringLiteral("4711"));
        panel.c.lblPseudo.setText(QStringLiteral("driver"));
    }
    LiveRally(PanelRig& rig, platform::GameProcess& process, const QString& serverBaseUrl,
              SessionPartsPlug* sessionParts)
        : LiveRally(rig, process, serverBaseUrl, InGame::Recorded, sessionParts)
    {}

    // The in-game Parts real or recorded, the session's end plugged or recorded, the rest recorded.
    RallyParts partsFor(InGame inGame)
    {
        const bool real = inGame == InGame::Real;
        return RallyParts{real ? static_cast<CarDamage&>(inGameParts.damage()) : recorded,
                          recorded,
                          recorded,
                          real ? static_cast<InGameMessages&>(inGameParts.messages()) : recorded,
                          recorded,
                          plug != nullptr ? static_cast<SessionEndCheck&>(*plug) : recorded,
                          real ? static_cast<ServiceParks&>(inGameParts.serviceParks()) : recorded,
                          plug != nullptr ? static_cast<SessionClose&>(*plug) : recorded};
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
    MessageTexts messages;
    TimesTable times;
    RallyConfig config;
    InGameParts inGameParts{memory, map, config, panel.c.chkCumulDamages};
    SessionPartsPlug* plug;
    RallyParts parts;
    int closeMode = 0;
    RallyFlow flow{RallyFlowDeps{config,        memory,          map,      transfer, scheduler,    clock,
                                 sound,         panel.prompter,  messages, panel.c,  panel.stages, times,
                                 panel.records, window,          window,   window,   window,       parts,
                                 closeMode,     config.PauseMode}};
};

} // namespace pb::testkit
