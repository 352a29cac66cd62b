/*
 * Checks each #include line under src/ against a layer picture: a top folder may include only the
 * folders listed for it, logic files may not include form or widget headers, and platform files
 * may not include Qt. checkTree walks the tree and passes each line of every .h and .cpp file to
 * check, with the file's path relative to src/. It gathers a Violation for each reason returned.
 * The widget tests use only the module and header names the constructor read, so an empty folder
 * list makes no header a widget header.
 */
#include "LayerRules.h"

#include <fstream>
#include <map>
#include <regex>

namespace pb::layers {
namespace {

namespace fs = std::filesystem;

// What each folder of src/ may include, its own folder among them.
const std::map<std::string, std::set<std::string>>& visibleFolders()
{
    static const std::map<std::string, std::set<std::string>> visible = {
        {"platform", {"platform"}},
        {"core", {"platform", "core"}},
        {"prep", {"platform", "core", "prep"}},
        {"results", {"platform", "core", "results"}},
        {"rally", {"platform", "core", "prep", "results", "rally"}},
        {"app", {"platform", "core", "prep", "results", "rally", "app"}},
        {"web", {"app", "web"}},
        // main.cpp: the program's top, which loads the browser module but does not include it.
        {"", {"platform", "core", "prep", "results", "rally", "app"}},
    };
    return visible;
}

// A path without a slash, such as main.cpp, gives the empty folder, which selects the program's
// top entry of the picture.
std::string firstSegment(const std::string& path)
{
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isFormFile(const std::string& file)
{
    return file.find("/ui/") != std::string::npos;
}

// QWidget and QtCore/QString pass the first test by their second letter; lower-case names such as
// qglobal.h pass the pattern instead.
bool isQtHeader(const std::string& header)
{
    if (header.size() >= 2 && header[0] == 'Q' &&
        (std::isupper(static_cast<unsigned char>(header[1])) != 0 || header[1] == 't')) {
        return true;
    }
    static const std::regex lowerQt("q[a-z0-9_]*\\.h");
    return std::regex_match(header, lowerQt);
}

std::string joined(const std::set<std::string>& names)
{
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

} // namespace

// Each existing path given counts as a module by its own name, and each entry in it as a bare
// header name. A missing path is skipped; a folder that cannot be listed adds its module name but
// no headers.
LayerRules::LayerRules(const std::vector<fs::path>& widgetHeaderDirs)
{
    for (const fs::path& dir : widgetHeaderDirs) {
        std::error_code error;
        if (!fs::is_directory(dir, error)) {
            continue;
        }
        m_widgetModules.insert(dir.filename().string());
        for (const auto& entry : fs::directory_iterator(dir, error)) {
            m_widgetHeaders.insert(entry.path().filename().string());
        }
    }
}

// A header with a folder, like QtWidgets/QLabel, is judged by that folder alone; a bare name
// matches either a listed header or a module included whole.
bool LayerRules::isWidgetHeader(const std::string& header) const
{
    const std::string module = firstSegment(header);
    if (!module.empty()) {
        return m_widgetModules.count(module) != 0;
    }
    return m_widgetHeaders.count(header) != 0 || m_widgetModules.count(header) != 0;
}

std::optional<std::string> LayerRules::check(const std::string& file, const std::string& includeLine) const
{
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::smatch match;
    if (!std::regex_search(includeLine, match, include)) {
        return std::nullopt;
    }
    const bool angled = match[1] == "<";
    const std::string header = match[2];
    const std::string folder = firstSegment(file);
    const auto& visible = visibleFolders();
    const auto own = visible.find(folder);
    if (own == visible.end()) {
        return std::nullopt; // not a folder of the layer picture
    }

    if (header.find("..") != std::string::npos) {
        return "reaches another folder by a relative path";
    }
    const std::string target = firstSegment(header);
    // Example: core/Clock.cpp including "rally/Flow.h" finds rally outside {core, platform} and
    // returns "a core file may include core, platform only", with the set joined in sorted order.
    const bool project = visible.count(target) != 0 && !target.empty();
    if (project) {
        if (own->second.count(target) == 0) {
            return "a " + (folder.empty() ? std::string("main") : folder) + " file may include " +
                   joined(own->second) + " only";
        }
        if (!isFormFile(file) && !folder.empty() && folder != "web" &&
            header.find("/ui/") != std::string::npos) {
            return "a logic file includes a form header";
        }
        return std::nullopt;
    }
    if (!angled) {
        return std::nullopt; // beside the file itself
    }
    if (folder == "platform" && isQtHeader(header)) {
        return "the platform layer is free of Qt";
    }
    // Files with /ui/ in their path, files at the top and files under web may use widget headers;
    // a quoted include never reaches this test.
    const bool logic = !isFormFile(file) && !folder.empty() && folder != "web";
    if (logic && isWidgetHeader(header)) {
        return "a logic file includes a widget header";
    }
    return std::nullopt;
}

std::vector<Violation> LayerRules::checkTree(const fs::path& srcRoot) const
{
    std::vector<Violation> violations;
    for (const auto& entry : fs::recursive_directory_iterator(srcRoot)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        // check's folder and /ui/ tests read this relative path with forward slashes; line numbers
        // count from one.
        const std::string file = entry.path().lexically_relative(srcRoot).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (const auto reason = check(file, line)) {
                violations.push_back({file, number, line, *reason});
            }
        }
    }
    return violations;
}

} // namespace pb::layers
