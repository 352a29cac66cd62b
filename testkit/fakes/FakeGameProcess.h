#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/GameProcess.h"

namespace pb::testkit {

// The game process as a sparse byte map. Bytes never set read as 0. Every access is recorded in
// order; a test can make reads fail at chosen addresses, make the whole process go away, or
// refuse writes as a process running another executable would.
class FakeGameProcess final : public platform::GameProcess
{
public:
    enum class Kind
    {
        Read,
        Protect, // the range was made writable, just before its write
        Write,
        Key,
        Terminate, // by id
        TerminateByTitle,
        CloseCommand,
    };
    struct Event
    {
        Kind kind;
        platform::GameAddress address = 0;
        std::vector<std::uint8_t> bytes; // written bytes; for Read the size only matters
        std::size_t size = 0;
        platform::GameKey key = platform::GameKey::Enter;
        bool enabled = false; // CloseCommand
    };

    // The seam.
    bool isGameWindowPresent() override { return m_windowPresent; }
    void attachGameWindow() override;
    platform::WindowHandle gameWindowHandle() const override { return m_attachedWindow; }
    platform::ProcessId gameProcessId() const override { return m_attachedPid; }
    bool isGameForeground() override { return m_windowPresent && m_foreground && m_attachedWindow != 0; }
    bool read(platform::GameAddress address, std::span<std::uint8_t> out) override;
    bool write(platform::GameAddress address, std::span<const std::uint8_t> bytes) override;
    bool pressKey(platform::GameKey key) override;
    bool terminateGameProcess() override;
    bool terminateByWindowTitle(const std::string& title) override;
    bool setCloseCommandEnabled(bool enabled) override;

    // The world.
    void setWindowPresent(bool present) { m_windowPresent = present; }
    void setForeground(bool foreground) { m_foreground = foreground; }
    void setRunning(bool running) { m_running = running; }
    void setRunsGameExecutable(bool runs) { m_runsGame = runs; }
    void setProcessId(platform::ProcessId pid) { m_pid = pid; }
    void failReadsAt(platform::GameAddress address) { m_failingReads.insert(address); }
    void restoreReadsAt(platform::GameAddress address) { m_failingReads.erase(address); }
    // Makes one way of ending the process fail, as a window whose title or owner cannot be told.
    void failTerminateById(bool fail) { m_failTerminateById = fail; }
    void failTerminateByTitle(bool fail) { m_failTerminateByTitle = fail; }
    // What the game does with a key it receives (its menus move on Enter).
    void onKey(std::function<void(platform::GameKey)> handler) { m_onKey = std::move(handler); }

    void poke(platform::GameAddress address, const std::vector<std::uint8_t>& bytes);
    void pokeLong(platform::GameAddress address, std::int32_t value);
    void pokeFloat(platform::GameAddress address, float value);
    std::vector<std::uint8_t> peek(platform::GameAddress address, std::size_t size) const;
    std::int32_t peekLong(platform::GameAddress address) const;
    float peekFloat(platform::GameAddress address) const;

    // What happened.
    const std::vector<Event>& events() const { return m_events; }
    std::vector<Event> writes() const;
    std::vector<platform::GameKey> keys() const;
    // Whether a write covered any byte of the range.
    bool written(platform::GameAddress address, std::size_t size = 1) const;
    bool terminated() const { return m_terminated; }
    bool closeCommandEnabled() const { return m_closeEnabled; }
    void clearEvents() { m_events.clear(); }

private:
    std::map<platform::GameAddress, std::uint8_t> m_memory;
    std::set<platform::GameAddress> m_failingReads;
    std::vector<Event> m_events;
    bool m_windowPresent = true;
    bool m_foreground = true;
    bool m_running = true;
    bool m_runsGame = true;
    bool m_terminated = false;
    bool m_failTerminateById = false;
    bool m_failTerminateByTitle = false;
    bool m_closeEnabled = true;
    std::function<void(platform::GameKey)> m_onKey;
    platform::ProcessId m_pid = 4242;
    platform::WindowHandle m_attachedWindow = 0;
    platform::ProcessId m_attachedPid = 0;
};

} // namespace pb::testkit
