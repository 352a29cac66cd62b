// The stand-in game as the client meets it: a child process with the game's memory at the game's
// addresses, reached through /proc/PID/mem, and (with a display) a window found by class, title
// and _NET_WM_PID that takes Enter and Up.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Qt first: the X headers define macros (Status, Bool) that Qt's headers refuse to follow.
#include <QTemporaryDir>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "core/GameAddresses.h"
#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "e2e/support/PrivateXServer.h"
#include "game/GameLayout.h"
#include "game/StandinClient.h"
#include "platform/GameProcess.h"

namespace {

using namespace pb::standin;

// The stand-in keeps its own copy of the game's addresses, so that it checks the client rather
// than echoing it; the two copies must agree.
static_assert(pb::game::GameBasePointer == kGameBasePtr && pb::game::ListAPointer == kListAPtr &&
              pb::game::ListBPointer == kListBPtr && pb::game::StageLengthPointer == kTrackPtr &&
              pb::game::CarBlockPointer == kCarHolderPtr && pb::game::TextPointerBase == kHudPtr &&
              pb::game::MessageBuffer == kMessageBuffer && pb::game::TextJump == kTextHook &&
              pb::game::TextCave == kTextCave && pb::game::TyreSelector == kTyreSelector &&
              pb::game::FloatStore == kStoreInstruction && pb::game::SplitDisplay1 == kSplitDisplay1 &&
              pb::game::SplitDisplay2 == kSplitDisplay2 && pb::game::SettingTrack == kSettingTrack &&
              pb::game::SettingDamage == kSettingDamage && pb::game::MenuFloatE14 == kFloatE14);

const std::string kProgram = std::string(PB_BINARY_DIR) + "/testkit/game/standin-game";

// The scenario's gates wait for this word to change; the test bumps it to move the game on. It is
// the text cave's scratch word, which nothing else touches while the cave is not patched in.
constexpr GameAddress kGate = kCaveScratch;

class StandinGameTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // Starts the game on a scenario; without a window it needs no display.
    void startGame(const std::string& scenario, bool withWindow, const std::vector<std::string>& extra = {})
    {
        std::ofstream(path("scenario.txt")) << scenario;
        std::remove(path("state.txt").c_str());
        std::vector<std::string> args{"--scenario", path("scenario.txt"), "--state", path("state.txt")};
        if (!withWindow) {
            args.push_back("--no-window");
        }
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(m_game.start(kProgram, args, path("output.txt")));
        ASSERT_TRUE(waitUntil([&] { return !state().empty() || m_game.exitCode(); }))
            << "the game wrote no state: " << output();
        ASSERT_FALSE(m_game.exitCode()) << output();
    }

