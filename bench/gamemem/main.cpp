// bench-gamemem: how long the client's game-memory accesses take against the stand-in game.
// The client opens the game's memory once, at the attach, and each access is one transfer through
// that open; a timing-loop tick makes a couple of dozen of them and must stay well under a
// millisecond.
//
// With $DISPLAY the client's own layer (GameMemory, GameMemoryMap) is measured; without one the
// stand-in runs windowless and a raw open-transfer-close access is measured instead.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "game/GameLayout.h"
#include "game/StandinClient.h"
#include "platform/GameProcess.h"

namespace {

using namespace pb::standin;
using Clock = std::chrono::steady_clock;

// Timing summary of one measure call, all three values in microseconds.
struct Figures
{
    // mean is the sum over all rounds divided by rounds; median is the sorted sample at index
    // size/2 and p99 the one at size*99/100, so 2000 rounds pick indexes 1000 and 1980.
    double mean, median, p99;
};

// Times each call of work on the steady clock, one sample per round, then sorts the samples so
// fixed indexes give order statistics. rounds must be at least 1, because the median and p99 index
// into the sample vector.
Figures measure(int rounds, const std::function<void()>& work)
{
    std::vector<double> micros;
    // Reserving up front means the vector does not reallocate between rounds.
    micros.reserve(static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // The median and p99 below are only order statistics because of this sort.
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double m : micros) {
        sum += m;
    }
    // With the tick's 500 rounds, the median is sample 250 and the p99 is sample 495.
    return {sum / rounds, micros[micros.size() / 2], micros[micros.size() * 99 / 100]};
}

// accesses is the number of memory transfers one call of the measured work makes, printed beside
// its figures.
void print(const char* what, int accesses, const Figures& f)
{
    std::printf("%-46s %4d access(es)  mean %8.1f us  median %8.1f us  p99 %8.1f us\n", what, accesses,
                f.mean, f.median, f.p99);
}

} // namespace

int main(int argc, char** argv)
{
    std::string program = argc > 1 ? argv[1] : "";
#ifdef PB_STANDIN_GAME
    if (program.empty()) {
        program = PB_STANDIN_GAME;
    }
#endif
    if (program.empty()) {
        std::fputs("usage: bench-gamemem PATH-TO-standin-game\n", stderr);
        return 1;
    }
    // Only the presence of DISPLAY chooses the client-layer path; its value is not looked at.
    const bool withWindow = std::getenv("DISPLAY") != nullptr;
    // mkdtemp rewrites the XXXXXX in place, so dir has to be a writable array; afterward it holds
    // the created directory's name.
    char dir[] = "/tmp/bench-gamemem-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string scenario = std::string(dir) + "/scenario.txt";
    std::FILE* file = std::fopen(scenario.c_str(), "w");
    if (file == nullptr) {
        std::perror(scenario.c_str());
        return 1;
    }
    // The distance of 1234 is the value the readiness check below polls for.
    std::fputs("timeout 300\nload\ngo\ndistance 1234\nsplit 1 40.5\n", file);
    std::fclose(file);

    StandinProcess game;
    std::vector<std::string> args{"--scenario", scenario};
    if (!withWindow) {
        args.push_back("--no-window");
    }
    if (!game.start(program, args, std::string(dir) + "/output.txt")) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return 1;
    }
    const pid_t pid = game.pid();
    // The game counts as up once the float at kGameBase + kOffDistance reads exactly 1234, the
    // scenario's distance.
    if (!waitUntil([&] { return procReadF32(pid, kGameBase + kOffDistance) == 1234.0f; })) {
        std::fputs("the stand-in game did not come up\n", stderr);
        return 1;
    }

    // Single accesses run 2000 rounds, the tick a quarter of that (500) and the list finder a
    // tenth (200).
    constexpr int rounds = 2000;
    // 24 accesses per tick: twelve iterations, each reading the base pointer and then one float.
    constexpr int tickAccesses = 24;
    std::printf("bench-gamemem against %s (pid %d, %s)\n", program.c_str(), static_cast<int>(pid),
                withWindow ? "client layer" : "raw /proc/PID/mem, no display");
    double tickMedian = 0;
    if (withWindow) {
        // The layers are built in this order, each over the one before, and are destroyed in
        // reverse order at the end of the block.
        auto process = pb::platform::createGameProcess(program);
        pb::GameMemory memory(*process);
        pb::GameMemoryMap map(memory);
        waitUntil([&] { return memory.IsGameWindowPresent(); });
        memory.AttachGameWindow();
        if (memory.GameProcessId() != static_cast<pb::platform::ProcessId>(pid)) {
            std::fputs("the client did not find the stand-in's window\n", stderr);
            return 1;
        }
        print("ReadGameLong", 1, measure(rounds, [&] { (void)memory.ReadGameLong(kGameBasePtr); }));
        // The same address and value are written on the raw path, so both paths measure the same
        // write.
        print("WriteGameLong (data)", 1,
              measure(rounds, [&] { (void)memory.WriteGameLong(kSettingTrack, 14); }));
        // A timing-loop tick: the base pointer read again before each of a dozen values.
        const auto tick = measure(rounds / 4, [&] {
            for (int i = 0; i < tickAccesses / 2; ++i) {
                // When the pointer read fails, value_or(0) sends the float read to kOffStartPhase
                // above address zero, and that read is still timed.
                const auto base = map.ReadGameBasePointerA();
                (void)memory.ReadGameSingle(static_cast<pb::GameAddress>(base.value_or(0)) + kOffStartPhase);
            }
        });
        print("timing-loop tick", tickAccesses, tick);
        // Only this median decides the printed verdict and the exit code.
        tickMedian = tick.median;
        // The list finder is printed as 3 accesses and takes no part in the verdict.
        print("FindCurrentEntryA (menu driver)", 3,
              measure(rounds / 10, [&] { (void)map.FindCurrentEntryA(); }));
    } else {
        print("raw read", 1, measure(rounds, [&] { (void)procReadU32(pid, kGameBasePtr); }));
        print("raw write (data)", 1, measure(rounds, [&] { (void)procWriteU32(pid, kSettingTrack, 14); }));
        const auto tick = measure(rounds / 4, [&] {
            for (int i = 0; i < tickAccesses / 2; ++i) {
                // This has the same shape as the client tick: the pointer is read on every
                // iteration, then a float at that base plus kOffStartPhase.
                const auto base = procReadU32(pid, kGameBasePtr);
                (void)procReadF32(pid, base.value_or(0) + kOffStartPhase);
            }
        });
        print("timing-loop tick", tickAccesses, tick);
        tickMedian = tick.median;
    }
    // 1000 us is the 1 ms limit; the median is divided by 1000 only for printing.
    std::printf("a timing-loop tick's accesses take %.3f ms (median): %s\n", tickMedian / 1000.0,
                tickMedian < 1000.0 ? "well under 1 ms" : "TOO SLOW, over 1 ms");
    std::printf("result: game-memory accesses of a timing-loop tick | median %.3f ms | < 1 ms | %s\n",
                tickMedian / 1000.0, tickMedian < 1000.0 ? "PASS" : "FAIL");
    game.signal(SIGTERM);
    game.waitExit();
    std::remove(scenario.c_str());
    std::remove((std::string(dir) + "/output.txt").c_str());
    rmdir(dir);
    // Exit 0 on a pass and 2 when the tick is too slow; every setup failure above returns 1.
    return tickMedian < 1000.0 ? 0 : 2;
}
