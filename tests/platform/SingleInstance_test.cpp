#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using pb::platform::createSingleInstance;
using pb::platform::InstanceLockResult;

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pb-instance-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_runtime = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        // A name of this test run only, so parallel test programs never meet.
        m_name = "Eyoda7698-test-" + std::to_string(::getpid());
    }

    void TearDown() override
    {
        if (m_oldRuntime) {
            ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        const std::string command = "rm -rf '" + m_runtime + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // A lock that fell back to the program's private folder in /tmp is this run's own: the
        // folder stays (the program uses it), the file goes.
        ::unlink(fallbackLock().c_str());
    }

    std::string fallbackLock() const
    {
        return "/tmp/pitboard2010-" + std::to_string(::getuid()) + "/" + m_name + ".lock";
    }

    std::string m_runtime;
    std::optional<std::string> m_oldRuntime;
    std::string m_name;
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstReleases)
{
    auto first = createSingleInstance();
    auto second = createSingleInstance();
    ASSERT_EQ(first->acquire(m_name), InstanceLockResult::Acquired);
    EXPECT_TRUE(first->holdsLock());

    // Another open of the same lock (as another process would make) is refused.
    EXPECT_EQ(second->acquire(m_name), InstanceLockResult::AlreadyHeld);
    EXPECT_FALSE(second->holdsLock());
    // A different name is a different lock.
    auto other = createSingleInstance();
    EXPECT_EQ(other->acquire(m_name + "-other"), InstanceLockResult::Acquired);

    // The shut-down releases explicitly so that a restarted copy gets it at once.
    first->release();
    EXPECT_FALSE(first->holdsLock());
    EXPECT_EQ(second->acquire(m_name), InstanceLockResult::Acquired);

    struct stat folder
    {
    };
    ASSERT_EQ(::stat((m_runtime + "/pitboard2010").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(SingleInstanceTest, LockOfAKilledProcessIsFreeAndACopyIsSeenWhileItRuns)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child is another copy of this executable that takes the lock and then hangs.
        ::close(ready[0]);
        auto holder = createSingleInstance();
        const char result = holder->acquire(m_name) == InstanceLockResult::Acquired ? 'A' : 'F';
        if (::write(ready[1], &result, 1) != 1) {
            ::_exit(2);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char result = 0;
    ASSERT_EQ(::read(ready[0], &result, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(result, 'A');

    auto self = createSingleInstance();
    EXPECT_TRUE(self->otherCopyRunning());
    EXPECT_EQ(self->acquire(m_name), InstanceLockResult::AlreadyHeld);

    // A crash releases nothing explicitly; the lock must still be free afterwards.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(self->acquire(m_name), InstanceLockResult::Acquired);
}

TEST_F(SingleInstanceTest, LockIsNeverPlacedInAFolderOthersCanWrite)
{
    // Somebody else could swap or hold a lock file in an open folder; the private fallback in
    // /tmp is used instead.
    const std::string open = m_runtime + "/pitboard2010";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    auto instance = createSingleInstance();
    EXPECT_EQ(instance->acquire(m_name), InstanceLockResult::Acquired);
    struct stat lockFile
    {
    };
    EXPECT_NE(::stat((open + "/" + m_name + ".lock").c_str(), &lockFile), 0);
    EXPECT_EQ(::stat(fallbackLock().c_str(), &lockFile), 0);

    auto unnamed = createSingleInstance();
    EXPECT_EQ(unnamed->acquire(""), InstanceLockResult::Failed);
    EXPECT_FALSE(unnamed->holdsLock());
}

} // namespace
