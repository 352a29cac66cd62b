#pragma once

// The rally flow of RallyRig with entering and closing built beside it as the program builds
// them, every outside party a fake: the list, re-send and menu transfers record, the PC clock,
// the archive and the re-send window follow the test's script.

#include "core/InstallErrors.h"
#include "core/PackVersions.h"
#include "fakes/FakeMachineIdentity.h"
#include "fakes/FakeRegistryReader.h"
#include "fakes/FakeShellOpener.h"
#include "fakes/FakeSystemClockSetter.h"
#include "fakes/RecordingEntry.h"
#include "fakes/RecordingSession.h"
#include "rally/RallySession.h"
#include "rally/support/RallyRig.h"

namespace rig {

struct SessionRig : RallyRig
{
    SessionRig() : RallyRig({.session = true})
    {
        config.UploadUrl = QStringLiteral("http://upload.test/");
        config.Password = QStringLiteral("secret");
        machine.name = "RACE PC&1";
        machine.volume = 0x12345678;
        panel.stages.InitStages();
        registry.setString(kPacksRegistryKey, "Legends", "1");
    }

    // The requests the rally flow's transfer carried, page by page.
    std::vector<QString> reportPages() const { return server.pages(); }

    testkit::FakeHttpTransfer lists;
    testkit::FakeHttpTransfer resendServer;
    testkit::FakeHttpTransfer manual;
    testkit::FakeSystemClockSetter setter{&clock};
    testkit::RecordingEntryControls entryWindow;
    testkit::RecordingArchiveSaver archive;
    InstallErrors installErrors;
    testkit::FakeMachineIdentity machine;
    testkit::FakeRegistryReader registry;
    testkit::ScriptedCarClassPicker picker;
    testkit::ScriptedResendWindow resendWindow;
    testkit::FakeShellOpener shell;
    RallySession session{flow, RallySessionDeps{plug, lists, resendServer, manual, setter, panel.waiter,
                                                entryWindow, recorded, recorded, archive, installErrors,
                                                machine, registry, picker, resendWindow, shell,
                                                panel.game.path(), QString()}};
};

} // namespace rig
