/*
 * Reads the package's pack configuration INI. LoadPackList fills a choice list with the packs
 * whose version check passes. LoadPackCars fills the car choice list and the eight-row CarTable
 * for one pack. Each slot value is split on ':' and its path fields pass through
 * containedRelativePath or containedCameraPath, which blank any value that could escape its
 * folder. cameraFilePath later turns a stored camera field into a full path below Cars. Both
 * loaders report a broken configuration through the optional failure handler and a failing Status.
 */
#include "prep/PackConfig.h"

#include <cstddef>

#include <QStringList>

#include "core/GamePath.h"
#include "core/Ini.h"
#include "core/Prompter.h"
#include "core/Waiter.h"

namespace pb {
namespace {

const QString kViewFailure = QStringLiteral("View Pack configuration file invalid !");
const QString kLoadFailure = QStringLiteral("Load Pack configuration file invalid !");

} // namespace

const PackCarSlot* CarTable::row(int slot) const
{
    // A negative or too-large slot yields nullptr instead of indexing past the end of the
    // std::array.
    if (slot < 0 || slot >= kSlots) {
        return nullptr;
    }
    return &rows[static_cast<std::size_t>(slot)];
}

QString CarTable::field(int slot, int column) const
{
    const PackCarSlot* r = row(slot);
    if (r == nullptr) {
        return {};
    }
    // The column numbers follow the declaration order of PackCarSlot's fields, which is why
    // kFields is 7 and the cases run from 0 to 6.
    switch (column) {
    case 0:
        return r->CarName;
    case 1:
        return r->CarNameShort;
    case 2:
        return r->CameraFile;
    case 3:
        return r->ImageFile;
    case 4:
        return r->AudioIni;
    case 5:
        return r->EffectsIni;
    case 6:
        return r->EnginesIni;
    default:
        return {};
    }
}

QString containedRelativePath(const QString& field)
{
    if (field.isEmpty()) {
        return {};
    }
    // The configuration comes with the package, but the files it names are copied over the
    // game's own and loaded as pictures: it must not reach outside the folders it is meant for.
    if (field.startsWith(QLatin1Char('\\')) || field.startsWith(QLatin1Char('/')) ||
        field.contains(QLatin1Char(':'))) {
        return {};
    }
    // Backslashes become slashes so both separators split alike: "Cars\..\x.ini" gives the parts
    // Cars, .. and x.ini, and is rejected.
    const QStringList parts =
        QString(field).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // Trimming also catches a padded " .. " step, while parts such as "..." or "a..b" are not
        // parent steps and pass.
        if (part.trimmed() == QLatin1String("..")) {
            return {};
        }
    }
    // The original spelling, separators included, is returned; only the check used the normalised
    // copy.
    return field;
}

QString containedCameraPath(const QString& field)
{
    // Only one leading separator is dropped before the check: "\Folder\cameras.ini" is tested as
    // "Folder\cameras.ini", while "\\x" still fails because its rest starts with a separator.
    const bool leading = field.startsWith(QLatin1Char('\\')) || field.startsWith(QLatin1Char('/'));
    const QString rest = containedRelativePath(leading ? field.mid(1) : field);
    return rest.isEmpty() ? QString() : field;
}

QString cameraFilePath(const QString& gamePath, const QString& cameraField)
{
    QString relative = containedCameraPath(cameraField);
    if (relative.isEmpty()) {
        return {};
    }
    // The separator is stripped here so the join reads Cars\Folder\cameras.ini rather than
    // doubling the backslash.
    if (relative.startsWith(QLatin1Char('\\')) || relative.startsWith(QLatin1Char('/'))) {
        relative.remove(0, 1);
    }
    return gameFile(gamePath, QStringLiteral("Cars\\") + relative);
}

Status LoadPackList(ChoiceList& cmbPack, const QString& gamePath,
                    const PackVersionCheck& isPackVersionCurrent, Waiter& waiter,
                    const InstallationFailure& failInstallation)
{
    const QString config = packConfigPath(gamePath);
    bool numeric = false;
    // The value is trimmed before toInt, so "  3 " counts as 3. An empty value makes numeric false
    // and is treated as a broken file, while a count of 0 or less simply adds no pack.
    const int count =
        ReadIniString(config, QStringLiteral("Nbre_Packs"), QStringLiteral("nbre")).trimmed().toInt(&numeric);
    if (!numeric) {
        if (failInstallation) {
            failInstallation(kViewFailure);
        }
        return Status::failure(kViewFailure);
    }
    for (int i = 1; i <= count; ++i) {
        const QString name =
            ReadIniString(config, QStringLiteral("Packs"), QStringLiteral("pack") + QString::number(i));
        // An empty std::function adds no pack at all.
        if (isPackVersionCurrent && isPackVersionCurrent(config, name)) {
            waiter.processEvents();
            cmbPack.addItem(name);
        }
    }
    return Status::success();
}

Status LoadPackCars(ChoiceList& cmbCar, CarTable& table, const QString& gamePath, const QString& packName,
                    Prompter* prompter, const InstallationFailure& failInstallation)
{
    const QString config = packConfigPath(gamePath);
    cmbCar.clear();
    for (int slot = 0; slot < CarTable::kSlots; ++slot) {
        const QString key = QStringLiteral("slot") + QString::number(slot);
        const QString value = ReadIniString(config, packName, key);
        // The loop stops at the first empty slot, leaving the names of earlier slots in the car
        // list and their rows already written.
        if (value.isEmpty()) {
            const QString description =
                QStringLiteral("The pack \"%1\" has no car in %2 of Config_P.ini.").arg(packName, key);
            if (prompter != nullptr) {
                prompter->tell(description);
            }
            if (failInstallation) {
                failInstallation(kLoadFailure);
            }
            return Status::failure(description);
        }
        // The value is non-empty here, so split returns at least one part and at(0) is valid. A
        // value without ':' lists its whole text as the car name and gets the placeholder row.
        const QStringList fields = value.split(QLatin1Char(':'));
        cmbCar.addItem(fields.at(0));
        PackCarSlot& row = table.rows[static_cast<std::size_t>(slot)];
        // fields[1] and fields[2] become CarName and CarNameShort, fields[3] the camera, and
        // fields[4] to fields[7] the image, audio, effects and engines files.
        if (fields.size() == 8) {
            row = PackCarSlot{fields[1],
                              fields[2],
                              containedCameraPath(fields[3]),
                              containedRelativePath(fields[4]),
                              containedRelativePath(fields[5]),
                              containedRelativePath(fields[6]),
                              containedRelativePath(fields[7])};
        } else {
            // Listed, but nothing to write into the game and no files.
            row = PackCarSlot{QStringLiteral("-"), QStringLiteral("-"), {}, {}, {}, {}, {}};
        }
    }
    return Status::success();
}

} // namespace pb
