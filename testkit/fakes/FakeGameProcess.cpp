/*
 * Stands in for the game process in tests: memory is a sparse map of bytes, and flags say whether
 * the process runs, whether its window is present and whether it runs the game, with switches that
 * make termination fail. Reads and writes need a nonzero attached process id, so a test calls
 * attachGameWindow while the window is present before they can succeed. Calls are logged as events
 * in order, which writes(), keys() and written() filter afterwards. Tests seed memory with the
 * poke helpers and inspect it with peek, both little-endian for multi-byte values.
 */
#include "fakes/FakeGameProcess.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pb::testkit {

namespace {
constexpr platform::WindowHandle FakeWindow = 0x3A00007;
}

void FakeGameProcess::attachGameWindow()
{
    // Attaching while no window is present clears both values, so reads and writes fail until a
    // later attach.
    m_attachedWindow = m_windowPresent ? FakeWindow : 0;
    m_attachedPid = m_windowPresent ? m_pid : 0;
}

bool FakeGameProcess::read(platform::GameAddress address, std::span<std::uint8_t> out)
{
    // Logged before the checks, so a failed read still shows in the event log.
    m_events.push_back({Kind::Read, address, {}, out.size()});
    if (!m_running || m_attachedPid == 0) {
        return false;
    }
    // Any failing byte in the range fails the whole read before out is touched, so out keeps its
    // previous contents.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (m_failingReads.count(static_cast<platform::GameAddress>(address + i)) != 0) {
            return false;
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto it = m_memory.find(static_cast<platform::GameAddress>(address + i));
        // Bytes never written read as zero.
        out[i] = it == m_memory.end() ? 0 : it->second;
    }
    return true;
}

bool FakeGameProcess::write(platform::GameAddress address, std::span<const std::uint8_t> bytes)
{
    if (!m_running || m_attachedPid == 0 || !m_runsGame || bytes.empty()) {
        return false;
    }
    // Only a successful write is logged, as a Protect event followed by a Write event carrying a
    // copy of the bytes.
    m_events.push_back({Kind::Protect, address, {}, bytes.size()});
    m_events.push_back(
        {Kind::Write, address, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), bytes.size()});
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        m_memory[static_cast<platform::GameAddress>(address + i)] = bytes[i];
    }
    return true;
}

bool FakeGameProcess::pressKey(platform::GameKey key)
{
    // Keys are always logged and always succeed, whatever the process state; the optional callback
    // lets a test react to a key, for instance by poking memory.
    Event event{Kind::Key};
    event.key = key;
    m_events.push_back(event);
    if (m_onKey) {
        m_onKey(key);
    }
    return true;
}

bool FakeGameProcess::terminateGameProcess()
{
    m_events.push_back({Kind::Terminate});
    // On success the process is marked terminated and gone, so later reads and writes fail until a
    // test sets the flags again.
    if (!m_running || m_attachedPid == 0 || !m_windowPresent || !m_runsGame || m_failTerminateById) {
        return false;
    }
    m_terminated = true;
    m_running = false;
    m_windowPresent = false;
    return true;
}

bool FakeGameProcess::terminateByWindowTitle(const std::string& title)
{
    m_events.push_back({Kind::TerminateByTitle});
    // Needs no attached process id, only a title equal to platform::GameWindowTitle.
    if (!m_running || !m_windowPresent || !m_runsGame || title != platform::GameWindowTitle ||
        m_failTerminateByTitle) {
        return false;
    }
    m_terminated = true;
    m_running = false;
    m_windowPresent = false;
    return true;
}

bool FakeGameProcess::setCloseCommandEnabled(bool enabled)
{
    // A failed call leaves no event behind.
    if (!m_windowPresent || m_attachedWindow == 0) {
        return false;
    }
    Event event{Kind::CloseCommand};
    event.enabled = enabled;
    m_events.push_back(event);
    m_closeEnabled = enabled;
    return true;
}

void FakeGameProcess::poke(platform::GameAddress address, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        m_memory[static_cast<platform::GameAddress>(address + i)] = bytes[i];
    }
}

void FakeGameProcess::pokeLong(platform::GameAddress address, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    // Least significant byte first: 0x11223344 is stored as 44 33 22 11.
    poke(address, {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)});
}

void FakeGameProcess::pokeFloat(platform::GameAddress address, float value)
{
    // Stores the float's bit pattern unchanged, which peekFloat reads back exactly.
    pokeLong(address, std::bit_cast<std::int32_t>(value));
}

std::vector<std::uint8_t> FakeGameProcess::peek(platform::GameAddress address, std::size_t size) const
{
    // Ignores the running state and the failing addresses, so a test can inspect memory at any
    // time.
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        const auto it = m_memory.find(static_cast<platform::GameAddress>(address + i));
        bytes[i] = it == m_memory.end() ? 0 : it->second;
    }
    return bytes;
}

std::int32_t FakeGameProcess::peekLong(platform::GameAddress address) const
{
    const auto b = peek(address, 4);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

float FakeGameProcess::peekFloat(platform::GameAddress address) const
{
    return std::bit_cast<float>(peekLong(address));
}

std::vector<FakeGameProcess::Event> FakeGameProcess::writes() const
{
    std::vector<Event> result;
    std::copy_if(m_events.begin(), m_events.end(), std::back_inserter(result),
                 [](const Event& e) { return e.kind == Kind::Write; });
    return result;
}

std::vector<platform::GameKey> FakeGameProcess::keys() const
{
    std::vector<platform::GameKey> result;
    for (const auto& e : m_events) {
        if (e.kind == Kind::Key) {
            result.push_back(e.key);
        }
    }
    return result;
}

bool FakeGameProcess::written(platform::GameAddress address, std::size_t size) const
{
    for (const auto& e : m_events) {
        if (e.kind != Kind::Write) {
            continue;
        }
        const std::uint64_t start = e.address;
        // Range ends are summed in 64 bits. A write of 4 bytes at 0x100 covers 0x100 to 0x103:
        // written(0x103, 1) is true and written(0x104, 1) is false.
        const std::uint64_t end = start + e.bytes.size();
        if (start < std::uint64_t{address} + size && std::uint64_t{address} < end) {
            return true;
        }
    }
    return false;
}

} // namespace pb::testkit
