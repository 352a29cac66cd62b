// bench-timingloop [seconds, at least 20]: what the client's stage timing loop costs while a stage is
// driven. The loop is the rally flow's own, on Qt's 100 ms timer with the real game-process backend (the
// game's window looked up on the X display, its memory read from its process) and the real transport to
// the stand-in server; the stand-in game drives a stage with two splits, which the loop reports.
//
// Two figures, each with its goal, one after the other on the same stage:
// - the share of a processor core: the process does nothing else, so its processor time (user and
//   system, every thread: the transfers' too) over the measured wall time is the loop's share; goal at
//   most 0.2 % of a core; the time inside a tick is printed beside it, measured afterwards;
// - the system calls of one tick: strace follows the client's thread (the one the loop runs on) for
//   a while, the tick's own calls lie between two marks the program leaves around the delivery of the
//   loop's timer event, and the median over the ticks of the stage is the figure; goal at most 10.
// Needs an X display (scripts/bench.sh gives it one) and strace (scripts/setup.sh installs it).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>

#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "support/BenchRallyRun.h"

namespace {

using namespace pb::standin;
using Clock = std::chrono::steady_clock;

constexpr double kGoalPercent = 0.2;
constexpr double kGoalCalls = 10;
constexpr int kTickTimingSeconds = 10;
constexpr int kTraceSeconds = 15;
const std::string kGame = PB_BINARY_DIR "/testkit/game/standin-game";
const std::string kIdleTimer = PB_BINARY_DIR "/bench/timingloop/idle-timer";

// The stage: under way a second after the start, split 1 after about 8 s more, split 2 after
// about 16 s, then still driving (no finish: the measurements end before the run does).
constexpr const char* kStage = "timeout 900\nlength 4500\nload\nsleep 1\ngo\ndrive 1500 8\nsplit 1 41.37\n"
                               "drive 3000 8\nsplit 2 83.5\ndrive 4400 800\n";

// The marks around a tick, as strace shows them: a write to no file, which fails at once.
constexpr char kTickBegins[] = "pb-tick<";
constexpr char kTickEnds[] = "pb-tick>";

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A Qt program beside the loop that does nothing but wake on a 100 ms timer for as long as the
// measurement (idle-timer): what this machine charges any such timer at that moment. A machine
// busy with other work, or a virtual one, charges each wake-up of a process much more than a quiet
// one does; this says how much of the loop's share is that.
class IdleTimerBeside
{
public:
    explicit IdleTimerBeside(std::string outputFile) : m_output(std::move(outputFile)) {}

    void start(int seconds)
    {
        m_seconds = seconds;
        m_started = m_process.start(kIdleTimer, {std::to_string(seconds)}, m_output);
    }

    // Its share of a core, in percent; negative when it could not be measured.
    double percent()
    {
        const bool ended = m_started && m_process.waitExit(m_seconds + 5) == 0;
        // The figure is its last line (anything the Qt library says comes before).
        long long spent = -1;
        std::ifstream in(m_output);
        for (std::string line; ended && std::getline(in, line);) {
            if (!line.empty()) {
                spent = std::atoll(line.c_str());
            }
        }
        std::remove(m_output.c_str());
        return spent > 0 ? 100.0 * static_cast<double>(spent) / 1e9 / m_seconds : -1;
    }

private:
    std::string m_output;
    StandinProcess m_process;
    bool m_started = false;
    int m_seconds = 1;
};

void mark(const char (&text)[9])
{
    [[maybe_unused]] const ssize_t ignored = ::write(-1, text, sizeof text - 1);
}

// While timing is on, times each delivery of the timing loop's timer event on the thread's own clock;
// while marking is on, leaves the marks around it.
class BenchApplication final : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Outside the timing and the marking nothing is added to the loop's own work.
        const bool tick = (timing || marking) && event->type() == QEvent::Timer &&
                          receiver->objectName() == QLatin1String("sndTimer");
        if (!tick) {
            return QCoreApplication::notify(receiver, event);
        }
        if (marking) {
            mark(kTickBegins);
            const bool result = QCoreApplication::notify(receiver, event);
            mark(kTickEnds);
            return result;
        }
        timespec before{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        const bool result = QCoreApplication::notify(receiver, event);
        timespec after{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        inTicks += static_cast<double>(after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) / 1e9;
        ++ticks;
        return result;
    }

    bool timing = false;
    bool marking = false;
    double inTicks = 0;
    long ticks = 0;
};

// strace following one thread of this process into a file.
class SyscallTrace
{
public:
    SyscallTrace(std::string file, std::string output) : m_file(std::move(file)), m_output(std::move(output))
    {}
    ~SyscallTrace() { stop(); }
    SyscallTrace(const SyscallTrace&) = delete;
    SyscallTrace& operator=(const SyscallTrace&) = delete;

