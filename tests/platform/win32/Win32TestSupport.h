#pragma once

// What the Win32 platform tests share: this program's folder, a private temporary folder, and the
// Win32 stand-in game (standin-game.exe beside this program) run as a child, as the client meets
// the game.

#include <cstdint>
#include <optional>
#include <string>

#include <windows.h>

namespace pb::platform::win32test {

// The folder of this test program, with a trailing backslash (UTF-8).
std::string programFolder();
// The Win32 stand-in game beside this program.
std::string standinGamePath();

// A fresh folder of our own below the system's temporary folder, removed with what it holds.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; } // with a trailing backslash
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string m_path;
};

// A program started as a child with a command line (held before its first instruction when
// suspended); ended (TerminateProcess) when still running at the end.
class ChildProcess
{
public:
    ChildProcess(const std::string& program, const std::string& arguments, bool suspended = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_process != nullptr; }
    DWORD id() const { return m_id; }
    bool running() const;
    // Waits for the end; the exit code, or nothing when it has not ended within the time.
    std::optional<DWORD> waitForExit(DWORD milliseconds) const;

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

// The stand-in game playing a scenario (stepless when empty); it ends by itself after a minute.
class StandinGameRun
{
public:
    explicit StandinGameRun(const std::string& scenario = {}, const std::string& program = standinGamePath());

    // Whether the game's window came up within 20 seconds.
    bool windowUp() const { return m_window != nullptr; }
    HWND window() const { return m_window; }
    ChildProcess& process() { return m_process; }
    // Asks the game to close as a player would, through its window's Close; its exit code.
    std::optional<DWORD> close();

private:
    TemporaryFolder m_folder;
    ChildProcess m_process;
    HWND m_window = nullptr;
};

// Waits until the condition holds, looking every 20 ms; false when it never did within the time.
template <typename Condition> bool waitUntil(Condition condition, DWORD milliseconds = 5000)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    while (!condition()) {
        if (::GetTickCount64() >= end) {
            return false;
        }
        ::Sleep(20);
    }
    return true;
}

} // namespace pb::platform::win32test
