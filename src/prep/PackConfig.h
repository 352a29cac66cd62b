#pragma once

#include <array>
#include <functional>

#include <QString>

#include "core/PackVersions.h"
#include "core/Result.h"
#include "prep/ChoiceList.h"

namespace pb {

class Prompter;
class Waiter;

// One car of a car pack as the package's pack configuration describes it. The three sound
// fields, the camera and the picture name files below fixed folders of the game; a value that
// could leave the game folder ("..", an absolute path, a drive) is kept empty.
struct PackCarSlot
{
    QString CarName;      // first name written into the game executable
    QString CarNameShort; // second name written into the game executable
    QString CameraFile;   // below the game's Cars folder, as given ("\\Folder\\cameras.ini")
    QString ImageFile;    // below Eyoda7698\CarImages
    QString AudioIni;     // below Eyoda7698\Sounds\Audio, copied to Audio.ini
    QString EffectsIni;   // below Eyoda7698\Sounds\Effects, copied to Audio\Cars\Effects.ini
    QString EnginesIni;   // below Eyoda7698\Sounds\Engines, copied to Audio\Cars\Cars.ini

    bool operator==(const PackCarSlot&) const = default;
};

// The eight car slots of the chosen pack; the row in use is the car list's position.
struct CarTable
{
    static constexpr int kSlots = 8;
    static constexpr int kFields = 7;

    std::array<PackCarSlot, kSlots> rows;

    // A slot outside 0..7 has no row.
    const PackCarSlot* row(int slot) const;
    // Column 0..6 of a row in the order of PackCarSlot's fields; empty outside the table.
    QString field(int slot, int column) const;
};

// Answers whether a pack is installed in the version the configuration names (the installed
// version is read elsewhere); given the configuration's path and the pack's name.
using PackVersionCheck = std::function<bool(const QString& configPath, const QString& packName)>;
// Ends the program over a broken installation, with a detail line naming the cause.
using InstallationFailure = std::function<void(const QString& detail)>;

// The value of a path field, or empty when it is not a plain relative path inside its folder.
QString containedRelativePath(const QString& field);

// The camera field names its file right after the game's Cars folder ("\\Folder\\cameras.ini"): one
// leading separator is part of it. Empty when the rest is not a plain relative path.
QString containedCameraPath(const QString& field);

// The camera file of a car: <game>\Cars\<field>, always below Cars whether or not the field starts
// with a separator; empty for an empty field or one that would leave Cars.
QString cameraFilePath(const QString& gamePath, const QString& cameraField);

// Appends the packs of the configuration that are installed in their current version, letting
// pending events run before each one. A missing or non-numeric pack count is a broken
// installation: the failure handler runs with "View Pack configuration file invalid !" and the
// result says so.
Status LoadPackList(ChoiceList& cmbPack, const QString& gamePath,
                    const PackVersionCheck& isPackVersionCurrent, Waiter& waiter,
                    const InstallationFailure& failInstallation);

// Refills the car list with the pack's eight slots and writes the car table. A slot value of
// exactly eight ":"-separated fields fills its row; any other number of fields lists the first
// field and leaves the row "-", "-" and empty files. An empty or missing slot is a broken
// installation: its description is shown, then the failure handler runs with "Load Pack
// configuration file invalid !".
Status LoadPackCars(ChoiceList& cmbCar, CarTable& table, const QString& gamePath, const QString& packName,
                    Prompter* prompter, const InstallationFailure& failInstallation);

} // namespace pb
