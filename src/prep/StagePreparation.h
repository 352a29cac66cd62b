#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QString>

#include "core/Result.h"

namespace pb {

namespace platform {
class SettingsStore;
}
class BtbInstaller;
struct CarTable;
struct IniWriteServices;
struct ChoicePanelControls;
struct ChoiceState;
class PackageArchives;
class Prompter;
class StageStartHost;
class StageTable;
class StartWindowHost;
struct StartState;
class Waiter;

// One mod of the mod list (positions 1 to 6) and what the preparation derives from it.
struct ModFiles
{
    QString letter;      // code letter of its archives ("X" ...)
    QString trackLetter; // prefix letter of its track folders; empty for the normal mod
    QString physicsSuffix;
};

// The mod at a position of the mod list; nothing for "Choose Mod" (0) or past the list.
std::optional<ModFiles> modFiles(int modPosition);

// The physics variant of a weather position: 1 for bad conditions, 2 for fog and damp, 0 else.
int physicsVariant(int weatherPosition);

// The choice panel as the preparation reads it.
struct ChoiceRefs
{
    ChoicePanelControls& controls;
    ChoiceState& state;
    const StageTable& stages;
    CarTable& cars;
};

// What a start asks of the preparation.
class StagePreparer
{
public:
    virtual ~StagePreparer() = default;
    // Succeeds when the game folder is ready for the current choice; on failure the driver has
    // been told why.
    virtual Status PrepareStageFiles() = 0;
};

// Brings the game folder into the state the driver's choice needs, in one fixed order, showing
// its progress: the package's game files, the pack and mod (taken away and installed only when
// they change; what is installed is kept in the prepared-setup store), the physics, the folder's
// housekeeping, the car sounds, the window mode, the graphics, the map entry, the pack's physics
// set, the weather and light files, the names in the game executable and the cameras. In an
// official rally the package's marker files are checked against the choice and mismatches go
// into the rally's anomaly report.
class StagePreparation final : public StagePreparer
{
public:
    struct Services
    {
        PackageArchives& archives;
        platform::SettingsStore& store; // the prepared setup, the profile's graphics and cameras
        Waiter& waiter;
        Prompter& prompter;
        std::function<void()> beep;
        std::function<QDateTime()> now; // empty: the system clock
    };

    StagePreparation(Services services, ChoiceRefs choice, BtbInstaller& btb, StageStartHost& host,
                     StartWindowHost& window, StartState& state);

    // Succeeds when every step ran. Fails, after telling the driver why, when the BTB stage cannot
    // be prepared (nothing else is done then), when a package archive cannot be unpacked (a broken
    // installation, which has ended the program), when the pack's physics set does not appear,
    // when Maps\Tracks.ini is missing, or in a rally when RichardBurnsRally.ini is missing; the
    // folder then stays as far as it got.
    Status PrepareStageFiles() override;

    // Official rally only: compares the package's pack.ini with the mod letter and physics variant
    // installed, and QXF.ini with the weather number, adding an item to the anomaly report for
    // each mismatch.
    void CheckPackIni(const QString& expectedLetter, int expectedVariant);
    void CheckFogIni(const QString& expectedNumber);

private:
    void progress(int percent);
    IniWriteServices iniWrites() const;
    void events();
    void waitSeconds(double seconds);
    QDateTime now() const;
    Status stop(const QString& message);
    Status changeSetup(const ModFiles& mod);
    Status writeWindowMode();
    Status writeMapEntry(const QString& trackFolder, int trackId);
    Status extractPhysicsSet(const ModFiles& mod);
    Status extractWeather(const ModFiles& mod);
    void writeNames(const QString& exeName, int bytes, qint64 offset);

    Services m_services;
    ChoiceRefs m_choice;
    BtbInstaller& m_btb;
    StageStartHost& m_host;
    StartWindowHost& m_window;
    StartState& m_state;
    QString m_gamePath;
};

} // namespace pb
