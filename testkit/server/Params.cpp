/*
 * Turns a query string or form body into ordered, decoded key and value pairs, and looks keys up
 * without regard to case. Parsing keeps every pair, duplicates included, and lookups scan the
 * pairs in order.
 */
#include "Params.h"

#include "Scenario.h"

namespace standin {
namespace {

const char kSection = '\xA7'; // "§" in Windows-1252, which a form body carries for a blank

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // OR-ing with 0x20 folds 'A' to 'F' to lower case; any other byte gives -1.
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string decode(const std::string& text, bool formBody)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A '%' counts only before two hex digits, and is otherwise kept as a plain character;
        // "%41" gives 4 * 16 + 1 = 65, 'A'.
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (c == '+' || (formBody && c == kSection)) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

std::string Params::get(const std::string& key) const
{
    // The first pair whose key matches wins; a missing key and an empty value both give an empty
    // string, which has() tells apart.
    const std::string wanted = lower(key);
    for (const auto& [k, v] : pairs) {
        if (lower(k) == wanted) {
            return v;
        }
    }
    return {};
}

bool Params::has(const std::string& key) const
{
    const std::string wanted = lower(key);
    for (const auto& pair : pairs) {
        if (lower(pair.first) == wanted) {
            return true;
        }
    }
    return false;
}

Params parseParams(const std::string& encoded, bool formBody)
{
    Params params;
    std::size_t start = 0;
    // Using <= lets the last pair be read, whether it follows a final '&' or there is no '&' at
    // all; empty pieces, such as those from "&&", are skipped.
    while (start <= encoded.size()) {
        auto end = encoded.find('&', start);
        if (end == std::string::npos) {
            end = encoded.size();
        }
        const std::string pair = encoded.substr(start, end - start);
        if (!pair.empty()) {
            // A key without '=' is kept with an empty value.
            const auto eq = pair.find('=');
            params.pairs.emplace_back(decode(pair.substr(0, eq), formBody),
                                      eq == std::string::npos ? std::string()
                                                              : decode(pair.substr(eq + 1), formBody));
        }
        start = end + 1;
    }
    return params;
}

} // namespace standin
