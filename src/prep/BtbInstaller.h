#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "core/Result.h"

namespace pb {

class Archiver;
struct ChoicePanelControls;
class Prompter;
class StageStartHost;
class StartWindowHost;
struct StartButtonControls;
struct StartState;
class Waiter;

// The message-box title of the BTB installations.
inline constexpr const char* kBtbTitle = "BTB Stages";

// Whether a member of a test-track archive may be unpacked over the game folder: the plug-in
// plugins\rbr_rx.dll, or anything below RX_CONTENT (letter case ignored), never an absolute path
// or a ".." step.
bool isTestTrackMember(const QString& member);

// Tracks made with the BTB track-building tool, played through the game plug-in rbr_rx.dll, which
// is installed as plugins\ZZZrbr_rx.dll together with the track's files in RX_CONTENT. Two kinds
// reach the game this way: the stages of the package's five BTB stage packs (DEVAZ\BTBstagesN.7z,
// one inner archive per stage, under the BTB password), installed by the stage preparation; and
// the test tracks the driver puts into RXTarvo (archives without a password that come from
// outside: they are listed first and refused when they would write anything else).
class BtbInstaller
{
public:
    struct Services
    {
        Archiver& archiver;
        Waiter& waiter;
        Prompter& prompter;
        // Whether the installed BTB stage pack (its number as text) is in its required version.
        std::function<bool(const QString& stagePack)> isStagePackCurrent;
    };

    BtbInstaller(Services services, QString btbPassword, ChoicePanelControls& panel,
                 StartButtonControls& starts, StageStartHost& host, StartWindowHost& window,
                 StartState& state);

    // Lists the test tracks of RXTarvo (archives ending in ".7z", without that ending) in the
    // list, enables the test-track button when there is one and selects the first.
    void FillBtbTrackList();

    // Installs the test track of RXTarvo\<track>.7z. A missing archive, one holding anything but
    // the track's files, or one the archiver fails on is told to the driver and fails.
    Status InstallBtbTrack(const QString& track);

    // Before a BTB stage of the catalogue: checks the stage pack, fixes daylight, the normal mod
    // and good conditions, and installs the chosen stage. Tells the driver and returns false when
    // the pack is missing or too old or the stage cannot be installed.
    bool PrepareBtbStage(const QString& stagePack);
    bool InstallBtbStage(const QString& stage, const QString& stagePack);

private:
    // Takes the installed track away; from here on nothing is installed until the new one is.
    void removeInstalledTrack(int progressAfterPlugin, int progressAfterFolder);
    // plugins\rbr_rx.dll as the archives bring it becomes plugins\ZZZrbr_rx.dll.
    void renamePlugin();
    bool unpack(const QStringList& arguments, const QString& password);
    void hideProgress();
    QString gamePath() const;

    Services m_services;
    QString m_password;
    ChoicePanelControls& m_panel;
    StartButtonControls& m_starts;
    StageStartHost& m_host;
    StartWindowHost& m_window;
    StartState& m_state;
};

} // namespace pb
