#include "platform/ProcessIdentity.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ProcessMemory.h"

namespace pb::platform {
namespace {

#ifndef _WIN32
namespace fs = std::filesystem;

// A process that runs "sleep" under the command line it is given and from the given folder, as
// Wine's loader runs a Windows program: its executable is the loader, its command line the game's.
class LoaderProcess
{
public:
    LoaderProcess(const fs::path& folder, std::vector<std::string> commandLine,
                  const std::string& winePrefix = {})
    {
        commandLine.push_back("30");
        m_pid = ::fork();
        if (m_pid == 0) {
            std::vector<char*> argv;
            for (std::string& arg : commandLine) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            if (!winePrefix.empty()) {
                ::setenv("WINEPREFIX", winePrefix.c_str(), 1);
            }
            // "sleep" under the name the case gives, unless the case runs "tail" (which, unlike
            // sleep, stays up with a path among its arguments).
            const char* program = commandLine.front() == "tail" ? "tail" : "sleep";
            if (::chdir(folder.c_str()) == 0) {
                ::execvp(program, argv.data());
            }
            ::_exit(127);
        }
        // Wait (bounded) until the command line is the new one, not the test program's.
        const std::string wanted = commandLine.front();
        for (int round = 0; round < 200 && firstEntry() != wanted; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~LoaderProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    LoaderProcess(const LoaderProcess&) = delete;
    LoaderProcess& operator=(const LoaderProcess&) = delete;

    ProcessId pid() const { return static_cast<ProcessId>(m_pid); }
    std::string firstEntry() const
    {
        std::ifstream file("/proc/" + std::to_string(m_pid) + "/cmdline", std::ios::binary);
        std::string first;
        std::getline(file, first, '\0');
        return first;
    }

private:
    pid_t m_pid = -1;
};

TEST(ProcessIdentity, AGameUnderALoaderIsKnownByTheProgramItsCommandLineNames)
{
    const fs::path folder = fs::temp_directory_path() / ("pb-loader-" + std::to_string(::getpid()));
    fs::create_directories(folder / "sub");
    const fs::path game = folder / "RichardBurnsRally_SSE.exe";
    const fs::path other = folder / "Other.exe";
    std::ofstream(game) << "game";
    std::ofstream(other) << "other";
    fs::create_symlink(game, folder / "link.exe");
    fs::create_symlink(game, folder / "link");
    // A Wine prefix whose drive G: is the game's folder, as winecfg makes it.
    const fs::path prefix = folder / "prefix";
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink(folder, prefix / "dosdevices" / "g:");
    const std::string drivePath = "G:\\RichardBurnsRally_SSE.exe";

    struct Case
    {
        const char* what;
        fs::path workingFolder;
        std::vector<std::string> commandLine;
        bool accepted;
        std::string winePrefix = {};
    };
    const Case cases[] = {
        {"absolute path", folder / "sub", {game.string()}, true},
        {"relative to the working folder", folder, {"RichardBurnsRally_SSE.exe"}, true},
        {"relative, through a folder", folder / "sub", {"../RichardBurnsRally_SSE.exe"}, true},
        {"another name of the same file", folder, {"link.exe"}, true},
        {"a loader running another program", folder, {other.string()}, false},
        {"the same name in another folder", folder / "sub", {"RichardBurnsRally_SSE.exe"}, false},
        {"a program that names the game further on",
         folder,
         {"tail", "-f", "/dev/null", game.string()},
         false},
        {"a name of the game without .exe", folder, {"link"}, false},
        {"a drive path of the process's prefix", folder / "sub", {drivePath}, true, prefix.string()},
        {"a drive path of a prefix without that drive",
         folder / "sub",
         {drivePath},
         false,
         (folder / "sub").string()},
        {"a drive path to another program", folder, {"g:/Other.exe"}, false, prefix.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoaderProcess loader(c.workingFolder, c.commandLine, c.winePrefix);
        ASSERT_EQ(loader.firstEntry(), c.commandLine.front());
        EXPECT_EQ(processRuns(loader.pid(), game.string()), c.accepted);
        // The loader itself is what the process runs: never the game's file.
        EXPECT_NE(processExecutablePath(loader.pid()), game.string());
    }
    fs::remove_all(folder);
}

// A running process has a start time that stays the same while it runs, and that a process
// started after it does not share; once it has ended it has none, also while its parent has not
// collected it yet.
TEST(ProcessIdentity, ARunningProcessHasAStartTimeAndAnEndedOneNone)
{
    const auto child = [] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
        return pid;
    };
    const pid_t first = child();
    ASSERT_GT(first, 0);
    const std::optional<ProcessStartTime> started = processStartTime(static_cast<ProcessId>(first));
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(processStartTime(static_cast<ProcessId>(first)), started) << "read again";
    EXPECT_TRUE(processStartTime(currentProcessId()).has_value());

    // The system's clock of start times moves in ticks: a second child started a tick later.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const pid_t second = child();
    ASSERT_GT(second, 0);
    const std::optional<ProcessStartTime> secondStarted = processStartTime(static_cast<ProcessId>(second));
    ASSERT_TRUE(secondStarted.has_value());
    EXPECT_GT(*secondStarted, *started);

    // Ended only when it started at the time it is known by.
    const std::optional<std::string> program = processExecutablePath(currentProcessId());
    ASSERT_TRUE(program.has_value());
    EXPECT_FALSE(terminateProcess(static_cast<ProcessId>(first), *program, *started + 1));
    EXPECT_TRUE(processIsRunning(static_cast<ProcessId>(first)));
    EXPECT_TRUE(terminateProcess(static_cast<ProcessId>(first), *program, *started));

    for (const pid_t pid : {first, second}) {
        ::kill(pid, SIGKILL);
        // Ended, not yet collected: no start time, as for a process that no longer runs.
        for (int round = 0; round < 200 && processIsRunning(static_cast<ProcessId>(pid)); ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(processStartTime(static_cast<ProcessId>(pid)).has_value());
        ::waitpid(pid, nullptr, 0);
        EXPECT_FALSE(processStartTime(static_cast<ProcessId>(pid)).has_value());
    }
    EXPECT_FALSE(processStartTime(0).has_value());
}
#endif

} // namespace
} // namespace pb::platform
