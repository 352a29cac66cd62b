#include "platform/ProcessIdentity.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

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
#endif

} // namespace
} // namespace pb::platform
