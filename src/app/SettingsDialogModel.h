#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "core/Result.h"

namespace pb {

struct ProfileSettings;

namespace platform {
class SettingsStore;
}

// The settings that the settings dialog edits, as its working copy.
struct SettingsDraft
{
    QString Language;
    std::int32_t Transmission = 0;
    std::int32_t ProfileBypass = 0;
    std::int32_t ProfileSlot = 0;
    std::int32_t ShowSplits = 0;
    std::int32_t PauseMode = 0;
    std::int32_t CloseMode = 0;
    std::int32_t LoadingMode = 0;
    QString GmtOffset;
    std::uint8_t PlaySound = 0;
    std::int16_t AutoTyres = 0;
    std::int32_t OnlineTimes = 0;
    std::int32_t OptionOnlineTimes = 0;
    float OnlineDelay = 0;
    std::int16_t UseChronoManager = 0;
    std::int16_t ViewChronoManager = 0;
    std::int16_t Ratio = 0;
    float ManualRatio = 0;
    std::int32_t CompareDriverNumber = 0;
    QString SoundFile;

    bool operator==(const SettingsDraft&) const = default;
};

SettingsDraft settingsDraft(const ProfileSettings& settings);

// Copies into the settings, in the dialog's save order, each value that differs from the one the
// dialog loaded; the others keep whatever the settings hold now.
void applyChangedSettings(const SettingsDraft& loaded, const SettingsDraft& edited,
                          ProfileSettings& settings);

// The entries of the dialog's lists.
namespace settings_lists {
// "EN" and, for every ".lang" file of the game's language folder but the English one (letter
// case ignored), its name upper-cased; sorted, each once.
QStringList languages(const QString& gamePath);
QStringList profileSlots(); // "1" to "10", entry i for slot i
QStringList closeModes();   // "0", "1"
QStringList pauses();       // "250" to "2000" by 250
QStringList delays();       // "2" to "15"
QStringList loadings();     // "1" to "15"
QStringList gmtOffsets();   // "-12" .. "-1", "0", "+1" .. "+12"
QStringList ratios();       // "False", "5/4", "16/10", "16/9", "21/9", "Special"
} // namespace settings_lists

// The settings dialog without its widgets: the working copy, the ratio rule, the checks of the
// two number fields, and the save. Opening it changes nothing; only save() writes.
class SettingsDialogModel
{
public:
    // The ratio entries from "21/9" on take a manual value.
    static constexpr int kFirstManualRatio = 4;

    explicit SettingsDialogModel(const ProfileSettings& settings);

    const SettingsDraft& loaded() const { return m_loaded; }
    SettingsDraft& draft() { return m_draft; }
    const SettingsDraft& draft() const { return m_draft; }

    // A ratio entry was picked: below "21/9" the manual value is 0 and its field is off.
    void pickRatio(int index);
    bool manualRatioEnabled() const { return m_draft.Ratio >= kFirstManualRatio; }

    // What a number field shows after the focus left it, and whether the focus must stay.
    struct FieldCheck
    {
        QString text;
        bool keepFocus = false;
        bool operator==(const FieldCheck&) const = default;
    };
    // The driver whose online time is the reference: a whole number without a sign; anything else
    // becomes 0 and keeps the focus.
    FieldCheck leaveDriverNumber(const QString& text);
    // The manual ratio: a number without a sign selects "21/9" and is kept; anything else becomes
    // 0 (the ratio entry stays).
    FieldCheck leaveManualRatio(const QString& text);

    // Copies the changed values into the settings and saves the profile (without the window's
    // placement).
    [[nodiscard]] Status save(ProfileSettings& settings, platform::SettingsStore& store) const;

private:
    SettingsDraft m_loaded;
    SettingsDraft m_draft;
};

} // namespace pb
