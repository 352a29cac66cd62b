#pragma once

#include <QString>

#include "core/Result.h"

namespace pb {

namespace platform {
class SettingsStore;
}

// What the game folder was last prepared for, kept across program runs in the per-user settings
// store (application "SaveClass10", section "settings"): the stage preparation writes it, the
// shut-down's restore reads it to take the pack and mod out again and then empties it.
inline constexpr const char* kPreparedSetupApplication = "SaveClass10";
inline constexpr const char* kPreparedSetupSection = "settings";

// The keys; every value is text and a missing key reads as the empty text.
inline constexpr const char* kPreparedPackKey = "package";   // the car pack unpacked into the folder
inline constexpr const char* kPreparedModeKey = "mode";      // the mod installed with it ("Tarmac Mod")
inline constexpr const char* kPreparedLetterKey = "DataMod"; // that mod's code letter in lower case
inline constexpr const char* kPreparedTrackFolderKey = "special1";
inline constexpr const char* kPreparedTrackIdKey = "special2";
inline constexpr const char* kPreparedSpecialModKey = "specialMod";

// The pack and mod installed in the game folder; all empty when none is.
struct PreparedSetup
{
    QString package;
    QString mode;
    QString DataMod;

    bool isEmpty() const { return package.isEmpty() && mode.isEmpty(); }
    bool operator==(const PreparedSetup&) const = default;
};

class PreparedSetupStore
{
public:
    explicit PreparedSetupStore(platform::SettingsStore& store);

    QString value(const char* key) const;
    Status setValue(const char* key, const QString& value);

    PreparedSetup setup() const;
    // The three keys are written and emptied together.
    Status setSetup(const PreparedSetup& setup);
    Status clearSetup() { return setSetup({}); }
    // Empties every key (the restore after taking the set-up away).
    Status clearAll();

private:
    platform::SettingsStore& m_store;
};

// The word that names a mod among folders: its text up to the first blank ("Tarmac Mod" gives
// "Tarmac", "Monte-Carlo Mod" gives "Monte-Carlo"); a text without a blank is its own word. Saved
// games of a pack and mod live in SavedGames\<pack>_<word>.
QString modWord(const QString& modText);

} // namespace pb