    bool start(pid_t thread)
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty()) {
            return false;
        }
        // Where a security module lets only a parent trace its children, this process allows its own.
        (void)::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        return m_process.start(strace.toStdString(),
                               {"-qq", "-e", "signal=none", "-o", m_file, "-p", std::to_string(thread)},
                               m_output);
    }

    // Whether strace still runs (it ends at once when it may not trace).
    bool running() { return m_process.pid() > 0 && !m_process.exitCode(); }

    // Detaches strace, which then writes out what it holds and ends.
    void stop()
    {
        if (running()) {
            m_process.signal(SIGINT);
            m_process.waitExit();
        }
        std::remove(m_output.c_str());
    }

    // The number of system calls between each pair of marks, in order.
    std::vector<int> callsPerTick() const
    {
        std::vector<int> ticks;
        std::ifstream in(m_file);
        std::string line;
        bool inside = false;
        int calls = 0;
        while (std::getline(in, line)) {
            if (line.find(kTickBegins) != std::string::npos) {
                inside = true;
                calls = 0;
            } else if (line.find(kTickEnds) != std::string::npos) {
                if (inside) {
                    ticks.push_back(calls);
                }
                inside = false;
            } else if (inside && !line.empty() && ((line[0] >= 'a' && line[0] <= 'z') || line[0] == '_') &&
                       line.find('(') != std::string::npos) {
                ++calls;
            }
        }
        return ticks;
    }

