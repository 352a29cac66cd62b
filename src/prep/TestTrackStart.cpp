#include "prep/TestTrackStart.h"

#include "core/Processes.h"
#include "prep/BtbInstaller.h"
#include "prep/ChoicePanelControls.h"
#include "prep/ChoicePositions.h"
#include "prep/StageStart.h"
#include "prep/StartButtonControls.h"

namespace pb {
TestTrackStart::TestTrackStart(ChoicePanelControls& panel, StartButtonControls& starts,
                               BtbInstaller& installer, StageStart& start, StartWindowHost& window,
                               StartState& state, ShellOpener& shell)
    : m_panel(panel), m_starts(starts), m_installer(installer), m_start(start), m_window(window),
      m_state(state), m_shell(shell)
{}

void TestTrackStart::cmdBTB_Click()
{
    if (m_start.startsHeld()) {
        return; // nothing installed, and the panel keeps the rally's stage
    }
    m_panel.cmdBTB.setEnabled(false);
    m_state.RestoreSetupOnExit = true;
    // The test tracks run on the first stage of France, normal mod, good conditions.
    m_panel.cmbMod.setCurrentIndex(choice::ModNormal);
    m_panel.cmbCountry.setCurrentIndex(choice::CountryFrance);
    m_panel.cmbStage.setCurrentIndex(0);
    m_panel.cmbWeather.setCurrentIndex(choice::WeatherGood);
    const QString track = m_starts.lstBTB.currentText();
    if (track != m_state.LastBtbTrack && !m_installer.InstallBtbTrack(track).ok()) {
        // The driver has been told; another track can be chosen.
        m_panel.cmdBTB.setEnabled(true);
        return;
    }
    m_start.StartStage(StartKind::TestTrack, track);
}

void TestTrackStart::lstBTB_DblClick()
{
    if (m_panel.cmdBTB.isEnabled()) {
        cmdBTB_Click();
    }
}

void TestTrackStart::ImgBTB_Click()
{
    (void)ShellOpenLink(m_shell, m_window.settings().BtbToolSite);
}

} // namespace pb
