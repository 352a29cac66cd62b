// The settings store on Linux: one small text file per application in the user's configuration
// folder, "<folder>/<application>.ini" (in lower case), where <folder> is $PB_CONFIG_DIR when set (tests, the
// demo), otherwise $XDG_CONFIG_HOME/Pitboard2010 or ~/.config/Pitboard2010.
//
// The file holds "[section]" lines and "key=value" lines. Names and values are percent-escaped
// wherever a byte could be read as syntax ("%", brackets, "=", ";", "#", control bytes), so any
// name round-trips. Every write rewrites the whole file into a private temporary file beside it
// and renames it over the old one: a crash leaves the old or the new file, never half of one.
// The folder is owner-only (0700: created so, or narrowed when it exists with wider rights) and
// the file is owner-only (0600): it holds the enciphered profile password.
#include "platform/SettingsStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/Hex.h"

namespace pb::platform {
namespace {

// Taken as the whole folder, with no program folder appended below it; an empty value counts as
// unset.
constexpr const char* kFolderOverride = "PB_CONFIG_DIR";
constexpr const char* kProgramFolder = "Pitboard2010";

// Case is ignored only for ASCII letters, so bytes above 0x7F, such as UTF-8 letters, must match
// exactly: "Profile" matches "PROFILE", and names of different lengths fail before any byte is
// compared.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
        };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Values escape only control bytes, DEL and '%'. Names also escape the file's syntax and '/',
// which keeps an application name from naming a file in another folder once filePath builds a path
// from it.
bool mustEscape(unsigned char c, bool isName)
{
    if (c < 0x20 || c == 0x7F || c == '%') {
        return true;
    }
    return isName && (c == '[' || c == ']' || c == '=' || c == ';' || c == '#' || c == '/');
}

// Each escaped byte becomes '%' and two upper-case hex digits: '=' (0x3D) is written "%3D" and a
// newline "%0A".
std::string escape(const std::string& text, bool isName)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (mustEscape(c, isName)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

// Only '%' followed by two hex digits is decoded. Anything else, such as a lone "%" or "%G1", is
// kept as written, so a hand-edited file still loads.
std::string unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Values keep their file order, so a rewrite keeps it too. Names keep the case they were first
// written with.
struct Section
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
};

using Document = std::vector<Section>;

// A section header matching an earlier one in any case merges into it, and within a section the
// first of duplicate keys wins. Lines before any section, comments and lines without '=' are
// dropped, so they vanish on the next write. A key ends at the first '=', which is safe because
// names escape '='.
Document parse(const std::string& text)
{
    Document doc;
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string name = unescape(line.substr(1, line.size() - 2));
            current = nullptr;
            for (auto& section : doc) {
                if (sameName(section.name, name)) {
                    current = &section;
                }
            }
            if (current == nullptr) {
                // current is set after push_back because the vector may move its sections when it
                // grows.
                doc.push_back({name, {}});
                current = &doc.back();
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (current == nullptr || equals == std::string::npos) {
            continue; // not ours: a line outside any section or without a value
        }
        const std::string key = unescape(line.substr(0, equals));
        bool known = false;
        for (const auto& entry : current->values) {
            known = known || sameName(entry.first, key);
        }
        if (!known) {
            current->values.emplace_back(key, unescape(line.substr(equals + 1)));
        }
    }
    return doc;
}

// Sections without values are left out, so deleting a section's last key also removes its header.
// A blank line follows each section.
std::string serialise(const Document& doc)
{
    std::string out;
    for (const auto& section : doc) {
        if (section.values.empty()) {
            continue;
        }
        out += '[' + escape(section.name, true) + "]\n";
        for (const auto& [key, value] : section.values) {
            out += escape(key, true) + '=' + escape(value, false) + '\n';
        }
        out += '\n';
    }
    return out;
}

// errno is read here, so this must be called before any other call can change it.
std::string errnoText(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// XDG_CONFIG_HOME counts only when it is absolute. Without HOME, the user's entry in the password
// database supplies the home folder. An empty result means there is no folder, which makeFolder
// reports.
std::string configFolder()
{
    if (const char* overridden = std::getenv(kFolderOverride); overridden != nullptr && *overridden != '\0') {
        return overridden;
    }
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            const passwd* entry = ::getpwuid(::getuid());
            home = entry != nullptr ? entry->pw_dir : nullptr;
        }
        if (home == nullptr || *home == '\0') {
            return {};
        }
        base = std::string(home) + "/.config";
    }
    return base + "/" + kProgramFolder;
}

// Creates the folder and any missing parent owner-only. The folder itself must be this user's; one
// that others may enter (made by hand, or by an older version) is narrowed to owner-only, as the
// file in it holds the enciphered password.
bool makeFolder(const std::string& path, std::string& error)
{
    if (path.empty()) {
        error = "no configuration folder (HOME is not set)";
        return false;
    }
    // Each prefix ending at a '/' or at the end is created in turn: "/a/b" tries "/a", then
    // "/a/b". Starting at 1 skips the root. EEXIST is ignored, and existing parents keep their
    // rights.
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') {
            continue;
        }
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = errnoText("cannot create the folder", part);
            return false;
        }
    }
    struct stat info
    {
    };
    // The type, owner and rights checks apply only to the final folder.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "not a folder: " + path;
        return false;
    }
    if (info.st_uid != ::getuid()) {
        error = "the folder belongs to another user: " + path;
        return false;
    }
    // Only the rights bits are compared: a folder with 0755 is changed to 0700.
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
        error = errnoText("cannot make the folder private", path);
        return false;
    }
    return true;
}

