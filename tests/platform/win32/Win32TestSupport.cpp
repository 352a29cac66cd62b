/*
 * Win32 test helpers. They locate this executable's folder and standin-game.exe beside it, and
 * provide a numbered temporary folder that is removed with its contents on destruction.
 * ChildProcess owns a CreateProcessW handle and terminates a still-running child at the end.
 * StandinGameRun writes a scenario into its own temporary folder, starts the game with it, and
 * polls for the game window owned by that child. It depends on member order: m_folder is built
 * before m_process, because the command line uses the folder's path and the written file.
 */
#include "Win32TestSupport.h"

#include <filesystem>
#include <fstream>

#include "platform/GameProcess.h"
#include "platform/win32/WideText.h"

namespace pb::platform::win32test {

namespace {

// Limit for the game window to appear, then limit for a child to exit after being closed or
// terminated.
constexpr DWORD kWindowWaitMs = 20000;
constexpr DWORD kCloseWaitMs = 10000;

// Keeps everything up to and including the last backslash, so the result ends in a separator. With
// no backslash, npos + 1 wraps to 0 and the result is empty.
std::string folderOf(const std::wstring& path)
{
    return win32::narrow(path.substr(0, path.find_last_of(L'\\') + 1));
}

// folder must end in a backslash, because entry names are appended directly. Subfolders are
// emptied first so RemoveDirectoryW meets an empty folder; failed deletes are not reported.
void removeTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // These entries name this folder and its parent; recursing into them would never end
            // or would climb out of the tree.
            if (name == L"." || name == L"..") {
                continue;
            }
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                removeTree(folder + name + L"\\");
            } else {
                ::DeleteFileW((folder + name).c_str());
            }
        } while (::FindNextFileW(search, &entry) != 0);
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

} // namespace

std::string programFolder()
{
    wchar_t path[MAX_PATH * 2] = {};
    // A null module means this executable. The returned length excludes the terminator, so the
    // wstring holds exactly the path.
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    return folderOf(std::wstring(path, length));
}

std::string standinGamePath()
{
    return programFolder() + "standin-game.exe";
}

TemporaryFolder::TemporaryFolder()
{
    wchar_t base[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    // The static counter gives each TemporaryFolder in one run its own name, and the process id
    // keeps concurrent runs apart.
    static unsigned counter = 0;
    const std::wstring folder = std::wstring(base, length) + L"pb-win32-test-" +
                                std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
                                L"\\";
    // If creation fails, m_path stays empty and the destructor removes nothing.
    if (::CreateDirectoryW(folder.c_str(), nullptr) != 0) {
        m_path = win32::narrow(folder);
    }
}

TemporaryFolder::~TemporaryFolder()
{
    if (!m_path.empty()) {
        removeTree(win32::widen(m_path));
    }
}

std::string TemporaryFolder::write(const std::string& name, const std::string& text) const
{
    // Binary mode writes the text unchanged. The full path is returned only when the flush
    // succeeded, otherwise an empty string.
    const std::string path = m_path + name;
    std::ofstream file(std::filesystem::path(win32::widen(path)), std::ios::binary);
    file << text;
    return file.flush() ? path : std::string();
}

ChildProcess::ChildProcess(const std::string& program, const std::string& arguments, bool suspended)
{
    // The program is quoted so a path with spaces stays one argument. Arguments are appended as
    // given, so callers quote their own values. CreateProcessW needs a writable buffer, hence
    // data() on a non-const string.
    std::wstring commandLine = L"\"" + win32::widen(program) + L"\" " + win32::widen(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(win32::widen(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                         suspended ? CREATE_SUSPENDED : 0, nullptr, nullptr, &startup, &info) == 0) {
        // On failure the handle stays null and the id 0, so started() and running() report false.
        return;
    }
    ::CloseHandle(info.hThread);
    // Only the process handle is kept; the thread handle was released just above.
    m_process = info.hProcess;
    m_id = info.dwProcessId;
}

ChildProcess::~ChildProcess()
{
    if (m_process == nullptr) {
        return;
    }
    // A child still running is ended with code 1 and given up to 10 s to go before the handle is
    // closed.
    if (running()) {
        ::TerminateProcess(m_process, 1);
        ::WaitForSingleObject(m_process, kCloseWaitMs);
    }
    ::CloseHandle(m_process);
}

bool ChildProcess::running() const
{
    // A zero-timeout wait only probes: WAIT_TIMEOUT means the handle is not yet signalled, so the
    // process is still running.
    return m_process != nullptr && ::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> ChildProcess::waitForExit(DWORD milliseconds) const
{
    DWORD code = 0;
    // Nothing is returned for a null handle, for a timeout or failed wait, or when the exit code
    // cannot be read.
    if (m_process == nullptr || ::WaitForSingleObject(m_process, milliseconds) != WAIT_OBJECT_0 ||
        ::GetExitCodeProcess(m_process, &code) == 0) {
        return std::nullopt;
    }
    return code;
}

StandinGameRun::StandinGameRun(const std::string& scenario, const std::string& program)
    : m_process(program, "--timeout 60 --scenario \"" + m_folder.write("scenario.txt", scenario) +
                             "\" --state \"" + m_folder.path() + "state.txt\"")
{
    // The window of this very process: the game's title and class, as the client looks for them.
    waitUntil(
        [this] {
            // A window with the game's class and title counts only when its owner is this child,
            // so another open copy of the game is ignored.
            const HWND window = ::FindWindowA(GameWindowClass, GameWindowTitle);
            DWORD owner = 0;
            if (window != nullptr && ::GetWindowThreadProcessId(window, &owner) != 0 &&
                owner == m_process.id()) {
                m_window = window;
            }
            // Polling stops as soon as the window is seen or the child has exited, so a game that
            // ends early does not cost the full 20 s.
            return m_window != nullptr || !m_process.running();
        },
        kWindowWaitMs);
}

std::optional<DWORD> StandinGameRun::close()
{
    // Without a seen window nothing is posted. PostMessageW only queues WM_CLOSE, so the result
    // comes from waiting up to 10 s for the process to exit.
    if (m_window == nullptr || ::PostMessageW(m_window, WM_CLOSE, 0, 0) == 0) {
        return std::nullopt;
    }
    return m_process.waitForExit(kCloseWaitMs);
}

} // namespace pb::platform::win32test
