// bench-prep: how long the stage preparation takes against the raw 7-Zip extraction of the same
// archives, on the stand-in generator's game folder. The preparation runs with its sleeps
// (LoadingMode, PauseMode) set to zero; every archiver command it runs is recorded, and the same
// commands are then run directly, one after the other, on a fresh copy of the folder at the same
// place. Both are measured in each round of one run; the ratio of the medians must be 1.2 at most.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "core/Archiver.h"
#include "core/InstallErrors.h"
#include "core/Processes.h"
#include "core/Waiter.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeRecordsPanel.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeStartHosts.h"
#include "fakes/RecordingInstallationExit.h"
#include "prep/BtbInstaller.h"
#include "prep/ChoicePanel.h"
#include "prep/ChoicePositions.h"
#include "prep/PackageArchives.h"
#include "prep/StagePreparation.h"
#include "prep/StartButtonControls.h"
#include "prep/support/GeneratedGame.h"
#include "prep/support/PanelRig.h"

namespace {

// Each round runs both the preparation and the raw commands, so each median is taken over seven
// samples.
constexpr int kRounds = 7;
// Upper bound on median(preparation) / median(raw); a ratio exactly at the bound still passes.
constexpr double kGoal = 1.2;

// The real runner, recording what it runs.
class RecordingRunner final : public pb::ProcessRunner
{
public:
    // Wraps a real QtProcessRunner on the same waiter; only runAndWait adds to the record.
    explicit RecordingRunner(pb::Waiter& waiter) : m_real(waiter) {}

    // The command is recorded before it runs, so a failing command is in the list too. Commands
    // launched through start are not recorded and so are never replayed.
    pb::Result<pb::ProcessOutcome> runAndWait(const pb::ProcessCommand& command) override
    {
        commands.push_back(command);
        return m_real.runAndWait(command);
    }
    pb::Result<pb::ProcessId> start(const pb::ProcessCommand& command) override
    {
        return m_real.start(command);
    }
    bool isRunning(pb::ProcessId pid) override { return m_real.isRunning(pid); }
    std::optional<pb::platform::ProcessStartTime> startTime(pb::ProcessId pid) override
    {
        return m_real.startTime(pid);
    }

