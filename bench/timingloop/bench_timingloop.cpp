// bench-timingloop [seconds, at least 20]: the share of one processor core that the client's stage timing
// loop takes while a stage is driven. The loop is the rally flow's own, on Qt's 100 ms timer with the real
// game-process backend (the game's window looked up on the X display, its memory read through /proc/PID/mem)
// and the real transport to the stand-in server; the stand-in game drives a stage with two splits, which the
// loop reports. The process does nothing else, so its processor time (user and system, every thread: the
// transfers' too) over the measured wall time is the loop's share. Prints it with the goal, at most 0.5 % of
// a core. Needs an X display (scripts/bench.sh gives it one).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "support/BenchRallyRun.h"

namespace {

using namespace pb::standin;
using Clock = std::chrono::steady_clock;

constexpr double kGoalPercent = 0.5;
const std::string kGame = PB_BINARY_DIR "/testkit/game/standin-game";

// The stage: under way a second after the start, split 1 after about 8 s more, split 2 after
// about 16 s, then still driving (no finish: the measurement ends before the run does).
constexpr const char* kStage = "timeout 900\nlength 4500\nload\nsleep 1\ngo\ndrive 1500 8\nsplit 1 41.37\n"
                               "drive 3000 8\nsplit 2 83.5\ndrive 4400 800\n";

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(20, std::atoi(argv[1])) : 30;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench-timingloop: needs an X display\n");
        return 1;
    }
    char dir[] = "/tmp/bench-timingloop-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string scenario = std::string(dir) + "/stage.txt";
    if (std::FILE* file = std::fopen(scenario.c_str(), "w")) {
        std::fputs(kStage, file);
        std::fclose(file);
    } else {
        std::perror(scenario.c_str());
        return 1;
    }

    ::standin::StandinServerProcess server;
    auto process = pb::platform::createGameProcess(kGame);
    bench::BenchRallyFlow client(*process);
    if (!bench::beginRallyRun(client, server, 3, "bench-timingloop")) {
        return 1;
    }
    StandinProcess game;
    if (!bench::startGame(game, kGame, {"--scenario", scenario}, std::string(dir) + "/output.txt",
                          "bench-timingloop")) {
        return 1;
    }

    // The measurement starts once the start of the run has been reported: the program's first
    // request loads the network stack's libraries once, at the login, long before any stage.
    double cpuAtStart = 0;
    Clock::time_point wallAtStart;
    double cpu = 0;
    double wall = 0;
    std::size_t reportsAtStart = 0;
    QTimer warmUp;
    QObject::connect(&warmUp, &QTimer::timeout, &app, [&] {
        reportsAtStart = server.requests().size();
        if (reportsAtStart == 0) {
            return;
        }
        warmUp.stop();
        cpuAtStart = processorSeconds();
        wallAtStart = Clock::now();
        QTimer::singleShot(seconds * 1000, &app, [&] {
            cpu = processorSeconds() - cpuAtStart;
            wall = std::chrono::duration<double>(Clock::now() - wallAtStart).count();
            app.quit();
        });
    });
    warmUp.start(250);
    QTimer::singleShot((seconds + 30) * 1000, &app, [&] { app.quit(); });
    app.exec();

    // The loop must have followed the stage: the start and both splits reported.
    const std::size_t reports = server.requests().size();
    if (wall <= 0) {
        std::fprintf(stderr, "bench-timingloop: the loop did not report the start of the run\n");
        return 1;
    }
    game.signal(SIGTERM);
    game.waitExit();
    std::remove(scenario.c_str());
    std::remove((std::string(dir) + "/output.txt").c_str());
    rmdir(dir);
    if (reports < 3) {
        std::fprintf(stderr, "bench-timingloop: the loop reported %zu of the stage's 3 events\n", reports);
        return 1;
    }
    const double percent = 100.0 * cpu / wall;
    const bool met = percent <= kGoalPercent;
    std::printf(
        "timing loop during a stage: %.1f ms of processor time over %.1f s, %zu reports: %.3f %% of a core "
        "(goal: at most %.1f %%)\n",
        cpu * 1000, wall, reports, percent, kGoalPercent);
    std::printf("result: timing loop CPU during a stage | %.3f %% of a core | <= %.1f %% | %s\n", percent,
                kGoalPercent, met ? "PASS" : "FAIL");
    return met ? 0 : 1;
}
