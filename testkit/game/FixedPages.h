#pragma once

// The stand-in game's pages at the game's fixed addresses, as this system maps them: mmap on
// POSIX systems (FixedPagesPosix.cpp), VirtualAlloc on Windows (FixedPagesWin32.cpp). The
// memory image above them is the same plain C++ on both.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameLayout.h"

namespace pb::standin {

inline constexpr GameAddress kPage = 0x1000;

class FixedPages
{
public:
    FixedPages() = default;
    FixedPages(const FixedPages&) = delete;
    FixedPages& operator=(const FixedPages&) = delete;
    ~FixedPages();

    // Maps [begin, end) read-write at exactly that place; on failure, the reason (a range that
    // collides with memory the process already holds is named).
    std::optional<std::string> map(GameAddress begin, GameAddress end, std::string_view what);
    // Gives the pages of [begin, end) the rights of their kind.
    bool protect(GameAddress begin, GameAddress end, PageKind kind);
    // Takes one mapped page away (its accesses fail; its content is lost) and gives it back,
    // zero-filled and writable; on failure, the reason.
    std::optional<std::string> drop(GameAddress page);
    std::optional<std::string> restore(GameAddress page);

private:
    // The mapped ranges, given back at the end (POSIX; on Windows they are part of the program's
    // image, which goes with the process).
    std::vector<std::pair<GameAddress, GameAddress>> m_mapped;
};

std::string hexAddress(GameAddress address);

inline void* hostPointer(GameAddress address)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
}

} // namespace pb::standin
