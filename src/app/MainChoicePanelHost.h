#pragma once

#include <functional>

#include "prep/ChoicePanel.h"

namespace pb {

class RallyStateAccess;
struct ProfileSettings;

namespace platform {
class RegistryReader;
}

// The choice panel's host over the program's state: the rally flags through the rally state's
// reader, the settings of the profile, the pack versions through the registry, and the few
// things only the window side can do (the countdown, the field-of-view dialog, pictures, the end
// of the program) as hooks.
class MainChoicePanelHost final : public ChoicePanelHost
{
public:
    struct Hooks
    {
        std::function<void()> enableCountdownTimer;
        std::function<void()> showFieldOfView;
        std::function<bool(const QString& path)> canLoadPicture;
        std::function<void(const QString& detail)> failInstallation;
    };

    MainChoicePanelHost(const RallyStateAccess& rally, const ProfileSettings& settings,
                        platform::RegistryReader& registry, Hooks hooks);

    bool rallyInProgress() const override;
    bool runPending() const override;
    bool btbStart() const override;
    ChoicePanelSettings settings() const override;
    void enableCountdownTimer() override;
    QString messageText(const QString& id, const QString& defaultText) const override;
    bool isPackVersionCurrent(const QString& configPath, const QString& packName) override;
    void failInstallation(const QString& detail) override;
    bool canLoadPicture(const QString& path) const override;
    void showFieldOfView() override;

private:
    const RallyStateAccess& m_rally;
    const ProfileSettings& m_settings;
    platform::RegistryReader& m_registry;
    Hooks m_hooks;
};

} // namespace pb