    // Filled in call order; timePreparation clears it just before the timed part.
    std::vector<pb::ProcessCommand> commands;

private:
    pb::QtProcessRunner m_real;
};

// One preparation of an empty store for a pack, a mod, fog and night: every kind of archive.
qint64 timePreparation(const QString& game, const QString& temp, std::vector<pb::ProcessCommand>& commands)
{
    pb::Waiter& waiter = pb::defaultWaiter();
    pb::testkit::FakePrompter prompter;
    pb::InstallErrors installErrors;
    RecordingRunner runner(waiter);
    pb::Processes processes(runner, waiter, installErrors);
    // The archiver is looked for through the game folder; when none is found an empty default is
    // used.
    pb::Archiver archiver(processes, pb::findArchiver({}, game).valueOr({}));
    pb::testkit::RecordingInstallationExit exit;
    pb::PackageArchives archives({.archiver = archiver,
                                  .prompter = prompter,
                                  .waiter = waiter,
                                  .installErrors = installErrors,
                                  .installationExit = exit},
                                 game, temp, {generated::kPackagePassword, generated::kContainerPassword});
    // Both extractions run before the timer starts, and -1 tells the caller the setup failed.
    if (!archives.ExtractQXM().ok() || !archives.ExtractConfig().ok()) {
        return -1;
    }
    pb::ChoicePanelControls c;
    pb::ChoiceState choice;
    pb::StageTable stages;
    pb::CarTable cars;
    FakePanelHost panelHost;
    panelHost.values.GamePath = game;
    panelHost.outdatedPack = "Historic";
    pb::testkit::FakeRecordsPanel records;
    // The combos are filled and the earlier choices loaded first; the indexes below then select
    // pack 1, car 0, the gravel mod, country 0, stage 6, weather 3 and night.
    pb::ChoicePanel panel(c, choice, stages, cars, panelHost, records, prompter, waiter);
    panel.FillChoiceCombos();
    panel.LoadOld();
    c.cmbPack.setCurrentIndex(1);
    c.cmbCar.setCurrentIndex(0);
    c.cmbMod.setCurrentIndex(pb::choice::ModGravel);
    c.cmbCountry.setCurrentIndex(0);
    c.cmbStage.setCurrentIndex(6);
    c.cmbWeather.setCurrentIndex(3);
    c.cmbNight.setCurrentIndex(pb::choice::LightNight);

    pb::testkit::FakeSettingsStore store;
    QStringList log;
    pb::testkit::FakeStageStartHost host(log);
    pb::testkit::FakeStartWindow window(log);
    window.values.GamePath = game;
    // With LoadingMode and PauseMode at zero, the preparation's sleeps add nothing to the timing.
    window.values.LoadingMode = 0;
    window.values.PauseMode = 0;
    pb::StartButtonControls starts;
    pb::StartState state;
    pb::BtbInstaller btb({archiver, waiter, prompter, {}}, generated::kBtbPassword, c, starts, host, window,
                         state);
    pb::StagePreparation preparation({archives, store, waiter, prompter, {}, {}}, {c, choice, stages, cars},
                                     btb, host, window, state);
    // Clearing here removes the QXM and config extraction commands, leaving only those of
    // PrepareStageFiles.
    runner.commands.clear();
    QElapsedTimer timer;
    timer.start();
    // A prompt shown during the preparation counts as a failure even when the status is ok.
    const bool ok = preparation.PrepareStageFiles().ok() && prompter.prompts().empty();
    const qint64 elapsed = timer.nsecsElapsed();
    // The commands are copied out even when the run failed; in that case the function returns -1.
    commands = runner.commands;
    return ok ? elapsed : -1;
}

// Replays the commands one after another, each with its working directory and standard input,
// waiting without limit for start and finish. Exit codes are not checked; only a failed start
// returns -1.
qint64 timeRawCommands(const std::vector<pb::ProcessCommand>& commands)
{
    QElapsedTimer timer;
    timer.start();
    for (const pb::ProcessCommand& command : commands) {
        QProcess process;
        process.setWorkingDirectory(command.workingDirectory);
        process.start(command.program, command.arguments);
        if (!process.waitForStarted(-1)) {
            return -1;
        }
        process.write(command.standardInput);
        process.closeWriteChannel();
        process.waitForFinished(-1);
    }
    return timer.nsecsElapsed();
}

bool freshCopy(const QString& game)
{
    return QDir(game).removeRecursively() && generated::copyTree(generated::templateGame(), game);
}

// For even sizes this picks the upper median; with seven samples it is index 3 of the sorted copy.
// values is taken by value, so the caller's vector keeps its order.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    // An empty template path means generation failed, and this is checked before any copy is made.
    if (generated::templateGame().isEmpty()) {
        std::fprintf(stderr, "bench-prep: the stand-in game folder could not be generated\n");
        return 1;
    }
    const QString game = work.filePath("RBR");
    const QString temp = work.filePath("tmp");
    QDir().mkpath(temp);
    std::vector<double> preparations;
    std::vector<double> raws;
    // The commands are known once the preparation has run; then each round runs both, in turns
    // first, each on a fresh copy of the folder.
    std::vector<pb::ProcessCommand> commands;
    // This first preparation only supplies the command list that every raw turn replays; its time
    // is not counted in the figures.
    if (!freshCopy(game) || timePreparation(game, temp, commands) < 0) {
        std::fprintf(stderr, "bench-prep: the preparation failed\n");
        return 1;
    }
    for (int round = 0; round < kRounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            if (!freshCopy(game)) {
                std::fprintf(stderr, "bench-prep: cannot copy the game folder\n");
                return 1;
            }
            // The order alternates by round: even rounds run the preparation first and odd rounds
            // the raw commands first, so round 1, turn 0 gives (1+0)%2 = 1, raw first.
            const bool preparationTurn = (round + turn) % 2 == 0;
            std::vector<pb::ProcessCommand> ran;
            const qint64 elapsed =
                preparationTurn ? timePreparation(game, temp, ran) : timeRawCommands(commands);
            // The -1 failure returns end up here, and so would a zero duration.
            if (elapsed <= 0) {
                std::fprintf(stderr, "bench-prep: %s failed\n",
                             preparationTurn ? "the preparation" : "7-Zip");
                return 1;
            }
            (preparationTurn ? preparations : raws).push_back(static_cast<double>(elapsed) / 1e6);
        }
    }
    const std::size_t commandCount = commands.size();
    // For example, medians of 120 ms and 100 ms give a ratio of 1.20, which still passes because
    // the test is <=.
    const double ratio = median(preparations) / median(raws);
    std::printf(
        "stage preparation: %.1f ms (median of %d), the same %zu 7-Zip commands alone: %.1f ms, ratio %.2f "
        "(goal at most %.1f)\n",
        median(preparations), kRounds, commandCount, median(raws), ratio, kGoal);
    std::printf("result: stage preparation / the same 7-Zip commands | %.2f | <= %.1f | %s\n", ratio, kGoal,
                ratio <= kGoal ? "PASS" : "FAIL");
    // Exit 1 covers both a ratio over the goal and every setup failure.
    return ratio <= kGoal ? 0 : 1;
}
