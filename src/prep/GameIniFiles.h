#pragma once

#include <functional>

#include <QString>

namespace pb {

namespace platform {
class SettingsStore;
}
struct PackCarSlot;
class Prompter;
class Waiter;

// Sounds the system's warning beep once.
using Beep = std::function<void()>;

// What the preparation's writes into the game's INI files work with.
struct IniWriteServices
{
    Waiter& waiter;
    // Tells the driver of a value too long to be written (the graphics and the cameras come from
    // the driver's dialogs or the settings store, so their length is not ours to know).
    Prompter& prompter;
    Beep beep;
};

// Writes the key into the INI file, trying up to 11 times with pending events run between the
// tries; after the eleventh failure it beeps three times and gives up (the preparation goes on).
// The file is named by the call, so an event handler that runs between two tries cannot redirect
// the write. A value the INI writer refuses outright is tried once: a key or value of 256
// characters or more is not written and the driver is told so; a line break is refused silently.
// Returns whether the value was written.
bool WriteIniKeyRetry(const QString& iniPath, const QString& section, const QString& key,
                      const QString& value, const IniWriteServices& services);

// Beep, 100 ms, beep, 100 ms, beep.
void BeepThrice(const Beep& beep, Waiter& waiter);

// The four graphics values of RichardBurnsRally.ini, section "Settings".
struct GraphicsSet
{
    QString XRes;
    QString YRes;
    QString ParticleQuality;
    QString RenderQuality;

    bool operator==(const GraphicsSet&) const = default;
};

// What decides the graphics written before a stage.
struct GraphicsChoice
{
    QString ProfileName;   // the stored sets are in section "<profile> INI"
    int ManageGameIni = 0; // 0: RichardBurnsRally.ini is neither read nor written
    int NightIni = 0;      // 1: the second set at night
    int BtbIni = 0;        // 1: the second set on a BTB stage
    bool night = false;    // the light chosen is "Night"
    bool btbStage = false; // the stage is a BTB stage or the run came from the BTB list
};

// Writes the chosen graphics set of the profile into RichardBurnsRally.ini: each stored value that
// is not empty and differs from the file's goes in, in the order particle quality, render quality,
// width, height (the second set goes under the same game keys). A stored key that is missing takes
// the file's value. Returns the file's values as read before writing; nothing is read or written
// while ManageGameIni is 0.
GraphicsSet ApplyGraphicsSettings(const QString& gamePath, platform::SettingsStore& store,
                                  const GraphicsChoice& choice, const IniWriteServices& services);

// The field of view of the five cameras of a car, in the order backseat, bonnet, bonnet2,
// external, internal (the camera file's sections Cam_backseat ...).
struct CameraFov
{
    QString backseat;
    QString bonnet;
    QString bonnet2;
    QString external;
    QString internal;

    bool operator==(const CameraFov&) const = default;
};

// Writes the profile's chosen field of view of each camera of the car into its camera file, where
// it differs from the file's value. The chosen values are in section "<profile> FOV_NEW", key
// "<car name trimmed> (<pack>) Cam_backseat" and so on, the file's value standing in for a missing
// one. The camera file is always below the game's Cars folder. Returns the file's values as read
// before writing; a missing camera file reads as empty values, no car row writes nothing.
CameraFov ApplyCameraFov(const QString& gamePath, platform::SettingsStore& store, const QString& profileName,
                         const PackCarSlot* car, const QString& packName, const IniWriteServices& services);

// Waits, at most 10 seconds, until a freshly unpacked file exists with the same length at two
// looks in a row, pausing between the looks; a file first seen empty ends the wait at once.
// Returns whether the file exists at the end.
bool WaitFileStable(const QString& path, Waiter& waiter);

} // namespace pb
