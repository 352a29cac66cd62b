#include "platform/ProcessMemory.h"

namespace pb::platform {

bool readProcessMemory(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out)
{
    const auto memory = openProcessMemory(pid, {});
    return memory && memory->read(address, out);
}

bool writeProcessMemory(ProcessId pid, const std::string& expectedExecutable, std::uint64_t address,
                        std::span<const std::uint8_t> bytes)
{
    const auto memory = openProcessMemory(pid, expectedExecutable);
    return memory && memory->write(address, bytes);
}

bool ProcessMemoryAccess::read(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out)
{
    if (OpenProcessMemory* memory = held(pid)) {
        return memory->read(address, out);
    }
    return readProcessMemory(pid, address, out);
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
    m_held = openProcessMemory(pid, m_expectedExecutable);
    m_heldPid = pid;
}

void ProcessMemoryAccess::release()
{
    m_held.reset();
    m_heldPid = 0;
}

} // namespace pb::platform
