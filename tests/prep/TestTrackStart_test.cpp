// BTB test tracks from the RXTarvo list, installed with the real 7-Zip on the generated folder.
#include <gtest/gtest.h>

#include "core/ProgramLauncher.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakeShellOpener.h"
#include "prep/PackageFixture.h"
#include "prep/StageStart.h"
#include "prep/support/PrepRig.h"
#include "prep/TestTrackStart.h"

using namespace pb;

namespace {

// The test-track road over PrepRig: the game is started through a recording runner, the
// preparation is the one the test tells.
struct TrackRig : PrepRig
{
    // The site is stored here because ImgBTB_Click opens it later. FillBtbTrackList reads the
    // generated folder's track list, which the first test expects to hold two entries.
    TrackRig()
    {
        window.values.BtbToolSite = "https://tracks.example/btb";
        installer->FillBtbTrackList();
    }

    // Texts of the recorded prompts in order, so a test can check that a run raised none or
    // exactly one.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& prompt : prompter.prompts()) {
            texts << prompt.text;
        }
        return texts;
    }

    // Fake preparer writing to the shared log; a test sets its during hook to look at state while
    // preparation runs.
    testkit::FakeStagePreparer preparer{log};
    testkit::FakeProcessRunner gameRunner;
    // Built over a recording runner, so a game start is recorded rather than launched;
    // gameRunner.starts() counts the runs.
    Processes gameProcesses{gameRunner, waiter, installErrors};
    ProgramLauncher launcher{gameProcesses, game, {QStringLiteral("/opt/runner")}};
    // The two-string callback answers true for any input. The start shares PrepRig's host, window
    // and state, so it sees the flags and choices the installer sets.
    StageStart start{
        {{launcher, gameProcesses, prompter, waiter, [](const QString&, const QString&) { return true; }},
         {c, choice, stages, cars},
         starts,
         preparer,
         host,
         window,
         state}};
    testkit::FakeShellOpener shell;
    // Joins the installer, which unpacks tracks, with the stage start and the shell opener used by
    // the image click.
    TestTrackStart tracks{c, starts, *installer, start, window, state, shell};
};

} // namespace

TEST(TestTrackStart, ListedTrackIsInstalledOnceAndRunOnTheFixedStage)
{
    TrackRig rig;
    ASSERT_TRUE(rig.ok);
    // The list follows the generated order, with the first entry preselected.
    ASSERT_EQ(rig.starts.lstBTB.count(), 2);
    EXPECT_EQ(rig.starts.lstBTB.itemText(0), "Forest Sprint");
    EXPECT_EQ(rig.starts.lstBTB.itemText(1), "TestLoop");
    EXPECT_EQ(rig.starts.lstBTB.currentIndex(), 0);
    EXPECT_TRUE(rig.c.cmdBTB.isEnabled());
    // Pack index 1 is picked first; the click must still move country, stage and mod to 3, 0 and
    // 4.
    rig.c.cmbPack.setCurrentIndex(1);
    // The preparation already knows the run as a test track: it takes the BTB graphics set.
    std::optional<bool> btbWhilePreparing;
    // Samples host.btbStart() while preparation runs, to show the test-track flag is set before
    // the files are prepared.
    rig.preparer.during = [&] { btbWhilePreparing = rig.host.btbStart(); };

    rig.tracks.cmdBTB_Click();
    EXPECT_EQ(btbWhilePreparing, std::optional<bool>(true));
    // ZZZrbr_rx.dll must be present and rbr_rx.dll absent after the install.
    EXPECT_TRUE(rig.exists("RX_CONTENT/Forest Sprint/track.ini"));
    EXPECT_TRUE(rig.exists("Plugins/ZZZrbr_rx.dll"));
    EXPECT_FALSE(rig.exists("Plugins/rbr_rx.dll"));
    EXPECT_EQ(rig.state.LastBtbTrack, "Forest Sprint");
    EXPECT_TRUE(rig.log.contains("beginRun TestTrack"));
    EXPECT_EQ(rig.c.cmbCountry.currentIndex(), 3);
    EXPECT_EQ(rig.c.cmbStage.currentIndex(), 0);
    EXPECT_EQ(rig.c.cmbMod.currentIndex(), 4);
    ASSERT_TRUE(rig.host.started.has_value());
    EXPECT_EQ(rig.host.started->kind, StartKind::TestTrack);
    EXPECT_EQ(rig.host.started->row[TimesColumn::Pack], "RBR RX");
    EXPECT_EQ(rig.host.started->row[TimesColumn::Stage], "Forest Sprint");
    // One game start and no prompt at all.
    EXPECT_EQ(rig.gameRunner.starts().size(), 1u);
    EXPECT_TRUE(rig.messages().isEmpty());

    // The same track again is not unpacked again; a double click while the button is off does
    // nothing at all.
    QDir(rig.file("RX_CONTENT")).removeRecursively();
    // The button is enabled explicitly before this click, because its enabled state decides
    // whether a click does anything.
    rig.c.cmdBTB.setEnabled(true);
    rig.tracks.cmdBTB_Click();
    // RX_CONTENT was deleted and is not recreated, yet the game starts again: repeating the
    // installed track skips unpacking even with the files gone.
    EXPECT_FALSE(rig.exists("RX_CONTENT"));
    EXPECT_EQ(rig.gameRunner.starts().size(), 2u);
    rig.c.cmdBTB.setEnabled(false);
    // With the button disabled, a double click leaves the start count at 2.
    rig.tracks.lstBTB_DblClick();
    EXPECT_EQ(rig.gameRunner.starts().size(), 2u);
    rig.c.cmdBTB.setEnabled(true);
    rig.starts.lstBTB.setCurrentIndex(1);
    // With the button enabled, a double click on another entry installs and starts that track, as
    // the button does.
    rig.tracks.lstBTB_DblClick();
    EXPECT_TRUE(rig.exists("RX_CONTENT/TestLoop/track.ini"));
    EXPECT_EQ(rig.state.LastBtbTrack, "TestLoop");

    // Opens the stored site once through the fake shell.
    rig.tracks.ImgBTB_Click();
    EXPECT_EQ(rig.shell.opened(), std::vector<QUrl>({QUrl("https://tracks.example/btb")}));
}

