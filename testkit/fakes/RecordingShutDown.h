#pragma once

#include <set>

#include <QStringList>

#include "app/ShutDown.h"
#include "core/Processes.h"

namespace pb::testkit {

// Every step of the shut-down recorded as one line, in order: the rally, the exit pages, the
// housekeeping, the window, the exit and the game. A step named in `failing` fails; one named in
// `broken` fails as a broken installation, whose message has ended the program.
class RecordingShutDown final : public ShutDownRally,
                                public ExitReports,
                                public ShutDownHousekeeping,
                                public ShutDownWindow,
                                public ProgramExit,
                                public ShutDownGame
{
public:
    bool rallyInProgress() const override { return rallyOpen; }
    int currentStage() const override { return stage; }
    void giveUp() override
    {
        rallyOpen = false;
        log("give up");
    }

    Status closeSession() override { return step("close session"); }
    Status closeRally() override { return step("close rally"); }

    void stopRatioTool() override { log("stop ratio tool"); }
    void RestoreBasicSounds() override { log("sounds"); }
    void DeleteLightPlugin() override { log("light plug-in"); }
    void CleanMiscFolder() override { log("misc"); }
    Status ExtractSystem() override { return step("extract system"); }
    Status StashSavedGames(const QString& pack, const QString& word) override
    {
        return step(QStringLiteral("stash %1 %2").arg(pack, word));
    }
    Status RestoreNormalSavedGames() override { return step("normal saved games"); }
    Status StashTrackFolders(const QString& mode) override
    {
        return step(QStringLiteral("tracks %1").arg(mode));
    }

    void hideLiveBar() override { log("hide live bar"); }
    void stopTakingInput() override { log("no input"); }
    bool stepRunning() const override { return stepUnderWay; }
    void beep() override { log("beep"); }
    void setProgress(int percent) override { log(QStringLiteral("progress %1").arg(percent)); }
    Status saveSettings() override { return step("save settings"); }

    void releaseInstanceLock() override { log("release lock"); }
    Status restart() override { return step("restart"); }
    void end() override { log("end"); }

    // Without a game nothing is closed, and nothing is recorded.
    Status closeGame() override
    {
        if (!gameRuns) {
            return Status::success();
        }
        const Status closed = step("close game");
        gameRuns = !closed;
        return closed;
    }

    QStringList calls;
    bool rallyOpen = false;
    int stage = 0;
    bool stepUnderWay = false;
    bool gameRuns = false;
    std::set<QString> failing;
    std::set<QString> broken;

private:
    void log(const QString& line) { calls << line; }
    Status step(const QString& name)
    {
        log(name);
        if (broken.count(name) != 0) {
            return Status::failure(kBrokenInstallationStatus, name + QStringLiteral(" absent"));
        }
        return failing.count(name) != 0 ? Status::failure(name + QStringLiteral(" failed"))
                                        : Status::success();
    }
};

} // namespace pb::testkit
