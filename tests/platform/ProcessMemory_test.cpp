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

#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "platform/ProcessIdentity.h"
#include "support/OwnPidNamespace.h"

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

// A page only an open of the process reads (no access rights), made before the children are
// forked, so that they have it at the same address.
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

TEST(ProcessMemoryLinux, ReadsAndWritesTheAttachedProcess)
{
    const std::uint64_t locked = lockedPage();
    ASSERT_NE(locked, 0u);
    Child child;
    ASSERT_GT(child.pid(), 0u);
    ProcessMemoryAccess access(selfExecutable());
    ASSERT_TRUE(access.attach(child.pid()));
    EXPECT_TRUE(access.attachedTo(child.pid()));

    std::array<std::uint8_t, 4> word{};
    ASSERT_TRUE(access.read(sharedAddress() + 4, word));
    EXPECT_EQ(word, (std::array<std::uint8_t, 4>{5, 6, 7, 8}));
    ASSERT_TRUE(access.read(locked, word)) << "page protection does not stop the open";
    EXPECT_EQ(word, (std::array<std::uint8_t, 4>{0x5A, 0x5A, 0x5A, 0x5A}));
    EXPECT_FALSE(access.read(0x620, word)); // a null pointer plus an offset

    const std::array<std::uint8_t, 3> bytes{0xB1, 0x03, 0x90};
    ASSERT_TRUE(access.write(sharedAddress() + 2, bytes));
    ASSERT_TRUE(access.write(sharedAddress() + 14, std::span(bytes).first(2)));
    EXPECT_FALSE(access.write(0x620, bytes));

    const auto seen = child.report();
    EXPECT_EQ(seen, (std::array<std::uint8_t, 16>{1, 2, 0xB1, 0x03, 0x90, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                  0xB1, 0x03}));
    // The parent's own copy is untouched: the write went into the other process.
    EXPECT_EQ(g_shared[2], 3);

    EXPECT_FALSE(access.attach(0));
    EXPECT_FALSE(access.read(sharedAddress(), word)) << "attached to nothing";
}

// Reads need no check, writes and kills a process that runs the expected executable.
TEST(ProcessMemoryLinux, RefusesWritesAndKillsWhenTheExecutableDiffers)
{
    Child child;
    ASSERT_GT(child.pid(), 0u);
    const std::array<std::uint8_t, 2> bytes{0x90, 0x90};
    for (const char* expected : {"/bin/sh", ""}) {
        SCOPED_TRACE(expected);
        ProcessMemoryAccess access(expected);
        ASSERT_TRUE(access.attach(child.pid()));
        std::array<std::uint8_t, 4> word{};
        EXPECT_TRUE(access.read(sharedAddress(), word));
        EXPECT_FALSE(access.write(sharedAddress(), bytes));
        EXPECT_FALSE(terminateProcess(child.pid(), expected));
    }
    const auto seen = child.report();
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 2);
}

// The attached process ends, and the system gives its id to another process of the same program
// (the form the write check accepts): nothing is read from or written into that process, ended or
// not yet collected, until an attach takes it. Made in a namespace of the test's own, where the
// next id can be chosen.
TEST(ProcessMemoryLinux, AnEndedProcesssIdTakenByAnotherGetsNothingReadOrWritten)
{
    const auto found = testfixture::runInOwnPidNamespace([] {
        testfixture::Findings findings;
        const std::string self = selfExecutable();
        ProcessMemoryAccess access(self);
        std::array<std::uint8_t, 4> word{};
        const std::array<std::uint8_t, 2> bytes{0xEE, 0xEE};
        const auto nothingReaches = [&](const std::string& when) {
            findings.expect(!access.read(sharedAddress(), word), "read " + when);
            findings.expect(!access.write(sharedAddress(), bytes), "written " + when);
        };

        auto ended = std::make_unique<Child>();
        const ProcessId id = ended->pid();
        findings.expect(access.attach(id), "the first process not attached");
        findings.expect(access.read(sharedAddress(), word) && word[0] == 1, "the first process not read");
        findings.expect(access.write(sharedAddress() + 8, bytes), "the first process not written");

        ::kill(static_cast<pid_t>(id), SIGKILL);
        findings.expect(standin::waitUntil([&] { return !processIsRunning(id); }),
                        "the first process still runs");
        nothingReaches("after its end, before it was collected");
        findings.expect(ended->killed(), "the first process not ended by the kill");
        ended.reset();
        nothingReaches("after its end");

        findings.expect(testfixture::giveNextProcessTheId(static_cast<pid_t>(id)), "no id could be chosen");
        Child taker;
        findings.expect(taker.pid() == id, "the other process did not get the ended one's id");
        findings.expect(processRuns(id, self), "the other process does not run the same program");
        nothingReaches("under the ended one's id");

        // An attach takes the process that has the id now.
        findings.expect(access.attach(id), "the other process not attached");
        findings.expect(access.read(sharedAddress(), word) && word[0] == 1,
                        "the other process not read once attached");
        const auto seen = taker.report();
        findings.expect(seen[0] == 1 && seen[1] == 2 && seen[8] == 9,
                        "the other process's memory was written");
        return findings.text();
    });
    if (!found) {
        GTEST_SKIP() << "this system lets the test make no process-id namespace of its own";
    }
    EXPECT_EQ(*found, "");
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
