#pragma once

#include <array>
#include <cstddef>

#include <QString>

#include "core/Result.h"

namespace pb {

class Prompter;
struct ProfileSettings;

namespace platform {
class SettingsStore;
}

// The eight graphics values, in the order they are stored: the first set, then the second set
// used for night stages and BTB stages.
enum class GraphicsValue : std::size_t
{
    ParticleQuality,
    RenderQuality,
    XRes,
    YRes,
    ParticleQuality2,
    RenderQuality2,
    XRes2,
    YRes2,
};
inline constexpr std::size_t kGraphicsValueCount = 8;

// The store key of a value ("XRes2").
const char* graphicsKey(GraphicsValue value);
// What its default button puts in: "640", "480" or the first quality, "low".
QString graphicsDefault(GraphicsValue value);
// Whether the value is a screen size (typed) or a quality (picked from "low", "medium", "high").
bool isResolution(GraphicsValue value);
// The second-set value of a first-set one.
GraphicsValue secondSetOf(GraphicsValue first);

inline constexpr const char* kInvalidResolutionText = "The number contains not valid characters (0-9) !";

// The game graphics editor without its widgets. It proposes the game file's values, keeps per
// value what was loaded and what is pending, and stores the pending values only while the program
// manages the game file. Its three flags act on the settings at once, as the check boxes are
// clicked; the store keeps them with the next save of the settings.
class GameIniModel
{
public:
    struct Value
    {
        QString loaded;
        QString pending;
    };

    // Reads the game file's proposals and the stored values, then applies the flags' rule: while
    // the game file is not managed, the night and BTB sets are off.
    GameIniModel(platform::SettingsStore& store, Prompter& prompter, ProfileSettings& settings,
                 QString invalidResolutionMessage);

    const Value& value(GraphicsValue v) const { return m_values[static_cast<std::size_t>(v)]; }
    // The game file's first set, the proposals of both sets.
    const QString& proposal(GraphicsValue v) const;

    // The focus leaves a resolution box: an empty box leaves nothing pending; a text that is not
    // digits and points with at least one digit is refused with the message and keeps the focus;
    // the loaded value again leaves nothing pending; any other becomes pending.
    bool leaveResolution(GraphicsValue v, const QString& text);
    // The focus leaves a quality list showing this text ("" without a selection).
    void leaveQuality(GraphicsValue v, const QString& text);
    // The default button: its default becomes pending even when it is the loaded value. Returns
    // what the control shows.
    QString restoreDefault(GraphicsValue v);
    // The first set's controls show these texts (in the order XRes, YRes, particle, render); the
    // second set takes them and they become its pending values.
    void copyFirstSet(const std::array<QString, 4>& firstSetTexts);

    void setManageGameIni(bool on);
    void setNightIni(bool on);
    void setBtbIni(bool on);

    // While the program manages the game file, stores each pending value in the store's order;
    // otherwise stores nothing.
    [[nodiscard]] Status save();

private:
    Value& at(GraphicsValue v) { return m_values[static_cast<std::size_t>(v)]; }
    void clearDependentOptions();

    platform::SettingsStore& m_store;
    Prompter& m_prompter;
    ProfileSettings& m_settings;
    QString m_invalidResolutionMessage;
    std::array<QString, 4> m_gameFile; // XRes, YRes, particle, render of the game file
    std::array<Value, kGraphicsValueCount> m_values;
};

} // namespace pb
