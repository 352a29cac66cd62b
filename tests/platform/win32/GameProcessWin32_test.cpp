#include "platform/GameProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include <windows.h>

#include "game/GameLayout.h"
#include "platform/ProcessMemory.h"
#include "Win32TestSupport.h"

namespace pb::platform {
namespace {

namespace game = pb::standin;
using namespace win32test;

std::optional<std::uint32_t> readWord(GameProcess& process, GameAddress address)
{
    std::array<std::uint8_t, 4> bytes{};
    if (!process.read(address, bytes)) {
        return std::nullopt;
    }
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data(), sizeof word);
    return word;
}

bool writeWord(GameProcess& process, GameAddress address, std::uint32_t word)
{
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &word, sizeof word);
    return process.write(address, bytes);
}

std::vector<std::uint8_t> readBytes(GameProcess& process, GameAddress address, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    return process.read(address, bytes) ? bytes : std::vector<std::uint8_t>{};
}

std::uint32_t floatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The Win32 stand-in game running, with the client's view of it attached.
class GameProcessWin32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_run.windowUp())
            << "the stand-in game's window did not come up (" << standinGamePath() << ")";
        m_game->attachGameWindow();
        ASSERT_EQ(m_game->gameProcessId(), m_run.process().id());
    }

    StandinGameRun m_run;
    std::unique_ptr<GameProcess> m_game = createGameProcess(standinGamePath());
};

TEST_F(GameProcessWin32Test, TheWindowIsFoundByTitleAndClassUntilTheGameClosesIt)
{
    EXPECT_TRUE(m_game->isGameWindowPresent());
    EXPECT_EQ(m_game->gameWindowHandle(), reinterpret_cast<std::uintptr_t>(m_run.window()));

    EXPECT_EQ(m_run.close(), std::optional<DWORD>(game::kExitEnded));
    EXPECT_FALSE(m_game->isGameWindowPresent());
    EXPECT_EQ(m_game->gameProcessId(), m_run.process().id())
        << "the attached game is kept until the next attach";
}

TEST_F(GameProcessWin32Test, ReadsTheGameAddressesTheMapUses)
{
    struct Case
    {
        const char* what;
        GameAddress address;
        std::uint32_t value;
    };
    const std::vector<Case> cases = {
        {"run structure pointer", game::kGameBasePtr, game::kGameBase},
        {"list A pointer", game::kListAPtr, game::kListA},
        {"list B pointer", game::kListBPtr, game::kListB},
        {"track pointer", game::kTrackPtr, game::kTrack},
        {"car holder pointer", game::kCarHolderPtr, game::kCarHolder},
        {"display object pointer", game::kHudPtr, game::kHud},
        {"state word (in the menus)", game::kGameBase + game::kOffState, 1},
        {"start phase", game::kGameBase + game::kOffStartPhase, floatBits(7.0f)},
        {"stage length", game::kTrack + game::kOffStageLength, 8000},
        {"menu A's current entry", game::kListA + game::kOffListCurrent, game::entryAddressA(82)},
        {"menu B's current entry", game::kListB + game::kOffListCurrent, game::entryAddressB(3)},
        {"list A's entry 11", game::kListA + game::kOffTableA + 4 * 11, game::entryAddressA(11)},
        {"car block pointer", game::kCarHolder + game::kOffCarBlock, game::kCarBlock},
        {"rally setting: track", game::kSettingTrack, 10},
        {"menu driver's float", game::kFloatE10, floatBits(1.0f)},
        {"the game's own text pointer", game::kHud + game::kOffHudText, game::kHud + game::kHudOwnTexts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readWord(*m_game, c.address), c.value);
    }
    EXPECT_EQ(readBytes(*m_game, game::kTextHook, 7),
              (std::vector<std::uint8_t>{0x8B, 0xBC, 0x24, 0xB8, 1, 0, 0}));
}

TEST_F(GameProcessWin32Test, WritesLandInDataCodeAndConstantPagesAndCodeStaysExecutable)
{
    // A rally setting (data), the tyre selector (code), a display constant (read-only data).
    EXPECT_TRUE(writeWord(*m_game, game::kSettingDamage, 3));
    EXPECT_EQ(readWord(*m_game, game::kSettingDamage), 3u);

    const std::vector<std::uint8_t> selector = {0xB1, 0x03, 0x90, 0x90, 0x8B};
    EXPECT_TRUE(m_game->write(game::kTyreSelector, selector));
    EXPECT_EQ(readBytes(*m_game, game::kTyreSelector, selector.size()), selector);

    EXPECT_TRUE(writeWord(*m_game, game::kDisplayConst1, floatBits(75.0f)));
    EXPECT_EQ(readWord(*m_game, game::kDisplayConst1), floatBits(75.0f));

    const HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, m_run.process().id());
    ASSERT_NE(process, nullptr);
    MEMORY_BASIC_INFORMATION code{};
    ASSERT_EQ(::VirtualQueryEx(process, reinterpret_cast<void*>(std::uintptr_t{game::kTyreSelector}), &code,
                               sizeof code),
              sizeof code);
    ::CloseHandle(process);
    EXPECT_NE(code.Protect & (PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY), 0u)
        << "the game must still be able to run its patched code";

    // A text in the message buffer, UTF-16LE, its guard after the buffer untouched.
    const std::u16string text = u"Stage 1 \u2013 Zo\u00eb";
    std::vector<std::uint8_t> bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    EXPECT_TRUE(m_game->write(game::kMessageBuffer, bytes));
    EXPECT_EQ(readBytes(*m_game, game::kMessageBuffer, bytes.size()), bytes);
    EXPECT_EQ(readWord(*m_game, game::kMessageBuffer + game::kMessageBufferBytes), 0xDBFFDBFFu);
}