// When open fails, errno is left as open set it, and the caller's text is not cleared. update
// relies on this to tell a missing file (ENOENT) from other failures.
bool readWhole(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    text.clear();
    char buffer[8192];
    bool ok = true;
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            ok = false;
            break;
        }
        if (count == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return ok;
}

// Short writes and interruptions continue the loop. A write of zero bytes counts as failure, so
// the loop cannot spin.
bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// The store holds no state: every call finds the folder and reads the file again, so changes made
// by others show on the next call.
class FileSettingsStore final : public SettingsStore
{
public:
    std::optional<std::string> readValue(const std::string& application, const std::string& section,
                                         const std::string& key) override
    {
        // Reading never creates the folder or the file.
        if (application.empty() || section.empty() || key.empty()) {
            return std::nullopt;
        }
        const std::string folder = configFolder();
        if (folder.empty()) {
            return std::nullopt;
        }
        std::string text;
        if (!readWhole(filePath(folder, application), text)) {
            return std::nullopt;
        }
        // parse has already merged duplicate sections and keys, so the first match is the only
        // one.
        for (const auto& candidate : parse(text)) {
            if (!sameName(candidate.name, section)) {
                continue;
            }
            for (const auto& [name, value] : candidate.values) {
                if (sameName(name, key)) {
                    return value;
                }
            }
        }
        return std::nullopt;
    }

    StoreStatus writeValue(const std::string& application, const std::string& section, const std::string& key,
                           const std::string& value) override
    {
        // An existing key is overwritten in place, keeping its position and its stored case. A new
        // key goes to the section's end. Returning true rewrites the file even when the value is
        // unchanged.
        return update(application, section, key, [&](Section& target) {
            for (auto& entry : target.values) {
                if (sameName(entry.first, key)) {
                    entry.second = value;
                    return true;
                }
            }
            target.values.emplace_back(key, value);
            return true;
        });
    }

    StoreStatus deleteValue(const std::string& application, const std::string& section,
                            const std::string& key) override
    {
        // When the key is absent, false makes update report success without writing. makeFolder
        // has still run by then, so the folder may have been created.
        return update(application, section, key, [&](Section& target) {
            for (auto it = target.values.begin(); it != target.values.end(); ++it) {
                if (sameName(it->first, key)) {
                    target.values.erase(it);
                    return true;
                }
            }
            return false; // nothing to remove, nothing to write
        });
    }

private:
    // Lower-casing after escaping also lowers the escape digits: "My/Game" becomes
    // "my%2fgame.ini".
    static std::string filePath(const std::string& folder, const std::string& application)
    {
        // Application names compare without regard to case like every other name: the file is
        // named in lower case.
        std::string name = escape(application, true);
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + 32);
            }
        }
        return folder + "/" + name + ".ini";
    }

    template <typename Change>
    StoreStatus update(const std::string& application, const std::string& section, const std::string& key,
                       Change change)
    {
        if (application.empty() || section.empty() || key.empty()) {
            return StoreStatus::failure("the application, section and key names must not be empty");
        }
        const std::string folder = configFolder();
        std::string error;
        if (!makeFolder(folder, error)) {
            return StoreStatus::failure(error);
        }
        const std::string path = filePath(folder, application);
        std::string text;
        // A missing file reads as an empty document. Any other read failure stops here, so a file
        // that could not be read is never replaced by one holding only the new value.
        if (!readWhole(path, text) && errno != ENOENT) {
            return StoreStatus::failure(errnoText("cannot read", path));
        }
        Document doc = parse(text);
        Section* target = nullptr;
        for (auto& candidate : doc) {
            if (sameName(candidate.name, section)) {
                target = &candidate;
            }
        }
        // A section that does not exist is added at the end of the document under the name as
        // given.
        if (target == nullptr) {
            doc.push_back({section, {}});
            target = &doc.back();
        }
        // false from change means nothing changed, so no file is written.
        if (!change(*target)) {
            return StoreStatus::success();
        }
        return replaceFile(folder, path, serialise(doc));
    }

    static StoreStatus replaceFile(const std::string& folder, const std::string& path,
                                   const std::string& text)
    {
        std::string pattern = folder + "/.settings-XXXXXX";
        // The temporary file sits in the same folder, so the rename below stays within one
        // filesystem and replaces the old file in one step.
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC); // mode 0600
        if (fd < 0) {
            return StoreStatus::failure(errnoText("cannot create a temporary file in", folder));
        }
        // fsync puts the data on disk before the name is moved onto it.
        const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
        // This keeps the error from write or fsync, which close could overwrite.
        const int savedErrno = errno;
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            // When writing succeeded, the failure is close's, so its errno is reported instead.
            errno = written ? errno : savedErrno;
            const std::string message = errnoText("cannot write", pattern);
            ::unlink(pattern.c_str());
            return StoreStatus::failure(message);
        }
        // If the rename fails, the temporary file is removed and the old file stays as it was.
        if (::rename(pattern.c_str(), path.c_str()) != 0) {
            const std::string message = errnoText("cannot replace", path);
            ::unlink(pattern.c_str());
            return StoreStatus::failure(message);
        }
        return StoreStatus::success();
    }
};

} // namespace

// Each store created here works only through the files, so several stores see the same settings.
std::unique_ptr<SettingsStore> createSettingsStore()
{
    return std::make_unique<FileSettingsStore>();
}

} // namespace pb::platform
