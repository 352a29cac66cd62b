#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "core/Result.h"
#include "prep/ChoicePanel.h"

namespace pb::platform {
class SettingsStore;
}

namespace pb {

// The application under which every profile setting is stored.
inline constexpr const char* kSettingsApplication = "Pitboard2010";
// The section that names the last profile used ("Profil") and the last account number typed
// ("Number").
inline constexpr const char* kLastProfileSection = "LastProfil";

// Where the main window was when the settings were saved: its state (0 normal, 1 minimised,
// 2 maximised) and its normal geometry in twips.
struct WindowPlacement
{
    int state = 0;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// The settings of one profile, as LoadSettings reads them from the store. The initial values are
// the defaults of a profile that has never been saved.
struct ProfileSettings
{
    // The profile whose section is read and written, and the login name in use.
    QString ProfileName;
    QString LoginName;

    QString AccountNumber = QStringLiteral("0");
    QString Password; // in clear here; enciphered in the store
    float WindowTop = 100;
    float WindowLeft = 100;
    float WindowWidth = 13000;
    float WindowHeight = 9000;
    std::int16_t WindowScreen = 0;
    // The driver's choice: the choice panel works on it, and its keyed positions (country, stage,
    // weather, car, mod, pack, damage, the map number) are saved with the profile.
    ChoiceState Choice;
    QString Language = QStringLiteral("EN");
    std::int32_t Transmission = 1;
    std::int32_t ProfileBypass = 0;
    std::int32_t ProfileSlot = 0;
    std::int32_t ShowSplits = 1;
    std::int32_t CloseMode = 0;
    std::int32_t PauseMode = 1000; // milliseconds between the steps of a start
    std::int32_t LoadingMode = 2;  // seconds between the steps of a start
    std::uint8_t PlaySound = 1;
    QString GmtOffset = QStringLiteral("+1");
    bool FirstStart = true;
    std::int16_t AutoTyres = 1;
    QString LiveSite; // read only: put into the store by hand
    std::int32_t OnlineTimes = 0;
    std::int32_t OptionOnlineTimes = 0;
    float OnlineDelay = 5;
    std::int16_t UseChronoManager = 0;
    std::int16_t ViewChronoManager = 0;
    std::int16_t EnableShowName = 1;
    std::int16_t Ratio = 0;
    float ManualRatio = 0;
    std::int32_t CompareDriverNumber = 0;
    std::int16_t NightIni = 0;
    std::int16_t BtbIni = 0;
    std::int16_t ManageGameIni = 0;
    QString SoundFile;
    QString GamePath; // written, never read back: the game folder is the program's folder

    // Derived from GamePath on every load.
    QString GameExePath;
    QString RbrDllExePath;
};

// The section of a profile: the login name followed by " Settings".
QString profileSettingsSection(const QString& profileName);

// Reads the profile's section into the settings. When LoginName is empty the last profile used is
// loaded. A missing key gives its default, and so does a stored value that does not convert to
// the key's type. Applies the load rules (no negative window position, CloseMode 0..2, PauseMode
// 250..2000), sets GamePath to programFolder when it is empty, derives the executable paths, and
// on a profile's first start calls onFirstStart (the caller beeps and shows the settings dialog).
void LoadSettings(platform::SettingsStore& store, ProfileSettings& settings, const QString& programFolder,
                  const std::function<void()>& onFirstStart = {});

// Writes the profile's section and the last profile. With a window placement, the geometry keys
// are written when the window is in its normal state and "Screen" always; without one, none of
// the five. An empty login name saves the profile "guest". Every key is attempted; the result is
// the first failure.
Status SaveSettings(platform::SettingsStore& store, ProfileSettings& settings,
                    const std::optional<WindowPlacement>& window = std::nullopt);

// The stored form of a profile password: enciphered with the login name and the account number
// in upper-case hexadecimal as the keys. Nothing when the account number is not a number (no key
// can be made from it).
std::optional<QString> encipherProfilePassword(const QString& password, const QString& loginName,
                                               const QString& accountNumber);

// The clear password from its stored form; empty when the keys do not fit or the account number
// is not a number.
QString decipherProfilePassword(const QString& stored, const QString& loginName,
                                const QString& accountNumber);

// The account number as the cipher's second key ("123" gives "7B"), or nothing when it is not a
// whole number of 32 bits.
std::optional<QByteArray> accountNumberKey(const QString& accountNumber);

// Conversions of stored texts, shared with the dialogs that read the same store. Numbers are read
// with either "." or "," as the decimal separator and rounded half to even to a whole number; a
// text that is not a number of the type's range gives nothing.
std::optional<double> parseSettingNumber(const QString& text);
std::optional<std::int32_t> parseSettingInt32(const QString& text);
std::optional<std::int16_t> parseSettingInt16(const QString& text);
std::optional<std::uint8_t> parseSettingByte(const QString& text);
std::optional<float> parseSettingSingle(const QString& text);
std::optional<bool> parseSettingBool(const QString& text);
// Decimals are written with "." and as few digits as read back to the same value.
QString formatSettingSingle(float value);

} // namespace pb
