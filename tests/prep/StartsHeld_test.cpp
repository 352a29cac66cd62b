// Every start road asks the rally side first: while it holds the starts (between two stages of a
// rally, while a session ends), a start reached by any way does nothing at all.
#include <functional>

#include <gtest/gtest.h>

#include "core/Archiver.h"
#include "fakes/FakeShellOpener.h"
#include "prep/BtbInstaller.h"
#include "prep/support/StartRig.h"
#include "prep/TestTrackStart.h"

using namespace pb;

namespace {

// The start roads of StartRig with the test-track road beside them; the list's track is the one
// installed last, so that its start needs no archive.
struct HeldRig : StartRig
{
    HeldRig()
    {
        chooseFreePlay();
        starts.lstBTB.addItem(QStringLiteral("Forest Sprint"));
        (void)starts.lstBTB.setCurrentIndex(0);
        state.LastBtbTrack = QStringLiteral("Forest Sprint");
    }

    // What a start changes first: the panel's choices and buttons, the set-up to restore.
    QList<int> panelLook()
    {
        return {c().cmbMod.currentIndex(),     c().cmbCountry.currentIndex(), c().cmbStage.currentIndex(),
                c().cmbWeather.currentIndex(), c().cmbCountry.isVisible(),    c().cmdBTB.isEnabled(),
                c().cmdRBRPlay1.isEnabled(),   starts.cmdGo.isEnabled(),      state.RestoreSetupOnExit};
    }

    pb::Archiver archiver{processes, QStringLiteral("7z")};
    pb::BtbInstaller installer{
        {archiver, panel.waiter, panel.prompter, {}}, {}, c(), starts, host, window, state};
    pb::testkit::FakeShellOpener shell;
    pb::TestTrackStart tracks{c(), starts, installer, start, window, state, shell};
};

struct Road
{
    const char* name;
    std::function<void(HeldRig&)> click;
    const char* begins; // what the road does first once the starts are free
};

} // namespace

TEST(StartsHeld, NoStartRoadBeginsWhileTheRallySideHoldsTheStarts)
{
    const Road roads[] = {
        {"GO of the official panel", [](HeldRig& r) { r.start.cmdGo_Click(); }, "beginStart RallyGo"},
        {"GO of the public panel", [](HeldRig& r) { r.start.cmdGoP_Click(); }, "beginStart RallyGo"},
        {"GO of free play", [](HeldRig& r) { r.start.cmdLocal_Click(); }, "beginStart FreePlayGo"},
        {"the package start", [](HeldRig& r) { r.start.cmdTarvo_Click(); }, "beginStart PackageGo"},
        {"the game's start button", [](HeldRig& r) { r.playAlone.cmdRBRPlay_Click(0); }, "beginSimplePlay"},
        {"RBRdll's start button", [](HeldRig& r) { r.playAlone.cmdRBRPlay_Click(1); }, "beginSimplePlay"},
        {"Play alone, Original Gameplay", [](HeldRig& r) { r.playAlone.Simple_play_Click(0); },
         "beginSimplePlay"},
        {"Play alone, RBRdll Gameplay", [](HeldRig& r) { r.playAlone.Simple_play_Click(1); },
         "beginSimplePlay"},
        {"the test-track button", [](HeldRig& r) { r.tracks.cmdBTB_Click(); }, "beginStart TestTrack"},
        {"the test-track list's double click", [](HeldRig& r) { r.tracks.lstBTB_DblClick(); },
         "beginStart TestTrack"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        HeldRig held;
        held.host.rally = true;
        held.host.held = true;
        const QList<int> look = held.panelLook();
        road.click(held);
        EXPECT_EQ(held.log, QStringList{});
        EXPECT_EQ(held.panelLook(), look) << "the panel keeps the rally's stage";
        EXPECT_TRUE(held.panel.prompter.prompts().empty());
        EXPECT_EQ(held.preparer.runs, 0);
        EXPECT_FALSE(held.state.GameProcess.has_value());

        HeldRig free;
        road.click(free);
        EXPECT_TRUE(free.log.contains(QString::fromLatin1(road.begins))) << free.log.join(", ").toStdString();
    }
}
