#include "FixedPages.h"

#include <cstring>

#include <windows.h>

namespace pb::standin {

namespace {

// Wine puts a process's own heaps and locale tables first in its low memory, so the game's
// addresses are taken by the time main runs; only the program's image comes before them. The
// stand-in's image therefore holds the game's address space itself: the image is based low and
// not moved (CMakeLists.txt), and this zero-filled block in it reaches past the game's last
// address. The pages of the game's ranges are pages of this block.
constexpr std::size_t kGameSpaceBytes = kHeapEnd;
[[gnu::used]] alignas(0x1000) char g_gameSpace[kGameSpaceBytes];

bool insideGameSpace(GameAddress begin, GameAddress end)
{
    const auto first = reinterpret_cast<std::uintptr_t>(g_gameSpace);
    return begin >= first && end <= first + kGameSpaceBytes;
}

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

bool protectAs(GameAddress begin, GameAddress end, DWORD protection)
{
    DWORD previous = 0;
    return ::VirtualProtect(hostPointer(begin), end - begin, protection, &previous) != 0;
}

std::string systemError()
{
    return "error " + std::to_string(::GetLastError());
}

} // namespace

FixedPages::~FixedPages() = default; // the image goes with the process

std::optional<std::string> FixedPages::map(GameAddress begin, GameAddress end, std::string_view what)
{
    if (!insideGameSpace(begin, end)) {
        return "cannot map " + hexAddress(begin) + "-" + hexAddress(end) + " (" + std::string(what) +
               "): the range collides with the program's own image (it was moved or has grown)";
    }
    return std::nullopt;
}

bool FixedPages::protect(GameAddress begin, GameAddress end, PageKind kind)
{
    return protectAs(begin, end, protectionOf(kind));
}

// An image's pages cannot be given back; a page taken away is one without access rights.
std::optional<std::string> FixedPages::drop(GameAddress page)
{
    if (!protectAs(page, page + kPage, PAGE_NOACCESS)) {
        return "cannot unmap " + hexAddress(page) + ": " + systemError();
    }
    return std::nullopt;
}

std::optional<std::string> FixedPages::restore(GameAddress page)
{
    if (!protectAs(page, page + kPage, PAGE_READWRITE)) {
        return "cannot map " + hexAddress(page) + " again: " + systemError();
    }
    std::memset(hostPointer(page), 0, kPage);
    return std::nullopt;
}

} // namespace pb::standin