private:
    std::string m_file;
    std::string m_output;
    StandinProcess m_process;
};

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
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
    const std::string traceFile = std::string(dir) + "/trace.txt";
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

    // The processor time is measured first, from the report of the run's start on (the program's
    // first request loads the network stack's libraries once, at the login, long before any
    // stage), with nothing of the benchmark's own in the loop's way; then, while the run goes on,
    // the processor time inside the ticks (two clock reads a tick, which the share must not carry);
    // then the system calls, with strace following the thread: tracing slows the traced thread
    // down, so it comes last.
    double cpuAtStart = 0;
    IdleTimerBeside idleTimer(std::string(dir) + "/idle-timer.txt");
    Clock::time_point wallAtStart;
    double cpu = 0;
    double wall = 0;
    double tickCpu = 0; // of the client's thread, inside the deliveries of the loop's timer
    long tickCount = 0;
    bool traced = false;
    SyscallTrace trace(traceFile, std::string(dir) + "/strace.txt");
    const auto traceTicks = [&] {
        if (!trace.start(::getpid())) {
            app.quit();
            return;
        }
        // A second for strace to take hold of the thread, then the marked ticks.
        QTimer::singleShot(1000, &app, [&] {
            traced = trace.running();
            if (!traced) {
                app.quit();
                return;
            }
            app.marking = true;
            QTimer::singleShot(kTraceSeconds * 1000, &app, [&] {
                app.marking = false;
                app.quit();
            });
        });
    };
    QTimer warmUp;
    QObject::connect(&warmUp, &QTimer::timeout, &app, [&] {
        if (server.requests().empty()) {
            return;
        }
        warmUp.stop();
        cpuAtStart = processorSeconds();
        wallAtStart = Clock::now();
        idleTimer.start(seconds);
        QTimer::singleShot(seconds * 1000, &app, [&] {
            cpu = processorSeconds() - cpuAtStart;
            wall = std::chrono::duration<double>(Clock::now() - wallAtStart).count();
            app.timing = true;
            QTimer::singleShot(kTickTimingSeconds * 1000, &app, [&] {
                app.timing = false;
                tickCpu = app.inTicks;
                tickCount = app.ticks;
                traceTicks();
            });
        });
    });
    warmUp.start(250);
    QTimer::singleShot((seconds + kTickTimingSeconds + kTraceSeconds + 30) * 1000, &app, [&] { app.quit(); });
    app.exec();
    trace.stop();
    std::vector<int> ticks = trace.callsPerTick();
    const double floorPercent = idleTimer.percent();

    // The loop must have followed the stage: the start and both splits reported.
    const std::size_t reports = server.requests().size();
    game.signal(SIGTERM);
    game.waitExit();
    std::remove(scenario.c_str());
    std::remove(traceFile.c_str());
    std::remove((std::string(dir) + "/output.txt").c_str());
    rmdir(dir);
    if (wall <= 0) {
        std::fprintf(stderr, "bench-timingloop: the loop did not report the start of the run\n");
        return 1;
    }
    if (reports < 3) {
        std::fprintf(stderr, "bench-timingloop: the loop reported %zu of the stage's 3 events\n", reports);
        return 1;
    }

    const double percent = 100.0 * cpu / wall;
    const bool cpuMet = percent <= kGoalPercent;
    std::printf(
        "timing loop during a stage: %.1f ms of processor time over %.1f s, %zu reports: %.3f %% of a core "
        "(goal: at most %.1f %%)\n",
        cpu * 1000, wall, reports, percent, kGoalPercent);
    if (tickCount > 0) {
        std::printf(
            "inside a tick, timed apart over %ld ticks: %.1f microseconds each; the rest is the event "
            "loop waking the thread and the reports\n",
            tickCount, tickCpu * 1e6 / static_cast<double>(tickCount));
    }
    if (floorPercent >= 0) {
        std::printf(
            "for comparison, a Qt program beside it with nothing but a 100 ms timer: %.3f %% of a core "
            "(what this machine charges any such timer now)\n",
            floorPercent);
    }
    std::printf("result: timing loop CPU during a stage | %.3f %% of a core | <= %.1f %% | %s\n", percent,
                kGoalPercent, cpuMet ? "PASS" : "FAIL");

    bool callsMet = false;
    if (!traced || ticks.empty()) {
        std::printf("timing loop system calls: strace %s\n",
                    traced ? "saw no marked tick" : "did not run (is it installed?)");
        std::printf("result: timing loop system calls per tick (median of a stage) | - | <= %.0f | FAIL\n",
                    kGoalCalls);
    } else {
        std::sort(ticks.begin(), ticks.end());
        const double median = ticks.size() % 2 == 1
                                  ? ticks[ticks.size() / 2]
                                  : (ticks[ticks.size() / 2 - 1] + ticks[ticks.size() / 2]) / 2.0;
        callsMet = median <= kGoalCalls;
        std::printf("timing loop system calls per tick over %zu ticks: median %.1f, fewest %d, most %d "
                    "(goal: median at most %.0f)\n",
                    ticks.size(), median, ticks.front(), ticks.back(), kGoalCalls);
        std::printf("result: timing loop system calls per tick (median of a stage) | %.1f | <= %.0f | %s\n",
                    median, kGoalCalls, callsMet ? "PASS" : "FAIL");
    }
    return cpuMet && callsMet ? 0 : 1;
}
