#pragma once

// Reader of the stand-in server's request log, for tests and tools (header-only, standard C++).
//
// The log holds one record per request, in arrival order:
//   request <n> <METHOD> <page>\n
//   target <length>\n<raw request target: path and query, as sent>\n
//   header <Name>: <value>\n          (one line per header, sorted by name)
//   mismatch <what>\n                 (only when the request does not match the protocol)
//   body <length>\n<raw body bytes>\n
//   end\n
// Lengths make the raw bytes (which may hold line breaks or bytes above 0x7F) safe to read back.

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

struct LoggedRequest
{
    std::string method;
    std::string page;   // last segment of the path, "public_" prefix included
    std::string target; // raw path and query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // What is wrong with the request against the protocol's page table; nothing when it matches.
    std::optional<std::string> mismatch;

    // Whether the request went to the upload server's base ("upload/") rather than the live one.
    bool toUpload() const { return target.rfind("/upload/", 0) == 0; }

    // The raw query: the target after "?" ("" without one).
    std::string query() const
    {
        const auto q = target.find('?');
        return q == std::string::npos ? std::string() : target.substr(q + 1);
    }
    std::optional<std::string> header(const std::string& name) const
    {
        for (const auto& [n, v] : headers) {
            if (n.size() == name.size()) {
                bool same = true;
                for (std::size_t i = 0; i < n.size() && same; ++i) {
                    same = std::tolower(static_cast<unsigned char>(n[i])) ==
                           std::tolower(static_cast<unsigned char>(name[i]));
                }
                if (same) {
                    return v;
                }
            }
        }
        return std::nullopt;
    }
};

inline std::vector<LoggedRequest> readRequestLog(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<LoggedRequest> requests;
    std::size_t pos = 0;
    auto line = [&]() -> std::optional<std::string> {
        const auto eol = text.find('\n', pos);
        if (eol == std::string::npos) {
            return std::nullopt;
        }
        std::string l = text.substr(pos, eol - pos);
        pos = eol + 1;
        return l;
    };
    auto sized = [&](const std::string& l, const std::string& tag) -> std::optional<std::string> {
        if (l.rfind(tag + " ", 0) != 0) {
            return std::nullopt;
        }
        const std::size_t n = std::strtoul(l.c_str() + tag.size() + 1, nullptr, 10);
        if (pos + n + 1 > text.size()) {
            return std::nullopt;
        }
        std::string bytes = text.substr(pos, n);
        pos += n + 1;
        return bytes;
    };
    while (auto head = line()) {
        if (head->rfind("request ", 0) != 0) {
            break;
        }
        LoggedRequest r;
        const auto a = head->find(' ', 8);
        const auto b = head->find(' ', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            break;
        }
        r.method = head->substr(a + 1, b - a - 1);
        r.page = head->substr(b + 1);
        auto targetLine = line();
        auto target = targetLine ? sized(*targetLine, "target") : std::nullopt;
        if (!target) {
            break;
        }
        r.target = *target;
        bool complete = false;
        while (auto l = line()) {
            if (l->rfind("mismatch ", 0) == 0) {
                r.mismatch = l->substr(9);
            } else if (l->rfind("header ", 0) == 0) {
                const auto colon = l->find(": ", 7);
                if (colon != std::string::npos) {
                    r.headers.emplace_back(l->substr(7, colon - 7), l->substr(colon + 2));
                }
            } else if (auto body = sized(*l, "body")) {
                r.body = *body;
                complete = line() == std::optional<std::string>("end");
                break;
            } else {
                break;
            }
        }
        if (!complete) {
            break; // a record still being written
        }
        requests.push_back(std::move(r));
    }
    return requests;
}

} // namespace standin
