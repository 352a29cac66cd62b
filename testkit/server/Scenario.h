#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// One section of a scenario file: its kind ("server", "rally", ...), its name, and its keys in
// order (a key may repeat, as "stage" does).
struct Section
{
    std::string kind;
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;

    std::optional<std::string> find(const std::string& key) const;
    std::string get(const std::string& key, const std::string& fallback = {}) const;
    std::vector<std::string> all(const std::string& key) const;
};

// A scenario as written: text in UTF-8; the server turns it into Windows-1252 when it answers.
struct Scenario
{
    std::vector<Section> sections;

    const Section* section(const std::string& kind, const std::string& name = {}) const;
    std::vector<const Section*> sectionsOf(const std::string& kind) const;
};

// Reads the file; on a syntax error returns nothing and says why in `error`.
std::optional<Scenario> loadScenario(const std::string& path, std::string& error);
std::optional<Scenario> parseScenario(const std::string& text, std::string& error);

// UTF-8 to Windows-1252; characters outside the code page become '?'.
std::string toWin1252(const std::string& utf8);

// Lower-case ASCII copy.
std::string lower(std::string text);

} // namespace standin
