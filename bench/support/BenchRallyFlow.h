#pragma once

// The rally flow as the program builds it over a given game process, with the real transport and
// Qt's timers, and the main window and the Parts of later issues stood in for: what the
// benchmarks drive.

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "core/Waiter.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeRecordsPanel.h"
#include "fakes/RecordingRally.h"
#include "platform/GameProcess.h"
#include "prep/ChoicePanelControls.h"
#include "prep/StageCatalogue.h"
#include "rally/InGameParts.h"
#include "rally/RallyConfig.h"
#include "rally/RallyFlow.h"
#include "rally/Scheduler.h"
#include "rally/WallClock.h"
#include "results/TimesTable.h"

namespace bench {

struct BenchRallyFlow
{
    explicit BenchRallyFlow(pb::platform::GameProcess& process) : memory(process) { config.PauseMode = 250; }

    pb::GameMemory memory;
    pb::GameMemoryMap map{memory};
    pb::EventLoopWaiter waiter;
    pb::QtHttpTransfer transfer{waiter};
    pb::QtScheduler scheduler;
    pb::SystemWallClock clock;
    pb::testkit::RecordingSoundPlayer sound;
    pb::testkit::FakePrompter prompter;
    pb::testkit::FakeRecordsPanel records;
    pb::testkit::RecordingRallyWindow window;
    pb::MessageTexts messages;
    pb::ChoicePanelControls choices;
    pb::StageTable stages;
    pb::TimesTable times;
    pb::RallyConfig config;
    pb::PartsNotYetBuilt later;
    pb::InGameParts inGame{memory, map, config, choices.chkCumulDamages};
    pb::RallyParts parts = inGame.with(later);
    int closeMode = 0;
    pb::RallyFlow flow{pb::RallyFlowDeps{
        config, memory, map,     transfer, scheduler, clock,  sound,  prompter, messages,  choices,
        stages, times,  records, window,   window,    window, window, parts,    closeMode, config.PauseMode}};
};

} // namespace bench
