#include "FixedPages.h"

#include <algorithm>

#include <windows.h>

namespace pb::standin {

namespace {

// Windows reserves address space in units of 64 KiB: ranges of the game that share a unit share
// its reservation, and every call that changes pages stays inside one unit.
constexpr GameAddress kAllocationUnit = 0x10000;

DWORD protectionOf(PageKind kind)
{
    switch (kind) {
    case PageKind::Code:
        return PAGE_EXECUTE_READ;
    case PageKind::ReadOnly:
        return PAGE_READONLY;
    case PageKind::Data:
        break;
    }
    return PAGE_READWRITE;
}

std::string systemError()
{
    return "error " + std::to_string(::GetLastError());
}

// Calls action(begin, end) for the part of [begin, end) inside each allocation unit; stops at the
// first that fails.
template <typename Action> bool forEachUnitPart(GameAddress begin, GameAddress end, Action action)
{
    for (GameAddress part = begin; part < end;) {
        const GameAddress unitEnd = (part & ~(kAllocationUnit - 1)) + kAllocationUnit;
        const GameAddress partEnd = std::min(end, unitEnd);
        if (!action(part, partEnd)) {
            return false;
        }
        part = partEnd;
    }
    return true;
}

bool commit(GameAddress begin, GameAddress end)
{
    return forEachUnitPart(begin, end, [](GameAddress from, GameAddress to) {
        return ::VirtualAlloc(hostPointer(from), to - from, MEM_COMMIT, PAGE_READWRITE) == hostPointer(from);
    });
}

} // namespace

FixedPages::~FixedPages()
{
    for (const auto& [unit, end] : m_held) {
        ::VirtualFree(hostPointer(unit), 0, MEM_RELEASE);
    }
}

std::optional<std::string> FixedPages::map(GameAddress begin, GameAddress end, std::string_view what)
{
    const auto failure = [&](const std::string& why) {
        return "cannot map " + hexAddress(begin) + "-" + hexAddress(end) + " (" + std::string(what) + "): " + why;
    };
    for (GameAddress unit = begin & ~(kAllocationUnit - 1); unit < end; unit += kAllocationUnit) {
        const bool held = std::any_of(m_held.begin(), m_held.end(), [&](const auto& r) { return r.first == unit; });
        if (held) {
            continue;
        }
        if (::VirtualAlloc(hostPointer(unit), kAllocationUnit, MEM_RESERVE, PAGE_NOACCESS) != hostPointer(unit)) {
            return failure("the range collides with memory the process holds (" + systemError() + ")");
        }
        m_held.emplace_back(unit, unit + kAllocationUnit);
    }
    if (!commit(begin, end)) {
        return failure(systemError());
    }
    return std::nullopt;
}

bool FixedPages::protect(GameAddress begin, GameAddress end, PageKind kind)
{
    return forEachUnitPart(begin, end, [kind](GameAddress from, GameAddress to) {
        DWORD previous = 0;
        return ::VirtualProtect(hostPointer(from), to - from, protectionOf(kind), &previous) != 0;
    });
}

std::optional<std::string> FixedPages::drop(GameAddress page)
{
    if (::VirtualFree(hostPointer(page), kPage, MEM_DECOMMIT) == 0) {
        return "cannot unmap " + hexAddress(page) + ": " + systemError();
    }
    return std::nullopt;
}

std::optional<std::string> FixedPages::restore(GameAddress page)
{
    if (!commit(page, page + kPage)) {
        return "cannot map " + hexAddress(page) + " again: " + systemError();
    }
    return std::nullopt;
}

} // namespace pb::standin
