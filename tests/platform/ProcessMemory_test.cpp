#include "platform/ProcessMemory.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/GameProcess.h"
#include "platform/ProcessIdentity.h"

namespace pb::platform {
namespace {

// The child inherits this buffer at the same address, which is what lets the parent name it.
volatile std::uint8_t g_shared[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// A forked copy of this test program that waits until it is told to report or is killed.
class Child
{
public:
    Child()
    {
        int toChild[2];
        int toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            char command = 0;
            // Wait for the parent; then send back the buffer as the child sees it.
            if (::read(toChild[0], &command, 1) == 1) {
                std::uint8_t copy[16];
                for (int i = 0; i < 16; ++i) {
                    copy[i] = g_shared[i];
                }
                (void)!::write(toParent[1], copy, sizeof copy);
            }
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        m_toChild = toChild[1];
        m_fromChild = toParent[0];
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_toChild);
        ::close(m_fromChild);
    }

    ProcessId pid() const { return static_cast<ProcessId>(m_pid); }

    std::array<std::uint8_t, 16> report()
    {
        std::array<std::uint8_t, 16> seen{};
        const char go = 'r';
        if (::write(m_toChild, &go, 1) == 1) {
            std::size_t done = 0;
            while (done < seen.size()) {
                const ssize_t n = ::read(m_fromChild, seen.data() + done, seen.size() - done);
                if (n <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
        }
        return seen;
    }

    // Waits for the end; true when a SIGKILL ended it.
    bool killed()
    {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return done > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
};

std::string selfExecutable()
{
    return processExecutablePath(currentProcessId()).value_or("");
}

std::uint64_t sharedAddress()
{
    return reinterpret_cast<std::uintptr_t>(&g_shared[0]);
}

TEST(ProcessMemoryLinux, ReadsAndWritesAChildsMemory)
{
    Child child;
    ASSERT_GT(child.pid(), 0u);

    std::array<std::uint8_t, 4> word{};
    ASSERT_TRUE(readProcessMemory(child.pid(), sharedAddress() + 4, word));
    EXPECT_EQ(word, (std::array<std::uint8_t, 4>{5, 6, 7, 8}));

    const std::array<std::uint8_t, 3> bytes{0xB1, 0x03, 0x90};
    ASSERT_TRUE(writeProcessMemory(child.pid(), selfExecutable(), sharedAddress() + 2, bytes));

    const auto seen = child.report();
    EXPECT_EQ(seen[1], 2);
    EXPECT_EQ(seen[2], 0xB1);
    EXPECT_EQ(seen[3], 0x03);
    EXPECT_EQ(seen[4], 0x90);
    EXPECT_EQ(seen[5], 6);
    // The parent's own copy is untouched: the write went into the other process.
    EXPECT_EQ(g_shared[2], 3);
}

TEST(ProcessMemoryLinux, RefusesWritesAndKillsWhenTheExecutableDiffers)
{
    Child child;
    ASSERT_GT(child.pid(), 0u);
    const std::array<std::uint8_t, 2> bytes{0x90, 0x90};
    EXPECT_FALSE(writeProcessMemory(child.pid(), "/bin/sh", sharedAddress(), bytes));
    EXPECT_FALSE(writeProcessMemory(child.pid(), "", sharedAddress(), bytes));
    EXPECT_FALSE(terminateProcess(child.pid(), "/bin/sh"));

    const auto seen = child.report();
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 2);
}

TEST(ProcessMemoryLinux, UnmappedAddressesAndMissingProcessesFail)
{
    Child child;
    std::array<std::uint8_t, 4> word{};
    EXPECT_FALSE(readProcessMemory(child.pid(), 0x620, word)); // a null pointer plus an offset
    EXPECT_FALSE(readProcessMemory(0, sharedAddress(), word));
    EXPECT_FALSE(writeProcessMemory(child.pid(), selfExecutable(), 0x620, word));
}

// Held open for a run of accesses: the same transfers through one descriptor, the executable
// still checked before the first write, and nothing reaches a process that has ended.
TEST(ProcessMemoryLinux, HeldOpenMemoryReadsWritesAndChecksTheExecutable)
{
    Child child;
    ASSERT_GT(child.pid(), 0u);
    const auto held = openProcessMemory(child.pid(), selfExecutable());
    ASSERT_NE(held, nullptr);
    std::array<std::uint8_t, 4> word{};
    ASSERT_TRUE(held->read(sharedAddress() + 8, word));
    EXPECT_EQ(word, (std::array<std::uint8_t, 4>{9, 10, 11, 12}));
    const std::array<std::uint8_t, 2> bytes{0xAA, 0xBB};
    ASSERT_TRUE(held->write(sharedAddress(), bytes));
    ASSERT_TRUE(held->write(sharedAddress() + 14, bytes));
    EXPECT_FALSE(held->read(0x620, word));
    const auto seen = child.report();
    EXPECT_EQ(seen[0], 0xAA);
    EXPECT_EQ(seen[1], 0xBB);
    EXPECT_EQ(seen[14], 0xAA);

    Child other;
    const auto foreign = openProcessMemory(other.pid(), "/bin/sh");
    ASSERT_NE(foreign, nullptr);
    EXPECT_TRUE(foreign->read(sharedAddress(), word)) << "reads need no check";
    EXPECT_FALSE(foreign->write(sharedAddress(), bytes));
    EXPECT_EQ(other.report()[0], 1);

    EXPECT_EQ(openProcessMemory(0, selfExecutable()), nullptr);
    Child ending;
    const auto gone = openProcessMemory(ending.pid(), selfExecutable());
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(terminateProcess(ending.pid(), selfExecutable()));
    EXPECT_TRUE(ending.killed());
    EXPECT_FALSE(gone->read(sharedAddress(), word)) << "the descriptor stays with the process that ended";
}

// A read in one call: the bytes when the range is there, false for a process that is not, and
// no answer for a range the call cannot bring, which the read through an open then settles.
TEST(ProcessMemoryLinux, ReadsAtOnceWithoutOpeningTheProcess)
{
    Child child;
    ASSERT_GT(child.pid(), 0u);
    std::array<std::uint8_t, 4> word{};
    EXPECT_EQ(readProcessMemoryAtOnce(child.pid(), sharedAddress() + 12, word), std::optional<bool>(true));
    EXPECT_EQ(word, (std::array<std::uint8_t, 4>{13, 14, 15, 16}));
    EXPECT_EQ(readProcessMemoryAtOnce(child.pid(), 0x620, word), std::nullopt);
    EXPECT_EQ(readProcessMemoryAtOnce(0, sharedAddress(), word), std::nullopt);

    Child ending;
    ASSERT_TRUE(terminateProcess(ending.pid(), selfExecutable()));
    EXPECT_TRUE(ending.killed());
    EXPECT_EQ(readProcessMemoryAtOnce(ending.pid(), sharedAddress(), word), std::optional<bool>(false));
}

// A page no read in one call may touch (no access rights) while an open of the process reads it;
// made before the children are forked, so that they have it at the same address.
std::uint64_t lockedPage()
{
    static void* const page = [] {
        void* mapped = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            return static_cast<void*>(nullptr);
        }
        std::memset(mapped, 0x5A, 4096);
        ::mprotect(mapped, 4096, PROT_NONE);
        return mapped;
    }();
    return reinterpret_cast<std::uintptr_t>(page);
}

// Several ranges in one call: each range says whether it came. The call stops at the first range
// it cannot bring; the access reads the ranges it left one by one, so that a range nothing can
// read hides no other, and a range only an open can read (a page without access rights) still
// comes.
TEST(ProcessMemoryLinux, ReadsSeveralRangesAtOnceEachSayingWhetherItCame)
{
    const std::uint64_t locked = lockedPage();
    ASSERT_NE(locked, 0u);
    Child child;
    ASSERT_GT(child.pid(), 0u);
    struct Case
    {
        const char* name;
        std::array<std::uint64_t, 3> addresses;
        std::optional<bool> atOnce;
        std::array<bool, 3> doneAtOnce;
        std::array<bool, 3> doneByAccess;
    };
    const std::uint64_t shared = sharedAddress();
    const Case cases[] = {
        {"all there", {shared, shared + 8, shared + 12}, true, {true, true, true}, {true, true, true}},
        {"nothing at the second",
         {shared, 0x620, shared + 12},
         std::nullopt,
         {true, false, false},
         {true, false, true}},
        {"the first only an open reads",
         {locked, shared + 4, shared + 8},
         std::nullopt,
         {false, false, false},
         {true, true, true}},
    };
    ProcessMemoryAccess access(selfExecutable());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool byAccess : {false, true}) {
            std::array<std::array<std::uint8_t, 4>, 3> words{};
            std::array<MemoryRead, 3> reads{};
            for (std::size_t i = 0; i < reads.size(); ++i) {
                reads[i] = {.address = c.addresses[i], .out = words[i]};
            }
            if (byAccess) {
                access.readEach(child.pid(), reads);
            } else {
                EXPECT_EQ(readProcessMemoryAtOnce(child.pid(), reads), c.atOnce);
            }
            const std::array<bool, 3>& expected = byAccess ? c.doneByAccess : c.doneAtOnce;
            for (std::size_t i = 0; i < reads.size(); ++i) {
                EXPECT_EQ(reads[i].done, expected[i])
                    << "range " << i << (byAccess ? " by the access" : " at once");
                if (!reads[i].done) {
                    continue;
                }
                const std::uint64_t address = c.addresses[i];
                const std::array<std::uint8_t, 4> want =
                    address == locked
                        ? std::array<std::uint8_t, 4>{0x5A, 0x5A, 0x5A, 0x5A}
                        : std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(address - shared + 1),
                                                      static_cast<std::uint8_t>(address - shared + 2),
                                                      static_cast<std::uint8_t>(address - shared + 3),
                                                      static_cast<std::uint8_t>(address - shared + 4)};
                EXPECT_EQ(words[i], want) << "range " << i;
            }
        }
    }

