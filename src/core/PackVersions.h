#pragma once

#include <memory>

#include <QString>

namespace pb {

namespace platform {
class RegistryReader;
class SettingsStore;
} // namespace platform

// Where the installed versions are recorded (machine-wide registry, 32-bit view): one text value
// per car pack, named as the pack, and one per BTB stage pack, named "Pack" and its number.
inline constexpr const char* kPacksRegistryKey = "Software\\SCi Games\\Richard Burns Rally\\Eyoda7698\\Packs";
inline constexpr const char* kStagePacksRegistryKey =
    "Software\\SCi Games\\Richard Burns Rally\\Tarvo\\PacksBTB";

// The setting that names the Wine prefix's registry file on systems without a registry of their
// own (application "Pitboard2010", section "Program").
inline constexpr const char* kWineRegistrySettingKey = "WineRegistry";

// Whether an installed version satisfies a required one. An installed version that is empty or
// starts below the digit 0 (a blank, a minus sign) never does; a missing requirement always does.
// When both start with a digit their leading numbers compare as numbers ("10" is newer than "9",
// "1.9" is as new as "1.10"); otherwise their first characters compare by code.
bool isVersionCurrent(const QString& installed, const QString& required);

// The text value, or "" when it is missing or not text.
QString ReadRegistryString(platform::RegistryReader& registry, const QString& keyPath,
                           const QString& valueName);

// The pack configuration of the game folder: Eyoda7698\Config_P.ini.
QString packConfigPath(const QString& gamePath);

// Whether the installed car pack is current: its registry version against the "version" key of
// its section in the pack configuration.
bool IsPackVersionCurrent(platform::RegistryReader& registry, const QString& packConfig,
                          const QString& packName);

// Whether the installed BTB stage pack (number as text, such as "3") is current: registry value
// "Pack<n>" against key "Stage<n>" of section "BTB" of the game folder's pack configuration.
bool IsStagePackCurrent(platform::RegistryReader& registry, const QString& gamePath,
                        const QString& stagePackNumber);

// The wine registry file to read: the setting when given, else $WINEPREFIX/system.reg, else
// ~/.wine/system.reg. Not used on Windows.
QString wineRegistryPath(platform::SettingsStore& store);

// The platform's registry reader, with the Wine registry file from the settings.
std::unique_ptr<platform::RegistryReader> createPackRegistryReader(platform::SettingsStore& store);

} // namespace pb
