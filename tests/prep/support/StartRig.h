#pragma once

#include "core/InstallErrors.h"
#include "core/Processes.h"
#include "core/ProgramLauncher.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakeStartHosts.h"
#include "fakes/FakeTopLevelWindows.h"
#include "prep/PlayAloneStart.h"
#include "prep/StageStart.h"
#include "prep/StartButtonControls.h"
#include "prep/support/PanelRig.h"

// The start roads over the loaded choice panel of PanelRig, with the rally side, the window and
// the preparation recording into one log, and the game started through a runner that records.
struct StartRig
{
    StartRig()
    {
        for (const char* program : {"RichardBurnsRally_SSE.exe", "RBRdll.exe", "Tarvo3DRatio.exe"}) {
            panel.game.write(program, "program");
        }
        panel.game.write("RichardBurnsRally.ini", "[Settings]\r\nFullscreen= true\r\n");
        window.values.GamePath = panel.game.path();
        window.values.LoadingMode = 2;
        window.values.PauseMode = 500;
        processes.setTopLevelWindows(windows);
    }

    // A car of a current pack on a plain stage, as a driver leaves the panel before GO.
    void chooseFreePlay()
    {
        c().cmbPack.setCurrentIndex(1); // Legends
        c().cmbCar.setCurrentIndex(2);  // Quattro
        c().cmbMod.setCurrentIndex(2);  // Gravel Mod
        c().cmbCountry.setCurrentIndex(1);
        c().cmbStage.setCurrentIndex(1);
        c().cmbWeather.setCurrentIndex(0);
        c().cmbNight.setCurrentIndex(0);
    }

    pb::ChoicePanelControls& c() { return panel.c; }
    pb::StartContext context()
    {
        return {{launcher, processes, panel.prompter, panel.waiter,
                 [](const QString&, const QString& pack) { return pack == "Legends" || pack == "Dividers"; },
                 [] { return QDateTime(QDate(2026, 3, 7), QTime(21, 5, 9)); }},
                {panel.c, panel.state, panel.stages, panel.cars},
                starts,
                preparer,
                host,
                window,
                state};
    }

    PanelRig panel;
    QStringList log;
    pb::testkit::FakeStageStartHost host{log};
    pb::testkit::FakeStartWindow window{log};
    pb::testkit::FakeStagePreparer preparer{log};
    pb::testkit::FakeProcessRunner runner;
    pb::InstallErrors installErrors;
    pb::Processes processes{runner, panel.waiter, installErrors};
    pb::ProgramLauncher launcher{
        processes, panel.game.path(), {QStringLiteral("/opt/runner"), QStringLiteral("--x")}};
    pb::testkit::FakeTopLevelWindows windows;
    pb::StartButtonControls starts;
    pb::StartState state;
    pb::StageStart start{context()};
    pb::PlayAloneStart playAlone{context()};
};