    Child ending;
    ASSERT_TRUE(terminateProcess(ending.pid(), selfExecutable()));
    EXPECT_TRUE(ending.killed());
    std::array<std::uint8_t, 4> word{};
    std::array reads{MemoryRead{.address = shared, .out = word},
                     MemoryRead{.address = shared + 4, .out = word}};
    EXPECT_EQ(readProcessMemoryAtOnce(ending.pid(), reads), std::optional<bool>(false));
    access.readEach(ending.pid(), reads);
    EXPECT_FALSE(reads[0].done || reads[1].done);
}

// The number of descriptors this process has open.
std::size_t openDescriptors()
{
    std::size_t count = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        count += ::fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    }
    return count;
}

// A hold opens the process at the first access that needs the open (a write), not before: a
// tick of reads alone opens nothing. The held open ends with the hold.
TEST(ProcessMemoryLinux, AHoldOpensAtTheFirstWrite)
{
    Child child;
    ASSERT_GT(child.pid(), 0u);
    ProcessMemoryAccess access(selfExecutable());
    const std::size_t before = openDescriptors();
    access.hold(child.pid());
    std::array<std::uint8_t, 4> word{};
    ASSERT_TRUE(access.read(child.pid(), sharedAddress(), word));
    EXPECT_EQ(word, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(openDescriptors(), before) << "reads open nothing";
    const std::array<std::uint8_t, 1> byte{0x77};
    ASSERT_TRUE(access.write(child.pid(), sharedAddress() + 3, byte));
    EXPECT_EQ(openDescriptors(), before + 1) << "the write opened the process, held";
    ASSERT_TRUE(access.read(child.pid(), sharedAddress(), word));
    EXPECT_EQ(word, (std::array<std::uint8_t, 4>{1, 2, 3, 0x77}));
    EXPECT_FALSE(access.read(child.pid(), 0x620, word));
    access.release();
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(child.report()[3], 0x77);
}

TEST(ProcessMemoryLinux, TerminatesAChildRunningTheExpectedExecutable)
{
    Child child;
    ASSERT_GT(child.pid(), 0u);
    ASSERT_TRUE(terminateProcess(child.pid(), selfExecutable()));
    EXPECT_TRUE(child.killed());
    // Never this process itself.
    EXPECT_FALSE(terminateProcess(currentProcessId(), selfExecutable()));
}

TEST(GameProcessLinux, WithoutAGameWindowNothingIsAttachedOrWritten)
{
    // No display, or a display without the game: the same answer either way.
    auto game = createGameProcess(selfExecutable());
    if (game->isGameWindowPresent()) {
        GTEST_SKIP() << "a game window is open on this display";
    }
    game->attachGameWindow();
    EXPECT_EQ(game->gameWindowHandle(), 0u);
    EXPECT_EQ(game->gameProcessId(), 0u);
    EXPECT_FALSE(game->isGameForeground());
    std::array<std::uint8_t, 4> word{};
    EXPECT_FALSE(game->read(0x165FC68, word));
    EXPECT_FALSE(game->write(0x165FC68, word));
    EXPECT_FALSE(game->terminateGameProcess());
}

} // namespace
} // namespace pb::platform
