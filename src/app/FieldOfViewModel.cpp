/*
 * Edits a car's five camera fields of view per profile. Values live in two store sections:
 * "<profile> FOV_NEW" holds each chosen value and "<profile> FOV_COPY" the stock value recorded
 * with it. Both use the key "<car label> <camera section>". The constructor fills stock and
 * loaded; leave and restoreDefault set pending; save writes only what is pending.
 */
#include "app/FieldOfViewModel.h"

#include <QDir>

#include "app/ProfileSettings.h"
#include "core/GamePath.h"
#include "core/Ini.h"
#include "core/PatternValidation.h"
#include "platform/SettingsStore.h"
#include "prep/PackConfig.h"

namespace pb {
namespace {

// The longest text the pattern in leave accepts: "1.599999" is 1, a point, and six digits, so
// padding never has to cut a valid entry.
constexpr int kPaddedLength = 8;

QString readStored(platform::SettingsStore& store, const QString& section, const QString& key)
{
    const auto value = store.readValue(kSettingsApplication, section.toStdString(), key.toStdString());
    return value ? QString::fromStdString(*value) : QString();
}

} // namespace

QString fovCarLabel(const QString& carName, const QString& packName)
{
    return carName.trimmed() + QStringLiteral(" (") + packName + QLatin1Char(')');
}

std::optional<QString> fovCameraFile(const QString& gamePath, const QString& cameraEntry)
{
    const QString file = cameraFilePath(gamePath, cameraEntry);
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

QString PadFovValue(const QString& text)
{
    // Example: " 1.2" is trimmed to "1.2" (3 characters), then five "0" are appended, giving
    // "1.200000".
    QString padded = text.trimmed();
    if (padded.size() < kPaddedLength) {
        padded += QString(kPaddedLength - padded.size(), QLatin1Char('0'));
    }
    return padded;
}

FieldOfViewModel::FieldOfViewModel(platform::SettingsStore& store, Prompter& prompter,
                                   const QString& profileName, const QString& carLabel,
                                   const std::optional<QString>& cameraFile)
    : m_store(store), m_prompter(prompter), m_profileName(profileName), m_carLabel(carLabel)
{
    const QString newSection = m_profileName + QStringLiteral(" FOV_NEW");
    const QString copySection = m_profileName + QStringLiteral(" FOV_COPY");
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        Camera& camera = m_cameras[i];
        const QString recorded = readStored(m_store, copySection, key(i));
        // The camera file's value comes first, and a recorded copy then overrides it. An empty
        // recorded value counts as none.
        if (cameraFile) {
            camera.stock =
                ReadIniString(*cameraFile, QString::fromLatin1(kCameraSections[i]), QStringLiteral("FOV"));
        }
        if (!recorded.isEmpty()) {
            camera.stock = recorded;
        }
        const auto chosen =
            m_store.readValue(kSettingsApplication, newSection.toStdString(), key(i).toStdString());
        // A stored choice is used even when it is empty; only a missing entry falls back to stock.
        camera.loaded = chosen ? QString::fromStdString(*chosen) : camera.stock;
    }
}

QString FieldOfViewModel::key(std::size_t index) const
{
    return m_carLabel + QLatin1Char(' ') + QString::fromLatin1(kCameraSections.at(index));
}

std::optional<QString> FieldOfViewModel::leave(std::size_t index, const QString& text)
{
    Camera& camera = m_cameras.at(index);
    // Checked on the untrimmed text, while the pattern and padding work on the trimmed one.
    if (text.isEmpty()) {
        camera.pending.clear();
        return text;
    }
    if (!ValidatePattern(m_prompter, QStringLiteral("^[1]{1}[.][0-5]{1}[0-9]{0,5}$"), text.trimmed(),
                         QString::fromLatin1(kInvalidFovText))) {
        return std::nullopt;
    }
    const QString padded = PadFovValue(text);
    // Both sides are padded, so "1.2" matches a loaded "1.20000". The box then keeps the text as
    // typed, not padded.
    if (padded == PadFovValue(camera.loaded)) {
        camera.pending.clear();
        return text;
    }
    camera.pending = padded;
    return padded;
}

QString FieldOfViewModel::restoreDefault(std::size_t index)
{
    Camera& camera = m_cameras.at(index);
    // Compared unpadded, so a stock "1.2" and a loaded "1.200000" count as different and the stock
    // becomes pending.
    camera.pending = camera.stock == camera.loaded ? QString() : camera.stock;
    return camera.stock;
}

Status FieldOfViewModel::save()
{
    const std::string newSection = (m_profileName + QStringLiteral(" FOV_NEW")).toStdString();
    const std::string copySection = (m_profileName + QStringLiteral(" FOV_COPY")).toStdString();
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        const Camera& camera = m_cameras[i];
        if (camera.pending.isEmpty()) {
            continue;
        }
        const std::string k = key(i).toStdString();
        // The stock value goes to the copy section beside each choice. The constructor reads it
        // back as the stock value next time, ahead of the camera file.
        for (const auto& [section, value] :
             {std::pair{newSection, camera.pending}, std::pair{copySection, camera.stock}}) {
            const auto written = m_store.writeValue(kSettingsApplication, section, k, value.toStdString());
            if (!written.ok()) {
                // Returns at the first failed write; cameras and sections written before it stay
                // written.
                return Status::failure(QStringLiteral("Cannot save the field of view %1: %2")
                                           .arg(key(i), QString::fromStdString(written.message())));
            }
        }
    }
    return Status::success();
}

} // namespace pb