TEST(TestTrackStart, HostileOrMissingTrackIsRefusedAndTheInstalledOneStays)
{
    TrackRig rig;
    ASSERT_TRUE(rig.ok);
    // A track is installed first, so every refused case can check that it survives.
    rig.tracks.cmdBTB_Click();
    ASSERT_EQ(rig.state.LastBtbTrack, "Forest Sprint");
    const QByteArray tracksIni = rig.read("Maps/Tracks.ini");

    struct Case
    {
        const char* name;
        std::map<QString, QByteArray> files; // archive members; empty: no archive at all
        QStringList extra;                   // archiver switches
        const char* message;
    };
    // The cases are a member that writes a game file outside the track folder, a different
    // plug-in, a member stored with its absolute path, and no archive at all.
    const Case cases[] = {
        {"a game file outside its folders",
         {{"RX_CONTENT/Evil/track.ini", "x"}, {"Maps/Tracks.ini", "hijacked"}},
         {},
         "The test track Evil is refused: it holds \"Maps/Tracks.ini\""},
        {"another plug-in", {{"Plugins/other.dll", "x"}}, {}, "The test track Evil is refused"},
        {"an absolute path",
         {{"RX_CONTENT/Evil/track.ini", "x"}},
         {"-spf"},
         "The test track Evil is refused"},
        {"no archive", {}, {}, "BTB File absent !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = rig.file("RXTarvo/Evil.7z");
        // Each case reuses the same archive path, so the previous case's archive is removed first;
        // the no-archive case depends on this.
        QFile::remove(archive);
        if (!c.files.empty()) {
            // The archiver is run directly with -spf, which stores the staging file under its full
            // path.
            if (c.extra.contains("-spf")) {
                // Stored with its full path: the member names a place outside any game folder.
                QTemporaryDir staging;
                testfixture::writeBytes(staging.filePath("RX_CONTENT/Evil/track.ini"), "x");
                QProcess zip;
                zip.start(testfixture::archiverProgram(),
                          {"a", "-bso0", "-spf", archive, staging.filePath("RX_CONTENT/Evil/track.ini")});
                // The archiver has at most 60 seconds to finish.
                ASSERT_TRUE(zip.waitForFinished(60000) && zip.exitCode() == 0);
            } else {
                ASSERT_TRUE(testfixture::packArchive(archive, c.files, {}));
            }
        }
        // Another Evil entry is added on each pass and the last one selected, so the newest entry
        // is the one clicked.
        rig.starts.lstBTB.addItem("Evil");
        rig.starts.lstBTB.setCurrentIndex(rig.starts.lstBTB.count() - 1);
        // Cleared so that messages() holds only this case's prompt.
        rig.prompter.clear();
        rig.c.cmdBTB.setEnabled(true);
        const std::size_t startsBefore = rig.gameRunner.starts().size();
        rig.tracks.cmdBTB_Click();
        ASSERT_EQ(rig.messages().size(), 1);
        // startsWith, because the message may carry more text after the expected prefix.
        EXPECT_TRUE(rig.messages()[0].startsWith(c.message)) << rig.messages()[0].toStdString();
        EXPECT_EQ(rig.prompter.prompts()[0].title, "BTB Stages");
        // Nothing was started or unpacked, the program goes on, another track can be chosen.
        EXPECT_EQ(rig.gameRunner.starts().size(), startsBefore);
        // The game files and the installed track stay untouched, and LastBtbTrack still names it.
        EXPECT_EQ(rig.read("Maps/Tracks.ini"), tracksIni);
        EXPECT_FALSE(rig.exists("RX_CONTENT/Evil"));
        EXPECT_TRUE(rig.exists("RX_CONTENT/Forest Sprint/track.ini"));
        EXPECT_EQ(rig.state.LastBtbTrack, "Forest Sprint");
        EXPECT_FALSE(rig.brokenInstallationTold());
        // After a refusal the button stays usable and the progress bar is hidden.
        EXPECT_TRUE(rig.c.cmdBTB.isEnabled());
        EXPECT_FALSE(rig.c.ProgressBar1.isVisible());
    }
}
