/*
 * Implements the choice panel's host by passing each question to the state it was built over.
 * Rally flags come from the rally state reader. Settings and message texts come from the profile
 * settings, and pack versions are checked through the registry reader. Window-side actions run
 * through the optional hooks. The host holds references, so the rally state, settings and registry
 * must outlive it. A hook left empty makes its action do nothing, and canLoadPicture then answers
 * false.
 */
#include "app/MainChoicePanelHost.h"

#include "app/ProfileSettings.h"
#include "app/RallyStateAccess.h"
#include "core/Messages.h"
#include "core/PackVersions.h"

namespace pb {

MainChoicePanelHost::MainChoicePanelHost(const RallyStateAccess& rally, const ProfileSettings& settings,
                                         platform::RegistryReader& registry, Hooks hooks)
    : m_rally(rally), m_settings(settings), m_registry(registry), m_hooks(std::move(hooks))
{}

bool MainChoicePanelHost::rallyInProgress() const
{
    return m_rally.rallyInProgress();
}

bool MainChoicePanelHost::runPending() const
{
    return m_rally.runPending();
}

bool MainChoicePanelHost::btbStart() const
{
    return m_rally.btbStart();
}

ChoicePanelSettings MainChoicePanelHost::settings() const
{
    // Copies only the five fields the panel reads, and does so on every call, so later changes to
    // the profile show on the next call.
    ChoicePanelSettings s;
    s.AutoTyres = m_settings.AutoTyres;
    s.PauseMode = m_settings.PauseMode;
    s.GamePath = m_settings.GamePath;
    s.AccountNumber = m_settings.AccountNumber;
    s.LoginName = m_settings.LoginName;
    return s;
}

void MainChoicePanelHost::enableCountdownTimer()
{
    if (m_hooks.enableCountdownTimer) {
        m_hooks.enableCountdownTimer();
    }
}

QString MainChoicePanelHost::messageText(const QString& id, const QString& defaultText) const
{
    return MessageTexts(m_settings.GamePath, m_settings.Language).GetMessageText(id, defaultText);
}

bool MainChoicePanelHost::isPackVersionCurrent(const QString& configPath, const QString& packName)
{
    return IsPackVersionCurrent(m_registry, configPath, packName);
}

void MainChoicePanelHost::failInstallation(const QString& detail)
{
    if (m_hooks.failInstallation) {
        m_hooks.failInstallation(detail);
    }
}

bool MainChoicePanelHost::canLoadPicture(const QString& path) const
{
    return m_hooks.canLoadPicture && m_hooks.canLoadPicture(path);
}

void MainChoicePanelHost::showFieldOfView()
{
    if (m_hooks.showFieldOfView) {
        m_hooks.showFieldOfView();
    }
}

} // namespace pb
