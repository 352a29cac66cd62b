#include "platform/GameProcess.h"

#include <windows.h>

#include "platform/ProcessMemory.h"

namespace pb::platform {
namespace {

HWND toHwnd(WindowHandle handle)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
}

WindowHandle fromHwnd(HWND window)
{
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

HWND findGameWindow()
{
    HWND window = ::FindWindowA(GameWindowClass, nullptr);
    if (window == nullptr) {
        window = ::FindWindowA(nullptr, GameWindowTitle);
    }
    return window;
}

std::optional<ProcessId> owner(HWND window)
{
    DWORD pid = 0;
    if (window == nullptr || ::GetWindowThreadProcessId(window, &pid) == 0 || pid == 0) {
        return std::nullopt;
    }
    return static_cast<ProcessId>(pid);
}

// Removes the last two entries of the window's system menu: the Close command and the separator
// before it.
constexpr UINT RemoveByPosition = MF_BYPOSITION | MF_REMOVE;

class Win32GameProcess final : public GameProcess
{
public:
    explicit Win32GameProcess(std::string expectedExecutable)
        : m_expectedExecutable(std::move(expectedExecutable))
    {}

    bool isGameWindowPresent() override { return keptWindow() != nullptr; }

    void attachGameWindow() override
    {
        const HWND window = keptWindow();
        m_window = fromHwnd(window);
        m_pid = owner(window).value_or(0);
        m_memory.attachWindowOwner(m_pid, m_keptIsNew);
        m_keptIsNew = false;
    }

    WindowHandle gameWindowHandle() const override { return m_window; }
    ProcessId gameProcessId() const override { return m_pid; }

    bool isGameForeground() override { return m_window != 0 && ::GetForegroundWindow() == toHwnd(m_window); }

    bool read(GameAddress address, std::span<std::uint8_t> out) override
    {
        return m_memory.read(address, out);
    }

    bool write(GameAddress address, std::span<const std::uint8_t> bytes) override
    {
        return m_memory.write(address, bytes);
    }

    bool pressKey(GameKey key) override
    {
        // A synthesised key goes to whichever window has the keyboard: it is sent only while the
        // game is in front, and a key that cannot go to the game is reported as not sent.
        if (!isGameForeground()) {
            return false;
        }
        const WORD code = key == GameKey::Enter ? VK_RETURN : VK_UP;
        INPUT inputs[2]{};
        inputs[0].type = INPUT_KEYBOARD;
        inputs[0].ki.wVk = code;
        inputs[1].type = INPUT_KEYBOARD;
        inputs[1].ki.wVk = code;
        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        return ::SendInput(2, inputs, sizeof(INPUT)) == 2;
    }

    bool terminateGameProcess() override
    {
        if (m_pid == 0 || m_window == 0 || ::IsWindow(toHwnd(m_window)) == 0) {
            return false;
        }
        return terminateProcess(m_pid, m_expectedExecutable);
    }

    bool terminateByWindowTitle(const std::string& title) override
    {
        const std::optional<TitledWindow> window = m_titled->find(title);
        return window && window->owner && terminateProcess(*window->owner, m_expectedExecutable);
    }

    bool setCloseCommandEnabled(bool enabled) override
    {
        const HWND window = toHwnd(m_window);
        if (window == nullptr || ::IsWindow(window) == 0) {
            return false;
        }
        if (enabled) {
            // Asking with revert TRUE gives the window its default system menu back.
            ::GetSystemMenu(window, TRUE);
            return ::DrawMenuBar(window) != 0;
        }
        const HMENU menu = ::GetSystemMenu(window, FALSE);
        if (menu == nullptr) {
            return false;
        }
        const int count = ::GetMenuItemCount(menu);
        if (count < 2) {
            return false;
        }
        const bool removed = ::RemoveMenu(menu, static_cast<UINT>(count - 1), RemoveByPosition) != 0 &&
                             ::RemoveMenu(menu, static_cast<UINT>(count - 2), RemoveByPosition) != 0;
        const bool drawn = ::DrawMenuBar(window) != 0;
        return removed && drawn;
    }

private:
    // The game window found last, while it is still a window of the same process: a tick asks
    // nothing more of the system while it stands. Once it is gone the windows are searched again,
    // so that a window the game re-created is found before the game counts as closed.
    HWND keptWindow()
    {
        if (m_kept != nullptr && (::IsWindow(m_kept) == 0 || owner(m_kept) != m_keptOwner)) {
            m_kept = nullptr;
        }
        if (m_kept == nullptr) {
            m_kept = findGameWindow();
            m_keptOwner = owner(m_kept);
            m_keptIsNew = m_kept != nullptr;
        }
        return m_kept;
    }

    std::string m_expectedExecutable;
    HWND m_kept = nullptr;
    std::optional<ProcessId> m_keptOwner;
    bool m_keptIsNew = false; // found since the last attach
    WindowHandle m_window = 0;
    ProcessId m_pid = 0;
    ProcessMemoryAccess m_memory{m_expectedExecutable};
    std::unique_ptr<TopLevelWindows> m_titled = createTopLevelWindows();
};

} // namespace

std::unique_ptr<GameProcess> createGameProcess(std::string expectedExecutable)
{
    return std::make_unique<Win32GameProcess>(std::move(expectedExecutable));
}

} // namespace pb::platform
