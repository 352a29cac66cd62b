/*
 * Parses INI-like scenario text into ordered sections of key/value pairs, looks sections and keys
 * up, and converts UTF-8 text to Windows-1252. parseScenario reads line by line: a bracketed
 * header opens a new section, and each "key = value" line is appended to the latest one. Lookups
 * scan in file order, so find and get return the first of repeated keys, while all returns every
 * one. loadScenario reads the whole file in binary mode and hands it to the parser, and each
 * syntax error names its 1-based line.
 */
#include "Scenario.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace standin {
namespace {

// Strips spaces, tabs and line ends at both ends, so "  a b \r" gives "a b"; a line of blanks only
// gives "".
std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Code points 0x80 to 0x9F of Windows-1252, by byte.
constexpr char32_t kHighTable[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char byteFor(char32_t cp)
{
    // Below 0x80 and from 0xA0 to 0xFF, Windows-1252 matches the code point, so the byte is the
    // code point itself.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (int i = 0; i < 32; ++i) {
        // A zero entry marks a byte with no character, so it must never match.
        if (kHighTable[i] != 0 && kHighTable[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

} // namespace

std::optional<std::string> Section::find(const std::string& key) const
{
    for (const auto& [k, v] : entries) {
        if (k == key) {
            return v;
        }
    }
    return std::nullopt;
}

std::string Section::get(const std::string& key, const std::string& fallback) const
{
    return find(key).value_or(fallback);
}

std::vector<std::string> Section::all(const std::string& key) const
{
    std::vector<std::string> values;
    for (const auto& [k, v] : entries) {
        if (k == key) {
            values.push_back(v);
        }
    }
    return values;
}

// With the default empty name, this finds the first section of that kind whose header had no name.
const Section* Scenario::section(const std::string& kind, const std::string& name) const
{
    for (const auto& s : sections) {
        if (s.kind == kind && s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

std::vector<const Section*> Scenario::sectionsOf(const std::string& kind) const
{
    std::vector<const Section*> found;
    for (const auto& s : sections) {
        if (s.kind == kind) {
            found.push_back(&s);
        }
    }
    return found;
}

std::optional<Scenario> parseScenario(const std::string& text, std::string& error)
{
    Scenario scenario;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        // Comment lines start with '#' or ';' only after leading blanks are trimmed.
        if (t.empty() || t[0] == '#' || t[0] == ';') {
            continue;
        }
        if (t.front() == '[') {
            if (t.back() != ']') {
                error = "line " + std::to_string(number) + ": a section header ends with ']'";
                return std::nullopt;
            }
            const std::string inner = trim(t.substr(1, t.size() - 2));
            const auto blank = inner.find(' ');
            Section s;
            // "[Rally Monte Carlo]" gives kind "rally" and name "Monte Carlo"; "[server]" has no
            // blank, so substr takes the whole word and the name stays empty.
            s.kind = lower(inner.substr(0, blank));
            s.name = blank == std::string::npos ? std::string() : trim(inner.substr(blank + 1));
            scenario.sections.push_back(std::move(s));
            continue;
        }
        const auto eq = t.find('=');
        if (eq == std::string::npos) {
            error = "line " + std::to_string(number) + ": expected key = value";
            return std::nullopt;
        }
        // Keys need a section to belong to, so a key before any header fails the whole parse.
        if (scenario.sections.empty()) {
            error = "line " + std::to_string(number) + ": a key before the first section";
            return std::nullopt;
        }
        // The value is kept as written after the first "=", blanks around it removed.
        scenario.sections.back().entries.emplace_back(trim(t.substr(0, eq)), trim(t.substr(eq + 1)));
    }
    return scenario;
}

std::optional<Scenario> loadScenario(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parseScenario(text.str(), error);
}

std::string toWin1252(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // The lead byte gives the sequence length, and its payload bits seed the code point.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t length = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            length = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            length = 4;
        } else {
            out.push_back('?');
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives one '?' and ends the conversion.
        if (i + length > utf8.size()) {
            out.push_back('?');
            break;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // Each following byte adds its low six bits; for "é" (C3 A9), 0x03 then (0x03 << 6) |
            // 0x29 = 0xE9.
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(byteFor(cp));
        i += length;
    }
    return out;
}

std::string lower(std::string text)
{
    // Only 'A' to 'Z' change, so bytes above 0x7F pass through untouched.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

} // namespace standin
