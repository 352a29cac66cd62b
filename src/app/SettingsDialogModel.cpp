/*
 * Backs the settings dialog without widgets. settingsDraft copies the profile settings into a
 * draft, and the model keeps that draft both as the loaded copy and as an editable copy. save
 * writes back only the fields that differ from the loaded copy, then stores the profile.
 * forEachSetting is the one list of field pairs used in both directions, so a setting missing from
 * it is neither loaded nor saved. The list helpers build the combo entries, and the two leave
 * checks turn free text into draft numbers.
 */
#include "app/SettingsDialogModel.h"

#include <QDir>

#include "app/ProfileSettings.h"
#include "core/GamePath.h"

namespace pb {
namespace {

// Every edited setting with its place in the settings, in the order Save copies them.
template <typename F> void forEachSetting(F&& f)
{
    using D = SettingsDraft;
    using P = ProfileSettings;
    f(&D::Language, &P::Language);
    f(&D::Transmission, &P::Transmission);
    f(&D::ProfileBypass, &P::ProfileBypass);
    f(&D::ProfileSlot, &P::ProfileSlot);
    f(&D::ShowSplits, &P::ShowSplits);
    f(&D::PauseMode, &P::PauseMode);
    f(&D::CloseMode, &P::CloseMode);
    f(&D::LoadingMode, &P::LoadingMode);
    f(&D::GmtOffset, &P::GmtOffset);
    f(&D::PlaySound, &P::PlaySound);
    f(&D::AutoTyres, &P::AutoTyres);
    f(&D::OnlineTimes, &P::OnlineTimes);
    f(&D::OptionOnlineTimes, &P::OptionOnlineTimes);
    f(&D::OnlineDelay, &P::OnlineDelay);
    f(&D::UseChronoManager, &P::UseChronoManager);
    f(&D::ViewChronoManager, &P::ViewChronoManager);
    f(&D::Ratio, &P::Ratio);
    f(&D::ManualRatio, &P::ManualRatio);
    f(&D::CompareDriverNumber, &P::CompareDriverNumber);
    f(&D::SoundFile, &P::SoundFile);
}

// Counts from from up to to inclusive by step; e.g. (250, 2000, 250) gives the 8 entries 250, 500
// … 2000, and a from above to gives an empty list.
QStringList numbers(int from, int to, int step = 1)
{
    QStringList list;
    for (int n = from; n <= to; n += step) {
        list << QString::number(n);
    }
    return list;
}

// A number as the dialog's fields take it: digits with at most one decimal separator, no sign.
bool isUnsignedNumber(const QString& trimmed)
{
    // A sign anywhere in the text refuses it, whatever parseSettingNumber itself would accept.
    if (trimmed.contains(QLatin1Char('-')) || trimmed.contains(QLatin1Char('+'))) {
        return false;
    }
    return parseSettingNumber(trimmed).has_value();
}

} // namespace

SettingsDraft settingsDraft(const ProfileSettings& settings)
{
    SettingsDraft draft;
    // Each pair copies through pointers to members, so each draft field's type must be assignable
    // from its setting's type.
    forEachSetting([&](auto d, auto p) { draft.*d = settings.*p; });
    // The check box shows only ticked or not.
    draft.PlaySound = settings.PlaySound != 0 ? 1 : 0;
    return draft;
}

void applyChangedSettings(const SettingsDraft& loaded, const SettingsDraft& edited, ProfileSettings& settings)
{
    forEachSetting([&](auto d, auto p) {
        // Compared against the loaded copy, not the current settings; e.g. loaded Ratio 2, edited
        // 2, settings now 3: the settings keep 3.
        if (!(edited.*d == loaded.*d)) {
            settings.*p = edited.*d;
        }
    });
}

namespace settings_lists {

QStringList languages(const QString& gamePath)
{
    // EN is put in before the scan, and en.lang is skipped, so EN appears once whatever the folder
    // holds.
    QStringList entries{QStringLiteral("EN")};
    const QDir folder(gameFile(gamePath, QStringLiteral("Eyoda7698\\Lang")));
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".lang"), Qt::CaseInsensitive) ||
            name.compare(QLatin1String("en.lang"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        // Drops the five characters of ".lang"; e.g. "fr.lang" and "FR.Lang" both give "FR", which
        // is kept once, and a file named only ".lang" gives an empty code, which is skipped.
        const QString code = name.left(name.size() - 5).toUpper();
        if (!code.isEmpty() && !entries.contains(code)) {
            entries << code;
        }
    }
    entries.sort();
    return entries;
}

QStringList profileSlots()
{
    return numbers(1, 10);
}

QStringList closeModes()
{
    return numbers(0, 1);
}

QStringList pauses()
{
    return numbers(250, 2000, 250);
}

QStringList delays()
{
    return numbers(2, 15);
}

QStringList loadings()
{
    return numbers(1, 15);
}

QStringList gmtOffsets()
{
    QStringList list;
    for (int n = -12; n <= 12; ++n) {
        // e.g. 3 gives "+3", -3 gives "-3", 0 gives "0".
        list << (n > 0 ? QStringLiteral("+%1").arg(n) : QString::number(n));
    }
    return list;
}

QStringList ratios()
{
    return {QStringLiteral("False"), QStringLiteral("5/4"),  QStringLiteral("16/10"),
            QStringLiteral("16/9"),  QStringLiteral("21/9"), QStringLiteral("Special")};
}

} // namespace settings_lists