    std::map<std::string, std::string> state() const { return readStateFile(path("state.txt")); }
    std::string stateValue(const char* key) const
    {
        const auto all = state();
        const auto it = all.find(key);
        return it == all.end() ? std::string() : it->second;
    }
    bool waitState(const char* key, const std::string& value)
    {
        return waitUntil([&] { return stateValue(key) == value; });
    }
    std::string output() const
    {
        std::ifstream file(path("output.txt"));
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Opens the scenario's next gate and waits until the game stands at the gate of `line`.
    void pass(int line)
    {
        ++m_gateCount;
        ASSERT_TRUE(procWriteU32(m_game.pid(), kGate, m_gateCount));
        ASSERT_TRUE(waitState("step", std::to_string(line))) << output();
    }

    pid_t pid() const { return m_game.pid(); }

    QTemporaryDir m_dir;
    StandinProcess m_game;
    std::uint32_t m_gateCount = 0;
};

std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

TEST_F(StandinGameTest, MapsTheGameAddressesAndTheirPointerChains)
{
    startGame("", false);
    const pid_t game = pid();

    // Every chain the client follows leads to mapped memory holding the game's starting values.
    const auto base = procReadU32(game, kGameBasePtr);
    ASSERT_TRUE(base);
    EXPECT_EQ(procReadU32(game, *base + kOffState), 1u) << "in the menus";
    EXPECT_EQ(procReadF32(game, *base + kOffStartPhase), 7.0f);
    EXPECT_EQ(procReadU32(game, *base + kOffFinishFlag), 0u);

    const auto track = procReadU32(game, kTrackPtr);
    ASSERT_TRUE(track);
    EXPECT_EQ(procReadU32(game, *track + kOffStageLength), 8000u);

    const auto carHolder = procReadU32(game, kCarHolderPtr);
    ASSERT_TRUE(carHolder);
    const auto carBlock = procReadU32(game, *carHolder + kOffCarBlock);
    ASSERT_TRUE(carBlock);
    EXPECT_NE(*carBlock, 0u);
    EXPECT_TRUE(procReadBytes(game, *carBlock + 1, 1161 + 4)) << "every carried-over offset is readable";

    const auto hud = procReadU32(game, kHudPtr);
    ASSERT_TRUE(hud);
    const auto label = procReadU32(game, *hud + kOffHudRestartLabel);
    ASSERT_TRUE(label);
    EXPECT_EQ(procReadBytes(game, *label, 16), utf16Bytes(std::string("Restart\0", 8)));
    EXPECT_TRUE(procReadU32(game, *hud + kOffHudText));

    // The two menu lists: the current entry is the one in table slot 82 (A) and 3 (B).
    const auto listA = procReadU32(game, kListAPtr);
    const auto listB = procReadU32(game, kListBPtr);
    ASSERT_TRUE(listA && listB);
    EXPECT_EQ(procReadU32(game, *listA + kOffListCurrent), procReadU32(game, *listA + kOffTableA + 4 * 82));
    EXPECT_EQ(procReadU32(game, *listB + kOffListCurrent), procReadU32(game, *listB + kOffTableB + 4 * 3));
    const auto entry132 = procReadU32(game, *listA + kOffTableA + 4 * 132);
    ASSERT_TRUE(entry132);
    EXPECT_TRUE(procReadU32(game, *entry132 + kOffEntryLine82)) << "entries reach +0x124";

    for (GameAddress fixed :
         {kFloatE10, kFloatE14, kSettingTrack, kSettingCar, kSettingTransmission, kSettingWeather,
          kSettingDamage, kMessageBuffer + 1022, kStartTextBuffer, kRestartLabelBuffer}) {
        EXPECT_TRUE(procReadU32(game, fixed)) << std::hex << fixed;
    }

    // The game's own code at the patch places, so that a patch shows against it.
    const struct
    {
        GameAddress address;
        std::string bytes;
    } code[] = {
        {kTyreSelector, std::string(kOriginalTyreSelector)},
        {kStoreInstruction, std::string(kOriginalStoreInstruction)},
        {kTextHook, std::string(kOriginalTextHook)},
        {kSplitDisplay1, std::string(kOriginalSplitDisplay)},
        {kSplitDisplay2, std::string(kOriginalSplitDisplay)},
        {kTextCave, std::string(114, '0')},
    };
    for (const auto& place : code) {
        const auto bytes = procReadBytes(game, place.address, place.bytes.size() / 2);
        ASSERT_TRUE(bytes) << std::hex << place.address;
        EXPECT_EQ(hexOf(*bytes), place.bytes) << std::hex << place.address;
    }
    const auto imm = procReadF32(game, kDisplayImm4);
    EXPECT_EQ(imm, 12.0f);
}

TEST_F(StandinGameTest, CodePagesTakeWritesFromOutsideAndShowThem)
{
    // The code pages are read-only from inside; a write through /proc/PID/mem still lands, as the
    // client's patches must.
    startGame("", false);
    ASSERT_TRUE(procWriteBytes(pid(), kTextHook, {0xE9, 0xC7, 0xE1, 0xE4, 0xFF, 0x90, 0x90}));
    ASSERT_TRUE(procWriteBytes(pid(), kTyreSelector, {0xB1, 0x03, 0x90, 0x90, 0x8B}));
    EXPECT_TRUE(waitState("code.hook", "E9C7E1E4FF9090"));
    EXPECT_TRUE(waitState("code.tyre", "B10390908B"));
    EXPECT_EQ(stateValue("code.store"), kOriginalStoreInstruction);
}

TEST_F(StandinGameTest, PlaysAStageStepByStep)
{
    startGame(R"(timeout 60
length 5000
wait changed 0x4001FC
load
wait changed 0x4001FC
go
drive 1250 0
wait changed 0x4001FC
split 1 41.37
wait changed 0x4001FC
split 2 83.5
wait changed 0x4001FC
finish 125.42
wait changed 0x4001FC
endmenu
wait changed 0x4001FC
restart
wait changed 0x4001FC
quit
)",
              false);
    ASSERT_TRUE(waitState("step", "3"));
    const pid_t game = pid();
    const GameAddress base = *procReadU32(game, kGameBasePtr);

