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

// A scratch folder with two private temporary folders in it; the runtime folder, which the tests
// change as copies started in other sessions have theirs, is restored afterwards.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pb-instance-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_scratch = pattern;
        m_temp = m_scratch + "/temp";
        m_otherTemp = m_scratch + "/other-temp";
        ASSERT_EQ(::mkdir(m_temp.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(m_otherTemp.c_str(), 0700), 0);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }

    void TearDown() override
    {
        if (m_oldRuntime) {
            ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        const std::string command = "rm -rf '" + m_scratch + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // What a copy started in a session of its own sees.
    void useRuntimeFolder(const std::string& name) const
    {
        const std::string folder = m_scratch + "/" + name;
        ::mkdir(folder.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }

    std::string m_scratch;
    std::string m_temp;
    std::string m_otherTemp;
    std::optional<std::string> m_oldRuntime;
    const std::string m_name = "Eyoda7698";
};

TEST_F(SingleInstanceTest, OneHolderPerTemporaryFolderWhateverTheRuntimeFolder)
{
    useRuntimeFolder("runtime-1");
    auto first = createSingleInstance();
    ASSERT_EQ(first->acquire(m_name, m_temp), InstanceLockResult::Acquired);
    EXPECT_TRUE(first->holdsLock());

    // Another session's copy would share the temporary folder, so it is refused.
    useRuntimeFolder("runtime-2");
    auto second = createSingleInstance();
    EXPECT_EQ(second->acquire(m_name, m_temp), InstanceLockResult::AlreadyHeld);
    EXPECT_FALSE(second->holdsLock());
    // A copy with a temporary folder of its own runs beside it, and so does another name.
    EXPECT_EQ(createSingleInstance()->acquire(m_name, m_otherTemp), InstanceLockResult::Acquired);
    EXPECT_EQ(createSingleInstance()->acquire(m_name + "-other", m_temp), InstanceLockResult::Acquired);

    // The shut-down releases explicitly so that a restarted copy gets it at once.
    first->release();
    EXPECT_FALSE(first->holdsLock());
    EXPECT_EQ(second->acquire(m_name, m_temp), InstanceLockResult::Acquired);

    // The lock lives in the folder it guards, as the owner's only.
    struct stat lockFile
    {
    };
    ASSERT_EQ(::stat((m_temp + "/" + m_name + ".lock").c_str(), &lockFile), 0);
    EXPECT_EQ(lockFile.st_mode & 0777, 0600u);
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
        useRuntimeFolder("runtime-child");
        auto holder = createSingleInstance();
        const char result = holder->acquire(m_name, m_temp) == InstanceLockResult::Acquired ? 'A' : 'F';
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

    useRuntimeFolder("runtime-parent");
    auto self = createSingleInstance();
    EXPECT_TRUE(self->otherCopyRunning());
    EXPECT_EQ(self->acquire(m_name, m_temp), InstanceLockResult::AlreadyHeld);

    // A crash releases nothing explicitly; the lock must still be free afterwards.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(self->acquire(m_name, m_temp), InstanceLockResult::Acquired);
}

TEST_F(SingleInstanceTest, LockIsNeverPlacedInAFolderOthersCanWrite)
{
    // Somebody else could swap or hold a lock file in an open folder or behind a link.
    const std::string open = m_scratch + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const std::string link = m_scratch + "/link";
    ASSERT_EQ(::symlink(m_temp.c_str(), link.c_str()), 0);

    struct Case
    {
        const char* what;
        std::string name;
        std::string folder;
    };
    const Case cases[] = {
        {"open folder", m_name, open},
        {"link to a private folder", m_name, link},
        {"missing folder", m_name, m_scratch + "/missing"},
        {"no folder", m_name, ""},
        {"no name", "", m_temp},
    };
    for (const Case& c : cases) {
        auto instance = createSingleInstance();
        EXPECT_EQ(instance->acquire(c.name, c.folder), InstanceLockResult::Failed) << c.what;
        EXPECT_FALSE(instance->holdsLock()) << c.what;
    }
    struct stat lockFile
    {
    };
    EXPECT_NE(::stat((open + "/" + m_name + ".lock").c_str(), &lockFile), 0);
    EXPECT_NE(::lstat((m_temp + "/" + m_name + ".lock").c_str(), &lockFile), 0);
}

} // namespace
