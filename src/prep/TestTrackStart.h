#pragma once

namespace pb {

class BtbInstaller;
struct ChoicePanelControls;
class ShellOpener;
class StageStart;
struct StartButtonControls;
class StartWindowHost;
struct StartState;

// The BTB test tracks of the RXTarvo list: a track is installed (unless it is the one installed
// last) and run on a fixed stage of the catalogue through the GO road.
class TestTrackStart
{
public:
    TestTrackStart(ChoicePanelControls& panel, StartButtonControls& starts, BtbInstaller& installer,
                   StageStart& start, StartWindowHost& window, StartState& state, ShellOpener& shell);

    void cmdBTB_Click();
    // The list's double click starts the selected track as the button does, while the button is
    // enabled; while it is disabled (a start under way) the double click does nothing.
    void lstBTB_DblClick();
    // Opens the web site of the track-building tool.
    void ImgBTB_Click();

private:
    ChoicePanelControls& m_panel;
    StartButtonControls& m_starts;
    BtbInstaller& m_installer;
    StageStart& m_start;
    StartWindowHost& m_window;
    StartState& m_state;
    ShellOpener& m_shell;
};

} // namespace pb