    // What the client's timing loop reads at each stage of the run.
    struct Expected
    {
        int nextGateLine;
        float phase, distance;
        std::uint32_t splits;
        float split1, split2;
        std::uint32_t finish;
        float time;
        std::uint32_t stateWord;
        const char* menuB;
    };
    const Expected stages[] = {
        {5, 7.0f, 0, 0, 0, 0, 0, 0, 0, "3"},                     // at the start line
        {8, 0.0f, 1250, 0, 0, 0, 0, 0, 0, "3"},                  // under way
        {10, 0.0f, 1250, 1, 41.37f, 0, 0, 0, 0, "3"},            // split 1
        {12, 0.0f, 1250, 2, 41.37f, 83.5f, 0, 0, 0, "3"},        // split 2
        {14, 0.0f, 5000, 2, 41.37f, 83.5f, 1, 125.42f, 0, "3"},  // finish
        {16, 0.0f, 5000, 2, 41.37f, 83.5f, 1, 125.42f, 1, "17"}, // end-of-stage menu
        {18, 7.0f, 0, 0, 0, 0, 0, 0, 1, "0"},                    // restarted
    };
    for (const Expected& expected : stages) {
        SCOPED_TRACE("gate before line " + std::to_string(expected.nextGateLine));
        pass(expected.nextGateLine);
        EXPECT_EQ(procReadF32(game, base + kOffStartPhase), expected.phase);
        EXPECT_EQ(procReadF32(game, base + kOffDistance), expected.distance);
        EXPECT_EQ(procReadU32(game, base + kOffSplitCount), expected.splits);
        EXPECT_EQ(procReadF32(game, base + kOffSplit1), expected.split1);
        EXPECT_EQ(procReadF32(game, base + kOffSplit2), expected.split2);
        EXPECT_EQ(procReadU32(game, base + kOffFinishFlag), expected.finish);
        EXPECT_EQ(procReadF32(game, base + kOffFinalTime), expected.time);
        EXPECT_EQ(procReadU32(game, base + kOffState), expected.stateWord);
        EXPECT_EQ(stateValue("menuB"), expected.menuB);
    }
    EXPECT_EQ(stateValue("menuA"), "12");

    ++m_gateCount;
    ASSERT_TRUE(procWriteU32(game, kGate, m_gateCount));
    EXPECT_EQ(m_game.waitExit(), kExitEnded) << "quit ends the game";
}

