#include "platform/ProcessMemory.h"

namespace pb::platform {

namespace {

bool readWithOwnOpen(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out)
{
    const auto memory = openProcessMemory(pid, {});
    return memory && memory->read(address, out);
}

} // namespace

std::optional<bool> readProcessMemoryAtOnce(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out)
{
    MemoryRead read{.address = address, .out = out};
    return readProcessMemoryAtOnce(pid, std::span(&read, 1));
}

bool readProcessMemory(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out)
{
    if (const auto done = readProcessMemoryAtOnce(pid, address, out)) {
        return *done;
    }
    return readWithOwnOpen(pid, address, out);
}

bool writeProcessMemory(ProcessId pid, const std::string& expectedExecutable, std::uint64_t address,
                        std::span<const std::uint8_t> bytes)
{
    const auto memory = openProcessMemory(pid, expectedExecutable);
    return memory && memory->write(address, bytes);
}

bool ProcessMemoryAccess::read(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out)
{
    if (!heldOpen(pid)) {
        if (const auto done = readProcessMemoryAtOnce(pid, address, out)) {
            return *done;
        }
    }
    return readOpened(pid, address, out);
}

void ProcessMemoryAccess::readEach(ProcessId pid, std::span<MemoryRead> reads)
{
    for (MemoryRead& read : reads) {
        read.done = false;
    }
    if (!heldOpen(pid) && readProcessMemoryAtOnce(pid, reads).has_value()) {
        return; // every range came, or there is no such process
    }
    // What did not come at once is read through an open, which says for certain.
    for (MemoryRead& read : reads) {
        if (!read.done) {
            read.done = readOpened(pid, read.address, read.out);
        }
    }
}

bool ProcessMemoryAccess::readOpened(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out)
{
    if (OpenProcessMemory* memory = held(pid)) {
        return memory->read(address, out);
    }
    return readWithOwnOpen(pid, address, out);
}

bool ProcessMemoryAccess::write(ProcessId pid, std::uint64_t address, std::span<const std::uint8_t> bytes)
{
    if (OpenProcessMemory* memory = held(pid)) {
        return memory->write(address, bytes);
    }
    return writeProcessMemory(pid, m_expectedExecutable, address, bytes);
}

void ProcessMemoryAccess::hold(ProcessId pid)
{
    m_held.reset();
    m_heldPid = pid;
    m_holding = pid != 0;
}

void ProcessMemoryAccess::release()
{
    m_held.reset();
    m_heldPid = 0;
    m_holding = false;
}

OpenProcessMemory* ProcessMemoryAccess::held(ProcessId pid)
{
    if (!m_holding || m_heldPid != pid) {
        return nullptr;
    }
    if (!m_held) {
        m_held = openProcessMemory(pid, m_expectedExecutable);
        // A process that cannot be opened is not asked again until the next hold.
        m_holding = m_held != nullptr;
    }
    return m_held.get();
}

} // namespace pb::platform
