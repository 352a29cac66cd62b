#pragma once

#include <array>
#include <optional>

#include <QString>

#include "core/Result.h"

namespace pb {

class Prompter;

namespace platform {
class SettingsStore;
}

// The five in-game cameras, by their sections in a car's camera file, in the order every step
// handles them.
inline constexpr std::array<const char*, 5> kCameraSections = {"Cam_backseat", "Cam_bonnet", "Cam_bonnet2",
                                                               "Cam_external", "Cam_internal"};

// "Lancia 037 (Group B Legends)": the car's name without blanks around it and its pack; the key of
// the car's stored values.
QString fovCarLabel(const QString& carName, const QString& packName);

// The camera file of a pack car (the pack configuration's rule, below the game's Cars folder).
// Nothing when the entry is empty or would lead outside the Cars folder.
std::optional<QString> fovCameraFile(const QString& gamePath, const QString& cameraEntry);

// A field of view as stored: the text without blanks around it, padded with "0" to 8 characters
// ("1.2" gives "1.200000"); a longer text stays as it is.
QString PadFovValue(const QString& text);

inline constexpr const char* kInvalidFovText = "Invalid entry [1.0 - 1.5] !";

// The field-of-view editor without its widgets. Per camera it keeps the stock value (the camera
// file's own value, or the one recorded with the first saved choice), the loaded value (the stored
// choice, else the stock value) and the pending value (what Save stores; empty stores nothing).
class FieldOfViewModel
{
public:
    struct Camera
    {
        QString stock;
        QString loaded;
        QString pending;
    };

    // Reads the stock and loaded values of the car. Without a camera file every stock value is
    // empty.
    FieldOfViewModel(platform::SettingsStore& store, Prompter& prompter, const QString& profileName,
                     const QString& carLabel, const std::optional<QString>& cameraFile);

    const QString& carLabel() const { return m_carLabel; }
    const Camera& camera(std::size_t index) const { return m_cameras.at(index); }

    // The focus leaves a camera's box with this text. An empty box stores nothing; a value outside
    // 1.0 to 1.599999 is refused with a message and the focus stays. An accepted value is padded
    // (the box shows it padded) and becomes pending, unless it is the loaded value again, which
    // leaves nothing pending. The text the box shows afterwards, or nothing when refused.
    std::optional<QString> leave(std::size_t index, const QString& text);

    // The default button: the box shows the stock value, which becomes pending unless it is the
    // loaded value. Returns the text shown.
    QString restoreDefault(std::size_t index);

    // Stores each pending value with the camera's stock value beside it; cameras with nothing
    // pending keep their stored entries.
    [[nodiscard]] Status save();

private:
    QString key(std::size_t index) const;

    platform::SettingsStore& m_store;
    Prompter& m_prompter;
    QString m_profileName;
    QString m_carLabel;
    std::array<Camera, kCameraSections.size()> m_cameras;
};

} // namespace pb
