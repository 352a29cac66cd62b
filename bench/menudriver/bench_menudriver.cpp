// bench-menudriver: how long the game-memory accesses of one menu-driver tick take against the
// stand-in game. The tick is the driver's own (the rally flow's MenuDriver) in the stage's menu,
// the tick repeated every 100 ms while the game shows it: the state word, the menu finder over
// list A, the two floats, the list flag, the rally settings, two list entries and the finder over
// list B. The game's window is taken as present and in front without asking the X server, so the
// figures are the memory accesses alone; no display is needed.
//
// The game's memory is opened once, at the attach (the executable checked once, at the first
// write), as the client does. The goal is a median under 0.2 ms for the tick.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "platform/ProcessMemory.h"
#include "rally/MenuDriver.h"
#include "support/BenchRallyFlow.h"

namespace {

using namespace pb::standin;
using Clock = std::chrono::steady_clock;

constexpr double kGoalMedianUs = 200.0;
const std::string kGame = PB_BINARY_DIR "/testkit/game/standin-game";

// The game's process reached through the client's own memory path, its window taken as present
// and in front.
class ProcessOnly final : public pb::platform::GameProcess
{
public:
    ProcessOnly(pb::platform::ProcessId pid, const std::string& executable) : m_pid(pid), m_memory(executable)
    {
        attached = m_memory.attach(m_pid);
    }

    bool isGameWindowPresent() override { return true; }
    void attachGameWindow() override { m_memory.attachWindowOwner(m_pid, false); }
    pb::platform::WindowHandle gameWindowHandle() const override { return 1; }
    pb::platform::ProcessId gameProcessId() const override { return m_pid; }
    bool isGameForeground() override { return true; }
    bool read(pb::platform::GameAddress address, std::span<std::uint8_t> out) override
    {
        ++accesses;
        return m_memory.read(address, out);
    }
    bool write(pb::platform::GameAddress address, std::span<const std::uint8_t> bytes) override
    {
        ++accesses;
        return m_memory.write(address, bytes);
    }
    bool pressKey(pb::platform::GameKey) override { return false; }
    bool terminateGameProcess() override { return false; }
    bool terminateByWindowTitle(const std::string&) override { return false; }
    bool setCloseCommandEnabled(bool) override { return false; }

    int accesses = 0;
    bool attached = false;

private:
    pb::platform::ProcessId m_pid;
    pb::platform::ProcessMemoryAccess m_memory;
};

struct Figures
{
    double median, p95, max;
};

Figures measure(int rounds, const std::function<void()>& work)
{
    std::vector<double> micros;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 95 / 100], micros.back()};
}

void print(const char* what, int accesses, const Figures& f)
{
    std::printf("%-44s %4d accesses  median %8.1f us  p95 %8.1f us  max %8.1f us\n", what, accesses, f.median,
                f.p95, f.max);
}

// The rally flow over the process, for one menu-driver tick at a time.
struct Client
{
    explicit Client(ProcessOnly& process) : process(process), rally(process) {}

    // One tick of the driver; the game stands in its stage's menu.
    void tick() { rally.flow.menuDriver().mnuTimer_Timer(); }
    int accessesOfATick()
    {
        process.accesses = 0;
        tick();
        return process.accesses;
    }

    ProcessOnly& process;
    bench::BenchRallyFlow rally;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    char dir[] = "/tmp/bench-menudriver-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string scenario = std::string(dir) + "/scenario.txt";
    if (std::FILE* file = std::fopen(scenario.c_str(), "w")) {
        std::fputs("timeout 300\nmenu A 12\nmenu B 3\n", file);
        std::fclose(file);
    } else {
        std::perror(scenario.c_str());
        return 1;
    }
    StandinProcess game;
    if (!game.start(kGame, {"--scenario", scenario, "--no-window"}, std::string(dir) + "/output.txt")) {
        std::fprintf(stderr, "cannot start %s\n", kGame.c_str());
        return 1;
    }
    const auto pid = static_cast<pb::platform::ProcessId>(game.pid());
    const auto menuA12 = [&] {
        const auto list = procReadU32(game.pid(), kListAPtr);
        return list && procReadU32(game.pid(), *list + kOffListCurrent) == entryAddressA(12);
    };
    if (!waitUntil(menuA12)) {
        std::fputs("the stand-in game did not come up in its stage's menu\n", stderr);
        return 1;
    }

    constexpr int rounds = 2000;
    ProcessOnly process(pid, kGame);
    if (!process.attached) {
        std::fputs("the stand-in game's memory could not be opened\n", stderr);
        return 1;
    }
    Client client(process);
    (void)procWriteU32(game.pid(), kListA + kOffListFlag70, 0);
    const int accesses = client.accessesOfATick();
    if (procReadU32(game.pid(), kListA + kOffListFlag70) != 1u) {
        std::fputs("the tick's writes did not reach the game\n", stderr);
        return 1;
    }
    std::printf("bench-menudriver against %s (pid %d), the stage's menu\n", kGame.c_str(),
                static_cast<int>(pid));
    const Figures tick = measure(rounds, [&] { client.tick(); });
    print("menu-driver tick", accesses, tick);
    print("list finder", 3, measure(rounds, [&] { (void)client.rally.map.FindCurrentEntryA(); }));

    const bool met = tick.median < kGoalMedianUs;
    std::printf("a menu-driver tick's memory accesses take %.3f ms (median): %s\n", tick.median / 1000.0,
                met ? "under 0.2 ms" : "TOO SLOW, 0.2 ms or more");
    std::printf("result: memory accesses of a menu-driver tick | median %.3f ms | < 0.2 ms | %s\n",
                tick.median / 1000.0, met ? "PASS" : "FAIL");
    game.signal(SIGTERM);
    game.waitExit();
    std::remove(scenario.c_str());
    std::remove((std::string(dir) + "/output.txt").c_str());
    rmdir(dir);
    return met ? 0 : 2;
}
