#include "platform/ProcessIdentity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <windows.h>

#include "platform/ProcessMemory.h"
#include "Win32TestSupport.h"

namespace pb::platform {
namespace {

using namespace win32test;

// A running process has a creation time that stays the same while it runs and that a process
// started after it does not share; an ended one (its handle still held here) has none. A process
// is ended only when it started at the time it is known by.
TEST(ProcessIdentityWin32, ARunningProcessHasAStartTimeAndAnEndedOneNone)
{
    ChildProcess first(standinGamePath(), "--timeout 60 --title \"pb start time 1\"");
    ASSERT_TRUE(first.started());
    const std::optional<ProcessStartTime> started = processStartTime(first.id());
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(processStartTime(first.id()), started) << "read again";
    EXPECT_TRUE(processStartTime(currentProcessId()).has_value());

    ::Sleep(50);
    ChildProcess second(standinGamePath(), "--timeout 60 --title \"pb start time 2\"");
    ASSERT_TRUE(second.started());
    const std::optional<ProcessStartTime> secondStarted = processStartTime(second.id());
    ASSERT_TRUE(secondStarted.has_value());
    EXPECT_GT(*secondStarted, *started);

    EXPECT_FALSE(terminateProcess(first.id(), standinGamePath(), *started + 1)) << "another start time";
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(terminateProcess(first.id(), standinGamePath(), *started));
    ASSERT_TRUE(first.waitForExit(10000).has_value());
    EXPECT_FALSE(processStartTime(first.id()).has_value());
    EXPECT_FALSE(processStartTime(0).has_value());
}

} // namespace
} // namespace pb::platform
