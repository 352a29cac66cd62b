/*
 * Decides whether installed car and stage packs are current by comparing a registry version text
 * with the required version in the game folder's pack INI file. The pack checks read both values
 * and leave the comparison to isVersionCurrent. The registry reader they use comes from
 * createPackRegistryReader, which points it at a Wine registry file taken from the settings,
 * WINEPREFIX or the home folder.
 */
#include "core/PackVersions.h"

#include <QDir>

#include "core/GamePath.h"
#include "core/Ini.h"
#include "platform/RegistryReader.h"
#include "platform/SettingsStore.h"

namespace pb {
namespace {

// The digits at the start of the text, without leading zeros ("" for zero).
QString leadingNumber(const QString& text)
{
    qsizetype end = 0;
    // Only ASCII digits count, so digits from other scripts end the number. For example, "007.5"
    // gives end 3 and start 2, hence "7", and "000" gives "".
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 0x80) {
        ++end;
    }
    qsizetype start = 0;
    while (start < end && text.at(start) == QLatin1Char('0')) {
        ++start;
    }
    return text.mid(start, end - start);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool isVersionCurrent(const QString& installed, const QString& required)
{
    // The installed text fails on an empty value or any first code below the digit 0, checked
    // before a missing requirement could pass it.
    if (installed.isEmpty() || installed.at(0).unicode() < '0') {
        return false;
    }
    if (required.isEmpty()) {
        return true;
    }
    if (isAsciiDigit(installed.at(0)) && isAsciiDigit(required.at(0))) {
        const QString have = leadingNumber(installed);
        const QString want = leadingNumber(required);
        // Digit texts without leading zeros: the longer is the larger, else the text order decides.
        if (have.size() != want.size()) {
            return have.size() > want.size();
        }
        return have >= want;
    }
    // When either text does not start with a digit, only the first characters count: installed
    // "b2" against required "a9" is current, and "2" against "a" is not.
    return installed.at(0).unicode() >= required.at(0).unicode();
}

QString ReadRegistryString(platform::RegistryReader& registry, const QString& keyPath,
                           const QString& valueName)
{
    const std::optional<std::string> value =
        registry.readMachineString(keyPath.toStdString(), valueName.toStdString());
    // A missing value becomes an empty QString, which isVersionCurrent never treats as current.
    return value ? QString::fromStdString(*value) : QString();
}

QString packConfigPath(const QString& gamePath)
{
    return gameFile(gamePath, QStringLiteral("Eyoda7698\\Config_P.ini"));
}

bool IsPackVersionCurrent(platform::RegistryReader& registry, const QString& packConfig,
                          const QString& packName)
{
    const QString required = ReadIniString(packConfig, packName, QStringLiteral("version"));
    const QString installed = ReadRegistryString(registry, QString::fromLatin1(kPacksRegistryKey), packName);
    return isVersionCurrent(installed, required);
}

bool IsStagePackCurrent(platform::RegistryReader& registry, const QString& gamePath,
                        const QString& stagePackNumber)
{
    const QString required = ReadIniString(packConfigPath(gamePath), QStringLiteral("BTB"),
                                           QStringLiteral("Stage") + stagePackNumber);
    const QString installed = ReadRegistryString(registry, QString::fromLatin1(kStagePacksRegistryKey),
                                                 QStringLiteral("Pack") + stagePackNumber);
    return isVersionCurrent(installed, required);
}

QString wineRegistryPath(platform::SettingsStore& store)
{
    const auto configured = store.readValue("Pitboard2010", "Program", kWineRegistrySettingKey);
    // An empty setting counts as unset and falls through to the environment.
    if (configured && !configured->empty()) {
        return QString::fromStdString(*configured);
    }
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (!prefix.isEmpty()) {
        return QDir(prefix).filePath(QStringLiteral("system.reg"));
    }
    return QDir(QDir::homePath()).filePath(QStringLiteral(".wine/system.reg"));
}

std::unique_ptr<platform::RegistryReader> createPackRegistryReader(platform::SettingsStore& store)
{
    // Separators are made native before the path reaches the platform reader.
    return platform::createRegistryReader(QDir::toNativeSeparators(wineRegistryPath(store)).toStdString());
}

} // namespace pb
