#pragma once

// The layer picture of src/, as rules over include lines:
//   platform < core < {prep, results} < rally < app, with web (the browser engine's module) on
//   top of app's pane interface and main.cpp at the very top.
// - A file includes headers of its own layer and the layers below, never of a higher or sibling
//   one (prep and results do not see each other), and never by a relative path out of its folder.
// - Logic files (every file outside a ui/ folder, and all of core and platform) include no form
//   header (<subsystem>/ui/...) and no header of Qt Widgets or Qt WebEngine.
// - The platform folder (its seams and its backends) includes no Qt header at all.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pb::layers {

struct Violation
{
    std::string file; // relative to src/
    int line = 0;
    std::string include;
    std::string reason;
};

class LayerRules
{
public:
    // widgetHeaderDirs: the include folders of Qt Widgets and Qt WebEngine; every header in them
    // is a widget header.
    explicit LayerRules(const std::vector<std::filesystem::path>& widgetHeaderDirs);

    // Why the include line of the file (a path below src/, with "/") crosses a boundary; nothing
    // when it does not. The line is an #include line as written.
    std::optional<std::string> check(const std::string& file, const std::string& includeLine) const;

    // Every crossing in the tree below srcRoot.
    std::vector<Violation> checkTree(const std::filesystem::path& srcRoot) const;

    // Whether the header name (as between the angle brackets) is one of Qt Widgets or WebEngine.
    bool isWidgetHeader(const std::string& header) const;

private:
    std::set<std::string> m_widgetHeaders;
    std::set<std::string> m_widgetModules;
};

} // namespace pb::layers