TEST_F(GameProcessWin32Test, AReadThatFailsIsNoValueNeverTheLastOneRead)
{
    std::array<std::uint8_t, 4> word{};
    ASSERT_EQ(readWord(*m_game, game::kGameBase + game::kOffState), 1u);
    ASSERT_EQ(m_run.close(), std::optional<DWORD>(game::kExitEnded));
    EXPECT_FALSE(m_game->read(game::kGameBase + game::kOffState, word));
    EXPECT_FALSE(writeWord(*m_game, game::kSettingDamage, 1));
    ProcessMemoryAccess access(standinGamePath());
    EXPECT_FALSE(access.attach(m_run.process().id())) << "an ended process is not attached";
    EXPECT_FALSE(access.read(game::kGameBase, word));
}

// The attached game ends and another game starts: the accesses stay with the game that was
// attached, so nothing reaches the new one until an attach finds its window. While the ended game
// is attached its handle is held, which keeps its id from being handed out again.
TEST_F(GameProcessWin32Test, TheMemoryAccessesStayWithTheAttachedGame)
{
    const DWORD endedId = m_run.process().id();
    ASSERT_TRUE(writeWord(*m_game, game::kSettingTrack, 3));
    ASSERT_EQ(m_run.close(), std::optional<DWORD>(game::kExitEnded));
    StandinGameRun next;
    ASSERT_TRUE(next.windowUp());
    EXPECT_NE(next.process().id(), endedId) << "the ended game's id was handed out while attached";

    std::array<std::uint8_t, 4> word{};
    EXPECT_FALSE(m_game->read(game::kSettingTrack, word));
    EXPECT_FALSE(writeWord(*m_game, game::kSettingTrack, 1));
    EXPECT_EQ(m_game->gameProcessId(), endedId);

    m_game->attachGameWindow();
    ASSERT_EQ(m_game->gameProcessId(), next.process().id());
    EXPECT_EQ(readWord(*m_game, game::kSettingTrack), 10u) << "the new game as it started";
    EXPECT_TRUE(writeWord(*m_game, game::kSettingTrack, 2));
    EXPECT_EQ(readWord(*m_game, game::kSettingTrack), 2u);
}

TEST_F(GameProcessWin32Test, OnlyAProcessRunningTheGamesExecutableIsWrittenToOrEnded)
{
    // The same program under another name: its window looks like the game's.
    TemporaryFolder folder;
    const std::string impostorPath = folder.path() + "impostor.exe";
    ASSERT_NE(::CopyFileA(standinGamePath().c_str(), impostorPath.c_str(), FALSE), 0);
    ASSERT_EQ(m_run.close(), std::optional<DWORD>(game::kExitEnded));
    StandinGameRun impostor({}, impostorPath);
    ASSERT_TRUE(impostor.windowUp());

    m_game->attachGameWindow();
    ASSERT_EQ(m_game->gameProcessId(), impostor.process().id());
    EXPECT_EQ(readWord(*m_game, game::kSettingTrack), 10u) << "reads are harmless and not checked";
    EXPECT_FALSE(writeWord(*m_game, game::kSettingTrack, 99));
    ProcessMemoryAccess access(standinGamePath());
    ASSERT_TRUE(access.attach(impostor.process().id()));
    EXPECT_FALSE(access.write(game::kSettingTrack, std::array<std::uint8_t, 1>{99}));
    EXPECT_EQ(readWord(*m_game, game::kSettingTrack), 10u);
    EXPECT_FALSE(m_game->terminateGameProcess());
    EXPECT_FALSE(m_game->terminateByWindowTitle(GameWindowTitle));
    EXPECT_FALSE(terminateProcess(impostor.process().id(), standinGamePath()));
    EXPECT_TRUE(impostor.process().running());

    // Told what it runs, the client ends it.
    const auto client = createGameProcess(impostorPath);
    client->attachGameWindow();
    EXPECT_TRUE(client->terminateGameProcess());
    EXPECT_EQ(impostor.process().waitForExit(10000), 0u);
}

TEST_F(GameProcessWin32Test, TheGameIsEndedByItsWindowTitle)
{
    EXPECT_FALSE(m_game->terminateByWindowTitle("Richard Burns Rally"));
    EXPECT_TRUE(m_run.process().running());
    EXPECT_TRUE(m_game->terminateByWindowTitle(GameWindowTitle));
    EXPECT_EQ(m_run.process().waitForExit(10000), 0u);
}

