#pragma once

#include <array>
#include <vector>

#include <QString>

namespace standin {

// One car of a car pack. A slot with an empty name is a list separator: its slot value holds the
// list text alone.
struct CarDef
{
    QString listText;
    QString name;      // written into the executable's long name slots
    QString shortName; // written into the short name slots
    QString folder;    // below Cars: camera file, picture and sound files are named after it
    bool effectsSound = true;

    bool isSeparator() const { return name.isEmpty(); }
    // The eight ':'-separated fields of the pack configuration, or the list text alone.
    QString slotValue() const;
};

struct PackDef
{
    QString name;             // section of the pack configuration, archive name, registry value name
    QString requiredVersion;  // "version" of its section
    QString installedVersion; // registry value; empty: not installed
    std::array<CarDef, 8> cars;
};

// The mods of the choice panel with the letters and suffixes their archives are named by.
struct ModDef
{
    QString text;    // "Tarmac Mod"
    QString letter;  // "X"
    QString physics; // "_x"
};

const std::vector<PackDef>& packs();
const std::vector<ModDef>& mods();

// The game's own cars, in slot order, with the names its executable carries.
struct OwnCar
{
    const char* name;
    const char* shortName;
};
const std::array<OwnCar, 8>& ownCars();

// The BTB stage packs: required version in the configuration and installed version.
struct BtbPackDef
{
    int number;
    QString requiredVersion;
    QString installedVersion;
};
const std::vector<BtbPackDef>& btbPacks();

// Configuration version of the package.
QString configVersion();

// Test tracks put into RXTarvo (archive names without ".7z").
QStringList rxTestTracks();

} // namespace standin