// The two copies start equal, but pickRatio works on the draft only. A stored manual value under a
// ratio below 21/9 therefore differs from the loaded copy and is saved as 0.
SettingsDialogModel::SettingsDialogModel(const ProfileSettings& settings)
    : m_loaded(settingsDraft(settings)), m_draft(m_loaded)
{
    // The ratio entry is shown before the manual value: below "21/9" the value shows as 0.
    pickRatio(m_draft.Ratio);
}

void SettingsDialogModel::pickRatio(int index)
{
    m_draft.Ratio = static_cast<std::int16_t>(index);
    if (index < kFirstManualRatio) {
        m_draft.ManualRatio = 0;
    }
}

SettingsDialogModel::FieldCheck SettingsDialogModel::leaveDriverNumber(const QString& text)
{
    // Empty text is checked as "0".
    FieldCheck check{text.isEmpty() ? QStringLiteral("0") : text, false};
    std::optional<std::int32_t> number;
    if (isUnsignedNumber(check.text.trimmed())) {
        number = parseSettingInt32(check.text);
    }
    // A number beyond 32 bits is refused like one that is not a number.
    if (!number) {
        // Refused input shows 0, keeps the focus, and still sets the draft value to 0.
        check = {QStringLiteral("0"), true};
        number = 0;
    }
    m_draft.CompareDriverNumber = *number;
    return check;
}

SettingsDialogModel::FieldCheck SettingsDialogModel::leaveManualRatio(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Unlike the driver field, refused text here never keeps the focus, and the picked ratio entry
    // is left as it is.
    if (trimmed.isEmpty() || !isUnsignedNumber(trimmed)) {
        m_draft.ManualRatio = 0;
        return {QStringLiteral("0"), false};
    }
    // A valid number switches the ratio to the first manual entry before the float parse. If that
    // parse then fails, the entry stays at 21/9 with a value of 0.
    pickRatio(kFirstManualRatio);
    const std::optional<float> value = parseSettingSingle(trimmed);
    if (!value) {
        m_draft.ManualRatio = 0;
        return {QStringLiteral("0"), false};
    }
    m_draft.ManualRatio = *value;
    // The text is returned as typed, untrimmed.
    return {text, false};
}

// Being const, it leaves both copies unchanged, so a second save writes the same changes again.
Status SettingsDialogModel::save(ProfileSettings& settings, platform::SettingsStore& store) const
{
    applyChangedSettings(m_loaded, m_draft, settings);
    return SaveSettings(store, settings);
}

} // namespace pb