std::vector<std::uint8_t> bytesOf(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// The display patch as the client writes it: the cave first, then the jump into it.
void patchTextDisplay(pid_t game)
{
    ASSERT_TRUE(procWriteBytes(game, kTextCave, bytesOf(kTextCaveCode)));
    ASSERT_TRUE(procWriteBytes(game, kTextHook, bytesOf(kTextJump)));
}

TEST_F(StandinGameTest, ShowsTheTextsTheClientWrites)
{
    startGame("", false);
    const pid_t game = pid();
    const GameAddress base = *procReadU32(game, kGameBasePtr);
    patchTextDisplay(game);
    ASSERT_TRUE(waitState("patch", "on"));
    const auto showMessage = [&](std::string_view text) {
        ASSERT_TRUE(procWriteF32(game, base + kOffDisplayTime, 5.0f));
        ASSERT_TRUE(procWriteU32(game, base + kOffMessagePtr, kMessageBuffer));
        ASSERT_TRUE(procWriteBytes(game, kMessageBuffer, utf16Bytes(text)));
        ASSERT_TRUE(procWriteBytes(game, base + kOffShowFlag, {1}));
    };

    showMessage("Leader 01:02.03\nYou : 01:03.00");
    ASSERT_TRUE(waitState("messages", "1"));
    EXPECT_EQ(stateValue("message"), "Leader 01:02.03\\nYou : 01:03.00");
    EXPECT_EQ(procReadBytes(game, base + kOffShowFlag, 1), std::vector<std::uint8_t>{0})
        << "the game takes its show flag down";

    // Texts go in without a terminator: a shorter one shows the rest of the one before.
    showMessage("Best");
    ASSERT_TRUE(waitState("messages", "2"));
    EXPECT_EQ(stateValue("message"), "Bester 01:02.03\\nYou : 01:03.00");

    // The start text and the restart label, through their pointers.
    ASSERT_TRUE(procWriteU32(game, base + kOffStartText, kStartTextBuffer));
    ASSERT_TRUE(procWriteU32(game, base + kOffStartText2, kStartTextBuffer));
    ASSERT_TRUE(procWriteBytes(game, kStartTextBuffer, utf16Bytes("Driver\nStart to Col de Turini")));
    const GameAddress hud = *procReadU32(game, kHudPtr);
    ASSERT_TRUE(procWriteU32(game, hud + kOffHudRestartLabel, kRestartLabelBuffer));
    ASSERT_TRUE(procWriteBytes(game, kRestartLabelBuffer, utf16Bytes(std::string("Close Game\0", 11))));
    EXPECT_TRUE(waitState("starttext", "Driver\\nStart to Col de Turini"));
    EXPECT_TRUE(waitState("starttext2", "Driver\\nStart to Col de Turini"));
    EXPECT_TRUE(waitState("restartlabel", "Close Game"));
    EXPECT_EQ(stateValue("fault"), "");
}

TEST_F(StandinGameTest, AStartTextBehindOnePointerOnlyShowsInOnePlace)
{
    startGame("", false);
    const GameAddress base = *procReadU32(pid(), kGameBasePtr);
    ASSERT_TRUE(procWriteBytes(pid(), kStartTextBuffer, utf16Bytes("Driver\nStart to Loch Ard")));
    ASSERT_TRUE(procWriteU32(pid(), base + kOffStartText, kStartTextBuffer));
    ASSERT_TRUE(waitState("starttext", "Driver\\nStart to Loch Ard"));
    EXPECT_EQ(stateValue("starttext2"), "") << "the pointer at +0x54 was left alone";
}

// Writes that run past a text buffer land on its guard bytes, and the game says which buffer.
TEST_F(StandinGameTest, AWritePastATextBufferIsReported)
{
    struct Case
    {
        const char* buffer;
        GameAddress address;
        GameAddress bytes;
    };
    const Case cases[] = {
        {"restartlabel", kRestartLabelBuffer, kRestartLabelBytes},
        {"starttext", kStartTextBuffer, kStartTextBytes},
        {"message", kMessageBuffer, kMessageBufferBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffer);
        startGame("", false);
        const std::string guard = std::string("guard.") + c.buffer;
        // Filling the buffer to its last byte is fine; two bytes more are not.
        ASSERT_TRUE(procWriteBytes(pid(), c.address, utf16Bytes(std::string(c.bytes / 2, 'x'))));
        ASSERT_TRUE(waitState("step", "done"));
        EXPECT_EQ(stateValue(guard.c_str()), "intact");
        ASSERT_TRUE(procWriteBytes(pid(), c.address, utf16Bytes(std::string(c.bytes / 2 + 1, 'y'))));
        EXPECT_TRUE(waitState(guard.c_str(), "overrun"));
        EXPECT_NE(stateValue("fault").find(std::string("past the ") + c.buffer), std::string::npos)
            << stateValue("fault");
        ASSERT_TRUE(m_game.signal(SIGTERM));
        m_game.waitExit();
    }
}

// The game passes its text hook on every frame: a jump there before the cave is whole, or into a
// wrong cave, takes its text display down, and no message shows any more.
TEST_F(StandinGameTest, TheDisplayPatchWorksOnlyWithTheCaveInPlaceBeforeTheJump)
{
    const std::string wrongCave = "90" + std::string(kTextCaveCode).substr(2);
    struct Case
    {
        const char* what;
        std::vector<std::pair<GameAddress, std::string>> writes; // in this order
        const char* patch;
        const char* fault;
    };
    const Case cases[] = {
        {"cave, then jump",
         {{kTextCave, std::string(kTextCaveCode)}, {kTextHook, std::string(kTextJump)}},
         "on",
         ""},
        {"jump, then cave",
         {{kTextHook, std::string(kTextJump)}, {kTextCave, std::string(kTextCaveCode)}},
         "fault",
         "the text hook jumps into a missing cave"},
        {"a wrong cave",
         {{kTextCave, wrongCave}, {kTextHook, std::string(kTextJump)}},
         "fault",
         "the text hook jumps into a wrong cave"},
        {"no patch", {}, "off", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startGame("", false);
        const pid_t game = pid();
        for (const auto& [address, hex] : c.writes) {
            ASSERT_TRUE(procWriteBytes(game, address, bytesOf(hex)));
            // The game runs a frame after each write, as it does while a client writes: its report
            // shows the bytes once it has passed its hook with them.
            ASSERT_TRUE(waitState(address == kTextHook ? "code.hook" : "code.cave", hex));
        }
        EXPECT_TRUE(waitState("patch", c.patch));
        EXPECT_EQ(stateValue("fault"), c.fault);

        const GameAddress base = *procReadU32(game, kGameBasePtr);
        ASSERT_TRUE(procWriteF32(game, base + kOffDisplayTime, 5.0f));
        ASSERT_TRUE(procWriteU32(game, base + kOffMessagePtr, kMessageBuffer));
        ASSERT_TRUE(procWriteBytes(game, kMessageBuffer, utf16Bytes("Diff Leader : +00:01.20")));
        ASSERT_TRUE(procWriteBytes(game, base + kOffShowFlag, {1}));
        const bool shows = std::string(c.patch) == "on";
        EXPECT_TRUE(waitState(shows ? "messages" : "messages.hidden", "1"));
        EXPECT_EQ(stateValue("message"), shows ? "Diff Leader : +00:01.20" : "");
        ASSERT_TRUE(m_game.signal(SIGTERM));
        m_game.waitExit();
    }
}

// A client writes the hook from outside while the game runs, each state whole in one write; the
// game may look at the hook while such a write is under way, and must never take what it caught
// half-way for a fault. A wrong code that stays is one all the same.
TEST_F(StandinGameTest, AHookRewrittenInSoundStatesIsNeverAFault)
{
    startGame("", false);
    const pid_t game = pid();
    patchTextDisplay(game);
    ASSERT_TRUE(waitState("patch", "on"));

    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::thread rewriter([&] {
        const std::vector<std::uint8_t> states[] = {bytesOf(kOriginalTextHook), bytesOf(kTextJump)};
        for (int i = 0; !stop; ++i) {
            if (procWriteBytes(game, kTextHook, states[i % 2])) {
                ++writes;
            }
        }
    });
    // Hundreds of the game's frames, or until it reports a fault.
    waitUntil([&] { return !stateValue("fault").empty(); }, 3);
    stop = true;
    rewriter.join();
    EXPECT_GT(writes, 100);
    EXPECT_EQ(stateValue("fault"), "");
    ASSERT_TRUE(procWriteBytes(game, kTextHook, bytesOf(kTextJump)));
    EXPECT_TRUE(waitState("patch", "on"));

    const std::string wrong = "E9C7E1E4FF9091";
    ASSERT_TRUE(procWriteBytes(game, kTextHook, bytesOf(wrong)));
    EXPECT_TRUE(waitState("patch", "fault"));
    EXPECT_EQ(stateValue("fault"), "the text hook holds unknown code " + wrong);
    EXPECT_EQ(stateValue("code.hook"), wrong);
}

TEST_F(StandinGameTest, ReadsFailWhileAPageIsAway)
{
    startGame(R"(wait changed 0x4001FC
unmap 0x165FC68
wait changed 0x4001FC
remap 0x165FC68
wait changed 0x4001FC
)",
              false);
    ASSERT_TRUE(waitState("step", "1"));
    const auto before = procReadU32(pid(), kGameBasePtr);
    ASSERT_TRUE(before);

    pass(3);
    EXPECT_FALSE(procReadU32(pid(), kGameBasePtr)) << "a read of a missing page fails, it gives no value";
    EXPECT_FALSE(procWriteU32(pid(), kListAPtr, 5)) << "and so does a write";
    EXPECT_TRUE(procReadU32(pid(), kTrackPtr)) << "other pages stay";

    pass(5);
    EXPECT_EQ(procReadU32(pid(), kGameBasePtr), before) << "the page comes back with its content";
}

TEST_F(StandinGameTest, EndsOnItsOwnWhenTheScenarioTimesOutOrOnSigterm)
{
    // Not through startGame: on a busy machine the half second may be over before the test
    // looks, and a game that has already ended is what this case expects.
    std::ofstream(path("scenario.txt")) << "timeout 0.5\n";
    ASSERT_TRUE(
        m_game.start(kProgram, {"--no-window", "--scenario", path("scenario.txt")}, path("output.txt")));
    EXPECT_EQ(m_game.waitExit(), kExitTimeout) << output();

    StandinProcess second;
    ASSERT_TRUE(second.start(kProgram,
                             {"--no-window", "--timeout", "60", "--state", path("second-state.txt")},
                             path("second.txt")));
    ASSERT_TRUE(waitUntil([&] { return !readStateFile(path("second-state.txt")).empty(); }));
    ASSERT_TRUE(second.signal(SIGTERM));
    EXPECT_EQ(second.waitExit(), kExitEnded);
}

TEST_F(StandinGameTest, RefusesABadScenarioNamingTheLine)
{
    const struct
    {
        const char* scenario;
        const char* message;
    } cases[] = {
        {"sleep 1\nfly 3\n", "line 2: unknown command \"fly\""},
        {"menu C 3\n", "line 1: expected the list A or B"},
        {"menu B 89\n", "line 1: menu entry out of range for list B"},
        {"split 3 10\n", "line 1: expected split 1 or split 2"},
        {"\n# a comment\npoke 0x165FC68 i64 1\n", "line 3: expected the width i32, f32 or u8"},
        {"sleep -1\n", "line 1: expected a number of seconds, 0 or more"},
        {"timeout 0\n", "line 1: the timeout must be above 0"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.scenario);
        std::ofstream(path("bad.txt")) << bad.scenario;
        StandinProcess game;
        ASSERT_TRUE(
            game.start(kProgram, {"--no-window", "--scenario", path("bad.txt")}, path("bad-out.txt")));
        EXPECT_EQ(game.waitExit(), kExitUsage);
        std::ifstream file(path("bad-out.txt"));
        const std::string out(std::istreambuf_iterator<char>(file), {});
        EXPECT_NE(out.find(bad.message), std::string::npos) << out;
    }
}

// With a display: the window as the client finds it, and the keys it sends.
class StandinGameWindowTest : public StandinGameTest
{
protected:
    void SetUp() override
    {
        StandinGameTest::SetUp();
        if (!m_server.start() && std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs Xvfb or an X display";
        }
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
    }
    void TearDown() override
    {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    // The top-level window whose class is "D3D Window", as the client looks for it.
    Window findGameWindow()
    {
        Window found = 0;
        waitUntil([&] {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0) {
                return false;
            }
            for (unsigned int i = 0; i < count && found == 0; ++i) {
                XClassHint hint{};
                if (XGetClassHint(m_display, children[i], &hint) != 0) {
                    if (hint.res_class != nullptr && std::strcmp(hint.res_class, "D3D Window") == 0 &&
                        windowPid(children[i]) == pid()) {
                        found = children[i];
                    }
                    XFree(hint.res_name);
                    XFree(hint.res_class);
                }
            }
            XFree(children);
            return found != 0;
        });
        return found;
    }

    pid_t windowPid(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t owner = -1;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
            items == 1) {
            owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        }
        if (data != nullptr) {
            XFree(data);
        }
        return owner;
    }

    void press(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }

    PrivateXServer m_server;
    Display* m_display = nullptr;
};