// The system hands the id of an ended process out again once nothing holds that process. The
// attached game is held from its attach on, so its id stays its own after its end: nothing else
// is read or written under it. Wine gives ids back in the order they were freed, after a few
// hundred others: the test starts short-lived processes until the id of one that ended after the
// game comes back, before which the game's id would have come back had it been free. A process
// under the game's id would be read by an access to a page every process has (the system's shared
// data).
TEST(GameProcessWin32IdTest, AnEndedGamesIdIsNotHandedOutWhileItIsAttached)
{
    constexpr GameAddress kSharedData = 0x7FFE0000;
    constexpr int kMaxStarts = 1500;
    const auto game = createGameProcess(standinGamePath());
    DWORD gameId = 0;
    {
        StandinGameRun run;
        ASSERT_TRUE(run.windowUp());
        game->attachGameWindow();
        gameId = run.process().id();
        ASSERT_EQ(game->gameProcessId(), gameId);
        ASSERT_TRUE(readWord(*game, kSharedData).has_value());
        ASSERT_EQ(run.close(), std::optional<DWORD>(game::kExitEnded));
    } // the test's own handles of the game closed
    DWORD endedLater = 0;
    {
        ChildProcess later(standinGamePath(), "", true);
        ASSERT_TRUE(later.started());
        endedLater = later.id();
    }
    std::optional<DWORD> cameBack;
    int failedStarts = 0;
    for (int start = 0; start < kMaxStarts && !cameBack; ++start) {
        ChildProcess next(standinGamePath(), "", true);
        if (!next.started()) {
            // Wine now and then refuses one of so many starts (ERROR_INTERNAL_ERROR); a start that
            // did not happen was given no id and tells nothing.
            const DWORD error = ::GetLastError();
            ASSERT_LT(++failedStarts, 10) << "the starts keep failing, the last with error " << error;
            continue;
        }
        if (next.id() == gameId) {
            // Another process under the game's id, of the same program: nothing reaches it.
            EXPECT_FALSE(readWord(*game, kSharedData).has_value()) << "read under the ended game's id";
            EXPECT_FALSE(writeWord(*game, kSharedData, 0)) << "written under the ended game's id";
        }
        if (next.id() == gameId || next.id() == endedLater) {
            cameBack = next.id();
        }
    }
    if (!cameBack) {
        GTEST_SKIP() << "no id came back within " << kMaxStarts << " processes";
    }
    EXPECT_EQ(*cameBack, endedLater) << "the ended game's id was handed out again while it was attached";
    EXPECT_FALSE(readWord(*game, kSharedData).has_value());
    EXPECT_FALSE(writeWord(*game, game::kSettingTrack, 1));
}

// A plain window of the test's own, to take the front from the game.
class OtherWindow
{
public:
    OtherWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Pitboard2010 test window";
        ::RegisterClassW(&windowClass);
        m_window = ::CreateWindowExW(0, windowClass.lpszClassName, L"Another program",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                                     windowClass.hInstance, nullptr);
    }
    ~OtherWindow() { ::DestroyWindow(m_window); }
    HWND handle() const { return m_window; }

private:
    HWND m_window = nullptr;
};

// Lets this thread's windows handle what they were sent while waiting.
template <typename Condition> bool pumpUntil(Condition condition)
{
    return waitUntil([&] {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
            ::DispatchMessageW(&message);
        }
        return condition();
    });
}

TEST_F(GameProcessWin32Test, KeysReachTheGameOnlyWhileItIsInFrontAndAKeyThatCannotGoIsReported)
{
    const auto currentMenuA = [this] { return readWord(*m_game, game::kListA + game::kOffListCurrent); };
    ASSERT_TRUE(pumpUntil([this] { return m_game->isGameForeground(); }))
        << "the game did not come to the front";

    EXPECT_TRUE(m_game->pressKey(GameKey::Enter));
    EXPECT_TRUE(pumpUntil([&] { return currentMenuA() == game::entryAddressA(0); })) << "Enter: menu 82 -> 0";
    const GameAddress line = game::entryAddressA(0) + game::kOffEntryLine;
    ASSERT_TRUE(writeWord(*m_game, line, 3));
    EXPECT_TRUE(m_game->pressKey(GameKey::Up));
    EXPECT_TRUE(pumpUntil([&] { return readWord(*m_game, line) == 2u; })) << "Up: the line above";

    OtherWindow other;
    ::SetForegroundWindow(other.handle());
    ASSERT_TRUE(pumpUntil([this] { return !m_game->isGameForeground(); }));
    EXPECT_FALSE(m_game->pressKey(GameKey::Enter)) << "a key for the game went to another window";
    ::Sleep(300);
    EXPECT_EQ(currentMenuA(), game::entryAddressA(0));

    ::SetForegroundWindow(m_run.window());
    ASSERT_TRUE(pumpUntil([this] { return m_game->isGameForeground(); }));
    EXPECT_TRUE(m_game->pressKey(GameKey::Enter));
    EXPECT_TRUE(pumpUntil([&] { return currentMenuA() == game::entryAddressA(10); }))
        << "Enter: menu 0 -> 10";
}

} // namespace
} // namespace pb::platform
