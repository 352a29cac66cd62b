/*
 * Writes the driver's stored graphics and camera field-of-view values into the game's INI files
 * before a stage. Both appliers first read the file's current values, take each stored value that
 * exists in the settings store in their place, write only the ones that differ and return what the
 * file held before. Every write goes through WriteIniKeyRetry, which retries with pending events
 * run between tries and beeps when it gives up. WaitFileStable polls a file's length on the
 * waiter's clock.
 */
#include "prep/GameIniFiles.h"

#include <array>
#include <chrono>

#include <QFileInfo>

#include "core/GamePath.h"
#include "core/Ini.h"
#include "core/Prompter.h"
#include "core/Waiter.h"
#include "platform/SettingsStore.h"
#include "prep/ArchivePasswords.h"
#include "prep/PackConfig.h"

namespace pb {
namespace {

constexpr int kIniTries = 11;
constexpr auto kBeepPause = std::chrono::milliseconds(100);
constexpr auto kStableWait = std::chrono::seconds(10);
constexpr auto kStablePoll = std::chrono::milliseconds(25);

const QString kSettingsSection = QStringLiteral("Settings");

// Tells a missing key (nullopt) from a stored empty value, which comes back as an empty string.
std::optional<QString> storedValue(platform::SettingsStore& store, const QString& section, const QString& key)
{
    const auto value = store.readValue(kArchiveSettingsApplication, section.toStdString(), key.toStdString());
    if (!value) {
        return std::nullopt;
    }
    return QString::fromStdString(*value);
}

// Picks out the writes that are tried only once: a key or value longer than kIniMaxWriteLength, or
// a CR or LF in any of the three parts; the section's length is not checked here.
bool refusedOutright(const QString& section, const QString& key, const QString& value)
{
    const auto hasBreak = [](const QString& text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    return key.size() > kIniMaxWriteLength || value.size() > kIniMaxWriteLength || hasBreak(section) ||
           hasBreak(key) || hasBreak(value);
}

GraphicsSet readGraphics(const QString& ini)
{
    return {ReadIniString(ini, kSettingsSection, QStringLiteral("XRes")),
            ReadIniString(ini, kSettingsSection, QStringLiteral("YRes")),
            ReadIniString(ini, kSettingsSection, QStringLiteral("ParticleQuality")),
            ReadIniString(ini, kSettingsSection, QStringLiteral("RenderQuality"))};
}

// Pairs a camera's INI section with its CameraFov field, so the read, choose and write loops of
// ApplyCameraFov share one table.
struct CameraSection
{
    const char* name;
    QString CameraFov::*field;
};

constexpr std::array<CameraSection, 5> kCameras = {{{"Cam_backseat", &CameraFov::backseat},
                                                    {"Cam_bonnet", &CameraFov::bonnet},
                                                    {"Cam_bonnet2", &CameraFov::bonnet2},
                                                    {"Cam_external", &CameraFov::external},
                                                    {"Cam_internal", &CameraFov::internal}}};

} // namespace

void BeepThrice(const Beep& beep, Waiter& waiter)
{
    // Without a beep function nothing sounds and nothing sleeps.
    if (!beep) {
        return;
    }
    beep();
    waiter.sleep(kBeepPause);
    beep();
    waiter.sleep(kBeepPause);
    beep();
}

bool WriteIniKeyRetry(const QString& iniPath, const QString& section, const QString& key,
                      const QString& value, const IniWriteServices& services)
{
    if (refusedOutright(section, key, value)) {
        const Status written = WriteIniString(iniPath, section, key, value);
        // Only the too-long failure reaches the driver; a refused line break returns false in
        // silence.
        if (written.code() == kIniTooLongCode) {
            services.prompter.tell(written.message());
        }
        return written.ok();
    }
    for (int attempt = 0; attempt < kIniTries; ++attempt) {
        if (WriteIniString(iniPath, section, key, value).ok()) {
            return true;
        }
        // Events also run after the last failed try, before the beeps; no pause lies between
        // tries.
        services.waiter.processEvents();
    }
    BeepThrice(services.beep, services.waiter);
    return false;
}

GraphicsSet ApplyGraphicsSettings(const QString& gamePath, platform::SettingsStore& store,
                                  const GraphicsChoice& choice, const IniWriteServices& services)
{
    if (choice.ManageGameIni == 0) {
        return {};
    }
    const QString ini = gameFile(gamePath, QStringLiteral("RichardBurnsRally.ini"));
    const GraphicsSet file = readGraphics(ini);
    const QString section = choice.ProfileName + QStringLiteral(" INI");
    // Either case picks the second set, read from keys such as "XRes2" but written to the game's
    // plain "XRes".
    const bool second = (choice.night && choice.NightIni == 1) || (choice.BtbIni == 1 && choice.btbStage);
    const QString suffix = second ? QStringLiteral("2") : QString();
    // A missing stored key yields the file's own value, which the comparison below then skips.
    const auto chosen = [&](const char* key, const QString& fileValue) {
        return storedValue(store, section, QLatin1String(key) + suffix).value_or(fileValue);
    };
    const std::array<std::pair<const char*, QString>, 4> writes = {{
        {"ParticleQuality", chosen("ParticleQuality", file.ParticleQuality)},
        {"RenderQuality", chosen("RenderQuality", file.RenderQuality)},
        {"XRes", chosen("XRes", file.XRes)},
        {"YRes", chosen("YRes", file.YRes)},
    }};
    services.waiter.processEvents();
    // Same order as writes, so index i pairs each chosen value with the file's.
    const std::array<QString, 4> current = {file.ParticleQuality, file.RenderQuality, file.XRes, file.YRes};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const auto& [key, value] = writes[i];
        // An empty stored value is never written; WriteIniKeyRetry's result is not checked, so a
        // failed key keeps its old value.
        if (!value.isEmpty() && value != current[i]) {
            WriteIniKeyRetry(ini, kSettingsSection, QLatin1String(key), value, services);
        }
    }
    return file;
}

CameraFov ApplyCameraFov(const QString& gamePath, platform::SettingsStore& store, const QString& profileName,
                         const PackCarSlot* car, const QString& packName, const IniWriteServices& services)
{
    if (car == nullptr) {
        return {};
    }
    const QString file = cameraFilePath(gamePath, car->CameraFile);
    if (file.isEmpty()) {
        return {};
    }
    const QString fov = QStringLiteral("FOV");
    CameraFov original;
    for (const CameraSection& camera : kCameras) {
        original.*camera.field = ReadIniString(file, QLatin1String(camera.name), fov);
    }
    // For CarName "Abc   " and pack "P" the keys read "Abc (P) Cam_backseat" and so on.
    const QString label = car->CarName.trimmed() + QStringLiteral(" (") + packName + QLatin1Char(')');
    const QString section = profileName + QStringLiteral(" FOV_NEW");
    CameraFov chosen;
    for (const CameraSection& camera : kCameras) {
        chosen.*camera.field =
            storedValue(store, section, label + QLatin1Char(' ') + QLatin1String(camera.name))
                .value_or(original.*camera.field);
    }
    services.waiter.processEvents();
    for (const CameraSection& camera : kCameras) {
        // Unlike the graphics, an empty stored value that differs from the file's value is
        // written.
        if (chosen.*camera.field != original.*camera.field) {
            WriteIniKeyRetry(file, QLatin1String(camera.name), fov, chosen.*camera.field, services);
        }
    }
    return original;
}

bool WaitFileStable(const QString& path, Waiter& waiter)
{
    const std::int64_t end = waiter.nowMs() + std::chrono::milliseconds(kStableWait).count();
    // Starting at 0 means a file whose first look shows length 0 ends the wait on that look.
    qint64 lastLength = 0;
    while (waiter.nowMs() < end) {
        const QFileInfo info(path);
        if (!info.isFile()) {
            waiter.processEvents();
        } else if (info.size() == lastLength) {
            return true;
        } else {
            lastLength = info.size();
        }
        waiter.sleep(kStablePoll);
    }
    // After the timeout a file that is still growing still counts as present.
    return QFileInfo(path).isFile();
}

} // namespace pb
