#include "FixedPages.h"

#include <cerrno>
#include <cstring>

#include <sys/mman.h>

namespace pb::standin {

namespace {

int protectionOf(PageKind kind)
{
    switch (kind) {
    case PageKind::Code:
        return PROT_READ | PROT_EXEC;
    case PageKind::ReadOnly:
        return PROT_READ;
    case PageKind::Data:
        break;
    }
    return PROT_READ | PROT_WRITE;
}

// A fresh read-write page range at exactly that place, or nothing when the place is taken.
std::optional<std::string> mapExactly(GameAddress begin, GameAddress end)
{
    void* wanted = hostPointer(begin);
    void* got = mmap(wanted, end - begin, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == wanted) {
        return std::nullopt;
    }
    const int error = errno;
    if (got != MAP_FAILED) {
        munmap(got, end - begin); // an old kernel took the flag as a hint only
    }
    return got != MAP_FAILED || error == EEXIST ? "the range collides with an existing mapping"
                                                : std::string(std::strerror(error));
}

} // namespace

FixedPages::~FixedPages()
{
    for (const auto& [begin, end] : m_mapped) {
        // Pages dropped for a fault are already gone; munmap of a hole is harmless.
        munmap(hostPointer(begin), end - begin);
    }
}

std::optional<std::string> FixedPages::map(GameAddress begin, GameAddress end, std::string_view what)
{
    if (auto error = mapExactly(begin, end)) {
        return "cannot map " + hexAddress(begin) + "-" + hexAddress(end) + " (" + std::string(what) +
               "): " + *error;
    }
    m_mapped.emplace_back(begin, end);
    return std::nullopt;
}

bool FixedPages::protect(GameAddress begin, GameAddress end, PageKind kind)
{
    return mprotect(hostPointer(begin), end - begin, protectionOf(kind)) == 0;
}

std::optional<std::string> FixedPages::drop(GameAddress page)
{
    if (munmap(hostPointer(page), kPage) != 0) {
        return "cannot unmap " + hexAddress(page) + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

std::optional<std::string> FixedPages::restore(GameAddress page)
{
    if (auto error = mapExactly(page, page + kPage)) {
        return "cannot map " + hexAddress(page) + " again: " + *error;
    }
    return std::nullopt;
}

} // namespace pb::standin