TEST_F(StandinGameWindowTest, WindowCarriesTitleClassAndProcessId)
{
    startGame("", true);
    const Window window = findGameWindow();
    ASSERT_NE(window, 0u);

    char* title = nullptr;
    ASSERT_NE(XFetchName(m_display, window, &title), 0);
    EXPECT_STREQ(title, "Richard Burns Rally - DirectX9");
    XFree(title);

    EXPECT_EQ(windowPid(window), pid()) << "_NET_WM_PID names the game's process";
    EXPECT_TRUE(waitState("focus", "1")) << "the game takes the keyboard when it shows";
}

TEST_F(StandinGameWindowTest, EnterAndUpLeadThroughTheMenus)
{
    startGame("", true);
    ASSERT_NE(findGameWindow(), 0u);
    ASSERT_TRUE(waitState("focus", "1"));
    const pid_t game = pid();
    const GameAddress listA = *procReadU32(game, kListAPtr);

    // The menus before a stage, one Enter at a time.
    for (const char* next : {"0", "10", "2", "11", "12"}) {
        SCOPED_TRACE(next);
        press(XK_Return);
        EXPECT_TRUE(waitState("menuA", next));
    }
    EXPECT_EQ(stateValue("keys.enter"), "5");

    // The client jumps to the car choice by writing the list, selects line 7, and Up moves it.
    const GameAddress car = *procReadU32(game, listA + kOffTableA + 4 * 2);
    ASSERT_TRUE(procWriteU32(game, car + kOffEntryLine, 7));
    ASSERT_TRUE(procWriteU32(game, listA + kOffListCurrent, car));
    ASSERT_TRUE(waitState("menuA", "2"));
    press(XK_Up);
    EXPECT_TRUE(waitState("menuA.line", "6"));

    // While driving (state word not 1) the menus take no key.
    const GameAddress base = *procReadU32(game, kGameBasePtr);
    ASSERT_TRUE(procWriteU32(game, base + kOffState, 0));
    press(XK_Return);
    ASSERT_TRUE(waitState("keys.enter", "6"));
    EXPECT_EQ(stateValue("menuA"), "2");
}

