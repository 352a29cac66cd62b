// The machine registry of a Wine prefix: its system.reg text file. Sections name keys relative to
// HKEY_LOCAL_MACHINE ("[Software\\\\Maker\\\\Game] 1262347200"), then one line per value:
// "name"="text" for REG_SZ, @= for the default value, other types as str(2):, dword:, hex(...):.
// Names and texts use backslash escapes (\\, \", \n, \t, octal, \x with up to four hex digits).
// A 64-bit prefix ("#arch=win64") keeps the 32-bit view below Software\Wow6432Node.
#include "platform/RegistryReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "platform/Hex.h"

namespace pb::platform {
namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads an escaped text from line[pos] up to the unescaped terminator; pos ends just after the
// terminator. Nothing when the line ends first.
std::optional<std::string> readEscaped(const std::string& line, std::size_t& pos, char terminator)
{
    std::string out;
    char16_t pendingHigh = 0;
    auto emit = [&](char32_t unit) {
        // \x escapes carry UTF-16 units: join surrogate pairs.
        if (unit >= 0xD800 && unit < 0xDC00) {
            pendingHigh = static_cast<char16_t>(unit);
            return;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && pendingHigh != 0) {
            appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
            pendingHigh = 0;
            return;
        }
        pendingHigh = 0;
        appendUtf8(out, unit);
    };
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == terminator) {
            return out;
        }
        if (c != '\\') {
            out += c; // UTF-8 bytes pass unchanged
            pendingHigh = 0;
            continue;
        }
        if (pos >= line.size()) {
            return std::nullopt;
        }
        const char e = line[pos++];
        switch (e) {
        case 'a':
            emit(0x07);
            break;
        case 'b':
            emit(0x08);
            break;
        case 'e':
            emit(0x1B);
            break;
        case 'f':
            emit(0x0C);
            break;
        case 'n':
            emit(0x0A);
            break;
        case 'r':
            emit(0x0D);
            break;
        case 't':
            emit(0x09);
            break;
        case 'v':
            emit(0x0B);
            break;
        case 'x': {
            char32_t unit = 0;
            int digits = 0;
            while (digits < 4 && pos < line.size() && hexDigitValue(line[pos]) >= 0) {
                unit = unit * 16 + static_cast<char32_t>(hexDigitValue(line[pos++]));
                ++digits;
            }
            if (digits == 0) {
                out += 'x';
            } else {
                emit(unit);
            }
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                char32_t unit = static_cast<char32_t>(e - '0');
                for (int digits = 1; digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                     ++digits) {
                    unit = unit * 8 + static_cast<char32_t>(line[pos++] - '0');
                }
                emit(unit);
            } else {
                out += e; // \\, \", \] and any other character stand for themselves
                pendingHigh = 0;
            }
        }
    }
    return std::nullopt;
}

struct Hive
{
    bool win64 = false;
    // lower-case key path -> lower-case value name -> text (REG_SZ values only)
    std::map<std::string, std::map<std::string, std::string>> keys;
};

Hive parse(std::istream& in)
{
    Hive hive;
    std::map<std::string, std::string>* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("#arch=", 0) == 0) {
            hive.win64 = line.substr(6) == "win64";
            continue;
        }
        if (line.empty()) {
            continue;
        }
        std::size_t pos = 1;
        if (line[0] == '[') {
            const std::optional<std::string> name = readEscaped(line, pos, ']');
            current = name ? &hive.keys[lower(*name)] : nullptr;
            continue;
        }
        if (current == nullptr) {
            continue;
        }
        std::string valueName;
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            const std::optional<std::string> name = readEscaped(line, pos, '"');
            if (!name) {
                continue;
            }
            valueName = *name;
        } else {
            continue; // comments, continuation lines of hex values
        }
        if (pos + 1 >= line.size() || line[pos] != '=' || line[pos + 1] != '"') {
            continue; // not a plain text value
        }
        pos += 2;
        const std::optional<std::string> text = readEscaped(line, pos, '"');
        if (text) {
            current->emplace(lower(valueName), *text); // the first of duplicates wins
        }
    }
    return hive;
}

class WineRegistryReader final : public RegistryReader
{
public:
    explicit WineRegistryReader(std::string path) : m_path(std::move(path)) {}

    std::optional<std::string> readMachineString(const std::string& keyPath,
                                                 const std::string& valueName) override
    {
        if (!refresh()) {
            return std::nullopt;
        }
        std::string key = lower(keyPath);
        while (!key.empty() && key.back() == '\\') {
            key.pop_back();
        }
        const std::string software = "software\\";
        if (m_hive.win64 && key.rfind(software, 0) == 0 && key.rfind("software\\wow6432node\\", 0) != 0) {
            key = software + "wow6432node\\" + key.substr(software.size());
        }
        const auto found = m_hive.keys.find(key);
        if (found == m_hive.keys.end()) {
            return std::nullopt;
        }
        const auto value = found->second.find(lower(valueName));
        if (value == found->second.end()) {
            return std::nullopt;
        }
        return value->second;
    }

private:
    // Parses the file again when its size or time changed. False when it cannot be read.
    bool refresh()
    {
        struct stat info
        {
        };
        if (m_path.empty() || ::stat(m_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            m_loaded = false;
            return false;
        }
        const auto stamp =
            std::make_pair(static_cast<long long>(info.st_size),
                           static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec);
        if (m_loaded && stamp == m_stamp) {
            return true;
        }
        std::ifstream in(m_path, std::ios::binary);
        if (!in) {
            m_loaded = false;
            return false;
        }
        m_hive = parse(in);
        m_stamp = stamp;
        m_loaded = true;
        return true;
    }

    std::string m_path;
    Hive m_hive;
    std::pair<long long, long long> m_stamp{-1, -1};
    bool m_loaded = false;
};

} // namespace

std::unique_ptr<RegistryReader> createRegistryReader(const std::string& wineSystemReg)
{
    return std::make_unique<WineRegistryReader>(wineSystemReg);
}

} // namespace pb::platform
