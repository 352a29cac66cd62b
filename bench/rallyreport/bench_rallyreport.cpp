// bench-rallyreport [rounds]: the time from the stand-in game showing a split or a finish to the
// stand-in server receiving its report, through the client's 100 ms timing loop and its outbox.
// Each round writes split 1, split 2 and (while the rally has stages left) the finish into the
// game's memory at a random moment of the loop's tick, and waits for the report in the server's
// request log. Prints the median, the 95th percentile and the worst; the goal is a median of at
// most 150 ms. Needs an X display (scripts/bench.sh gives it one).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTimer>

#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "support/BenchRallyRun.h"

namespace {

using namespace pb::standin;
using Clock = std::chrono::steady_clock;

constexpr double kGoalMedianMs = 150.0;

const std::string kGame = PB_BINARY_DIR "/testkit/game/standin-game";

// Plays the game's side from a thread of its own: writes each event and waits for its report.
class Driver
{
public:
    Driver(pid_t game, const ::standin::StandinServerProcess& server, int rounds)
        : m_game(game), m_server(server), m_rounds(rounds)
    {}

    void run()
    {
        const auto base = procReadU32(m_game, kGameBasePtr);
        if (!base) {
            m_failed = true;
            m_done = true;
            return;
        }
        m_base = *base;
        waitForReports(1); // the start report of GO
        for (int round = 0; round < m_rounds && !m_failed; ++round) {
            // A new run at its start line, then away (the loop arms the splits again).
            procWriteF32(m_game, m_base + kOffStartPhase, 7.0f);
            procWriteU32(m_game, m_base + kOffSplitCount, 0);
            procWriteF32(m_game, m_base + kOffSplit1, 0);
            procWriteF32(m_game, m_base + kOffSplit2, 0);
            procWriteU32(m_game, m_base + kOffFinishFlag, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            procWriteF32(m_game, m_base + kOffStartPhase, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::size_t before = m_server.requests().size();
            std::size_t expected = before;

            event(
                [&] {
                    procWriteF32(m_game, m_base + kOffSplit1, 40.0f + static_cast<float>(round));
                    procWriteU32(m_game, m_base + kOffSplitCount, 1);
                },
                ++expected);
            event(
                [&] {
                    procWriteF32(m_game, m_base + kOffSplit2, 80.0f + static_cast<float>(round));
                    procWriteU32(m_game, m_base + kOffSplitCount, 2);
                },
                ++expected);
            // A finish moves the rally on; the last stage would end it.
            if (m_finishes < 14) {
                ++m_finishes;
                event(
                    [&] {
                        procWriteF32(m_game, m_base + kOffFinalTime, 120.0f + static_cast<float>(round));
                        procWriteU32(m_game, m_base + kOffFinishFlag, 1);
                    },
                    ++expected);
            }
        }
        m_done = true;
    }

    bool done() const { return m_done; }
    bool failed() const { return m_failed; }
    const std::vector<double>& samples() const { return m_samples; }

private:
    template <typename Write> void event(Write write, std::size_t reports)
    {
        // Anywhere in the loop's 100 ms tick.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_jitter(m_random)));
        const auto start = Clock::now();
        write();
        if (!waitForReports(reports)) {
            std::fprintf(stderr, "bench-rallyreport: no report %zu within 5 s\n", reports);
            m_failed = true;
            return;
        }
        m_samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    bool waitForReports(std::size_t count)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            if (m_server.requests().size() >= count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }

    pid_t m_game;
    const ::standin::StandinServerProcess& m_server;
    int m_rounds;
    GameAddress m_base = 0;
    int m_finishes = 0;
    std::vector<double> m_samples;
    std::mt19937 m_random{20100};
    std::uniform_int_distribution<int> m_jitter{0, 100};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_failed{false};
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench-rallyreport: needs an X display\n");
        return 1;
    }

    ::standin::StandinServerProcess server;
    auto process = pb::platform::createGameProcess(kGame);
    bench::BenchRallyFlow client(*process);
    // A finish moves the rally on: it has the most stages a rally can have.
    if (!bench::beginRallyRun(client, server, pb::MaxStages, "bench-rallyreport")) {
        return 1;
    }
    StandinProcess game;
    if (!bench::startGame(game, kGame, {"--timeout", "600"}, "/dev/null", "bench-rallyreport")) {
        return 1;
    }

    Driver driver(game.pid(), server, rounds);
    std::thread thread([&driver] { driver.run(); });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (driver.done()) {
            app.quit();
        }
    });
    watch.start(20);
    app.exec();
    thread.join();

    std::vector<double> samples = driver.samples();
    if (driver.failed() || samples.empty()) {
        return 1;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](double q) {
        return samples[static_cast<std::size_t>(q * (samples.size() - 1))];
    };
    const double median = at(0.5);
    const bool met = median <= kGoalMedianMs;
    std::printf("%-28s events %4zu  median %7.1f ms  p95 %7.1f ms  max %7.1f ms  (goal: median <= %.0f ms)\n",
                "game event to server", samples.size(), median, at(0.95), samples.back(), kGoalMedianMs);
    std::printf(
        "result: game event to report at the server | median %.1f ms, p95 %.1f ms | median <= %.0f ms | %s\n",
        median, at(0.95), kGoalMedianMs, met ? "PASS" : "FAIL");
    return met ? 0 : 1;
}