TEST_F(StandinGameWindowTest, EndOfStageMenuFollowsTheScenariosChoice)
{
    // By default Enter leaves the end-of-stage menu where it is; a scenario may lead it on.
    startGame(R"(endmenu
wait key enter
onenter B 17 18
wait key enter
)",
              true);
    ASSERT_NE(findGameWindow(), 0u);
    ASSERT_TRUE(waitState("focus", "1"));
    ASSERT_TRUE(waitState("menuB", "17"));
    press(XK_Return);
    ASSERT_TRUE(waitState("step", "4"));
    EXPECT_EQ(stateValue("menuB"), "17");
    press(XK_Return);
    EXPECT_TRUE(waitState("menuB", "18"));
}

TEST_F(StandinGameWindowTest, ClosingTheWindowEndsTheGame)
{
    startGame("", true);
    const Window window = findGameWindow();
    ASSERT_NE(window, 0u);
    XDestroyWindow(m_display, window);
    XFlush(m_display);
    EXPECT_EQ(m_game.waitExit(), kExitEnded);
}

// Under Wine the game's window has the game's title but the executable's name as its class, and
// its process runs the loader, its command line naming the executable. The client finds it by
// the title, and writes into it or ends it only when the executable named is the game's.
TEST_F(StandinGameWindowTest, UnderALoaderTheGameIsKnownByTheExecutableItRuns)
{
    const std::string exe = path("RichardBurnsRally_SSE.exe");
    std::ofstream(exe) << "MZ";
    std::ofstream(path("Other.exe")) << "MZ";
    const struct
    {
        const char* named;
        bool accepted;
    } cases[] = {{"RichardBurnsRally_SSE.exe", true}, {"Other.exe", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        startGame("", true, {"--wine", path(c.named)});
        ASSERT_TRUE(waitState("focus", "1"));
        auto process = pb::platform::createGameProcess(exe);
        pb::GameMemory memory(*process);
        ASSERT_TRUE(waitUntil([&] { return memory.IsGameWindowPresent(); }));
        memory.AttachGameWindow();
        ASSERT_EQ(memory.GameProcessId(), static_cast<pb::platform::ProcessId>(pid()));

        XClassHint hint{};
        ASSERT_NE(XGetClassHint(m_display, static_cast<Window>(memory.GameWindowHandle()), &hint), 0);
        EXPECT_STRNE(hint.res_class, "D3D Window");
        std::string executableName = c.named;
        for (char& ch : executableName) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        EXPECT_EQ(std::string(hint.res_class), executableName) << "Wine's class: the executable's name";
        XFree(hint.res_name);
        XFree(hint.res_class);
        EXPECT_NE(pb::platform::processExecutablePath(memory.GameProcessId()), exe) << "it runs the loader";

        EXPECT_EQ(memory.WriteGameLong(kGate, 7), c.accepted);
        EXPECT_EQ(memory.ReadGameLong(kGate), c.accepted ? 7 : 0);
        EXPECT_EQ(memory.TerminateGameProcess(), c.accepted);
        if (!c.accepted) {
            ASSERT_TRUE(m_game.signal(SIGTERM));
        }
        EXPECT_TRUE(m_game.waitExit());
    }
}

// The client's own game-memory layer against the stand-in, under X: the same reads and writes
// it makes on the real game.
TEST_F(StandinGameWindowTest, TheClientsMemoryLayerRunsAgainstIt)
{
    startGame(R"(timeout 60
wait changed 0x4001FC
load
go
distance 2500
split 1 41.37
wait changed 0x4001FC
unmap 0x165FC68
wait changed 0x4001FC
)",
              true);
    ASSERT_TRUE(waitState("focus", "1"));
    auto process = pb::platform::createGameProcess(kProgram);
    pb::GameMemory memory(*process);
    pb::GameMemoryMap map(memory);
    ASSERT_TRUE(waitUntil([&] { return memory.IsGameWindowPresent(); }));
    memory.AttachGameWindow();
    ASSERT_EQ(memory.GameProcessId(), static_cast<pb::platform::ProcessId>(pid()));
    EXPECT_TRUE(memory.IsGameForeground());

    // Reads through the pointer chains.
    EXPECT_EQ(map.ReadGameBasePointerA(), static_cast<std::int32_t>(kGameBase));
    EXPECT_EQ(map.IsGameStatusNotOne(), false) << "in the menus";
    EXPECT_EQ(map.ReadGameValueB(), 8000);
    EXPECT_EQ(memory.ReadGamePointerValue(), static_cast<std::int32_t>(kCarBlock));
    EXPECT_EQ(map.FindCurrentEntryA(), 82);
    EXPECT_EQ(map.FindCurrentEntryB(), 3);
    EXPECT_EQ(map.ReadGameFloatE14(), 0.5f);

    // Patches and settings land on the code pages and show against the game's own bytes.
    ASSERT_TRUE(map.ApplyGamePatches(1, 0));
    pb::GameRallySettings settings;
    settings.track = 14;
    settings.weather = 2;
    settings.car = 5;
    settings.damage = 3;
    settings.transmission = 1;
    ASSERT_TRUE(map.WriteGameRallySettings(settings, 0, 3, false));
    // The game reports what it shows between two of its frames, which may fall amid the writes
    // above: wait for the whole picture, then compare it field by field.
    const std::map<std::string, std::string> patched{
        {"code.cave", std::string(pb::GameMemoryMap::TextCaveHex)},
        {"code.hook", std::string(pb::GameMemoryMap::TextJumpHex)},
        {"code.split1", std::string(pb::GameMemoryMap::EightNopsHex)},
        {"code.split2", std::string(pb::GameMemoryMap::EightNopsHex)},
        {"code.tyre", "B10390908B"},
        {"code.store", std::string(kOriginalStoreInstruction)},
        {"settings.track", "14"},
        {"settings.weather", "2"},
        {"settings.car", "5"},
        {"settings.damage", "3"},
        {"settings.transmission", "1"},
    };
    const auto shows = [&](const std::map<std::string, std::string>& all) {
        for (const auto& [key, value] : patched) {
            const auto it = all.find(key);
            if (it == all.end() || it->second != value) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(waitUntil([&] { return shows(state()); }));
    const auto state = this->state();
    for (const auto& [key, value] : patched) {
        EXPECT_EQ(state.count(key) != 0 ? state.at(key) : std::string("(missing)"), value) << key;
    }
    EXPECT_EQ(memory.ReadGameSingle(kDisplayImm2), -100.0f);

    // The menus before a stage, driven as the menu driver drives them: write, then Enter.
    ASSERT_TRUE(map.SetGameListEntryA(82, -1, 2, -1, 0, 0, 0, 0, false));
    ASSERT_TRUE(map.PressEnterKey());
    EXPECT_TRUE(waitUntil([&] { return map.FindCurrentEntryA() == 0; }));
    ASSERT_TRUE(map.SetGameListEntryA(2, -1, 10, -1, 0, 0, 0, 0, true));
    ASSERT_TRUE(map.SetGameListEntryA(10, 82, 4, 0, 0, 0, 0, 0, true));
    ASSERT_TRUE(map.PressEnterKey());
    EXPECT_TRUE(waitUntil([&] { return map.FindCurrentEntryA() == 2; }));
    EXPECT_TRUE(waitState("menuA.line", "10")) << "the car line the driver chose";
    ASSERT_TRUE(map.PressEnterKey());
    EXPECT_TRUE(waitUntil([&] { return map.FindCurrentEntryA() == 11; }));
    ASSERT_TRUE(map.SetGameListEntryA(11, 12, 4, -1, -1, -1, -1, -1, false));
    ASSERT_TRUE(map.PressEnterKey());
    EXPECT_TRUE(waitUntil([&] { return map.FindCurrentEntryA() == 12; }));

    // A message through the client's text writes.
    const GameAddress base = kGameBase;
    ASSERT_TRUE(memory.WriteGameSingle(base + kOffDisplayTime, 5.0f));
    ASSERT_TRUE(memory.WriteGameLong(base + kOffMessagePtr, static_cast<std::int32_t>(kMessageBuffer)));
    ASSERT_TRUE(memory.WriteGameString(kMessageBuffer, QStringLiteral("Diff Leader : +00:01.20")));
    ASSERT_TRUE(memory.WriteGameByte(base + kOffShowFlag, 1));
    EXPECT_TRUE(waitState("message", "Diff Leader : +00:01.20"));

    // The run, as the timing loop reads it.
    ASSERT_TRUE(memory.WriteGameLong(kGate, 1));
    ASSERT_TRUE(waitState("step", "7"));
    EXPECT_LT(memory.ReadGameSingle(base + kOffStartPhase).value_or(7.0f), 7.0f);
    EXPECT_EQ(map.ReadGameFloatAt13C(), 2500.0f);
    EXPECT_EQ(memory.ReadGameLong(base + kOffSplitCount), 1);
    EXPECT_EQ(memory.ReadGameSingle(base + kOffSplit1), 41.37f);
    EXPECT_EQ(map.IsGameStatusNotOne(), true) << "driving";

    // A page gone: the read says so instead of giving an old value.
    ASSERT_TRUE(memory.WriteGameLong(kGate, 2));
    ASSERT_TRUE(waitState("step", "9"));
    EXPECT_FALSE(map.ReadGameBasePointerA());
    EXPECT_FALSE(map.ReadGameFloatAt13C());

    // The client ends the game it started.
    ASSERT_TRUE(memory.TerminateGameProcess());
    EXPECT_TRUE(m_game.waitExit());
}

} // namespace
