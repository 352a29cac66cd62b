/*
 * Holds the fixed data the package is generated from: the car packs with their eight car slots,
 * the mods, the game's own car names, the BTB stage packs, the configuration version and the RX
 * test track names. Each table is a function-local static built on the first call and then
 * returned by reference, so every caller sees the same objects. CarDef::slotValue turns one car
 * into the colon-separated text that configP writes into each slot key.
 */
#include "PackageData.h"

#include <QStringList>

namespace standin {

// Joins eight fields with ':' in a fixed order. Alder_R4 gives Alder R4 WRC:Alder R4
// WRC:Alder:\Alder_R4\cameras.ini:alder_r4.bmp:alder_r4.ini:alder_r4.ini:alder_r4.ini; a car
// without effects sound, such as Osterby_Manta, leaves the seventh field empty, ending in
// osterby_manta.ini::osterby_manta.ini.
QString CarDef::slotValue() const
{
    if (isSeparator()) {
        return listText;
    }
    // File names use the lower-cased folder, while the camera path keeps the folder's case.
    const QString ini = folder.toLower() + QStringLiteral(".ini");
    return QStringList{listText,
                       name,
                       shortName,
                       QStringLiteral("\\") + folder + QStringLiteral("\\cameras.ini"),
                       folder.toLower() + QStringLiteral(".bmp"),
                       ini,
                       effectsSound ? ini : QString(),
                       ini}
        .join(QLatin1Char(':'));
}

namespace {

CarDef car(const char* list, const char* name, const char* shortName, const char* folder, bool effects = true)
{
    return CarDef{QString::fromLatin1(list), QString::fromLatin1(name), QString::fromLatin1(shortName),
                  QString::fromLatin1(folder), effects};
}

// The empty name is what makes isSeparator() true; the other fields stay empty and effects sound
// is off.
CarDef separator(const char* list)
{
    return CarDef{QString::fromLatin1(list), {}, {}, {}, false};
}

} // namespace

// Each entry gives name, required version, installed version and exactly eight cars; GroupB's
// fifth slot is a separator, so it has seven cars. WRC2008 needs 3 and has 3.1 installed, Historic
// needs 2 and has only 1.5.
const std::vector<PackDef>& packs()
{
    // Fictional makes. Names are of varied lengths on purpose: some fit their executable slots,
    // some are longer and get cut, some shorter and get padded.
    static const std::vector<PackDef> list = {
        {QStringLiteral("WRC2008"),
         QStringLiteral("3"),
         QStringLiteral("3.1"),
         {car("Alder R4 WRC", "Alder R4 WRC", "Alder", "Alder_R4"),
          car("Brenner S12", "Brenner S12", "Brenner", "Brenner_S12"),
          car("Corvan Evo 08", "Corvan Evo 08", "Co", "Corvan_Evo"),
          car("Dalgren 4x4 Turbo", "Dalgren 4x4 Turbo", "Dalgren", "Dalgren_4x4"),
          car("Estrada GT", "Estrada GT", "Estrada", "Estrada_GT"),
          car("Falk Turbo", "Falk Turbo", "Falk", "Falk_Turbo"),
          car("Garrow RS", "Garrow RS", "Garrow", "Garrow_RS"),
          car("Halden Sport WRC", "Halden Sport WRC", "Halden", "Halden_Sport")}},
        {QStringLiteral("GroupB"),
         QStringLiteral("2"),
         QStringLiteral("2.0"),
         {car("Ivra Quattro B", "Ivra Quattro B", "Ivra", "Ivra_B"),
          car("Jessel 037", "Jessel 037", "Jessel", "Jessel_037"),
          car("Korman S4", "Korman S4", "Ko", "Korman_S4"),
          car("Lidmark 205 T16 Evolution", "Lidmark 205 T16 Evolution", "Lidmark", "Lidmark_T16"),
          separator("----- Group B 2WD -----"), car("Montel 400", "Montel 400", "Montel", "Montel_400"),
          car("Norvik RS200", "Norvik RS200", "Norvik", "Norvik_RS200"),
          car("Osterby Manta", "Osterby Manta", "Osterby", "Osterby_Manta", false)}},
        {QStringLiteral("S1600"),
         QStringLiteral("4"),
         QStringLiteral("4"),
         {car("Pavia S1600", "Pavia S1600", "Pavia", "Pavia_S1600"),
          car("Quint Kit Car", "Quint Kit Car", "Quint", "Quint_Kit"),
          car("Rava Super 1600", "Rava Super 1600", "Ra", "Rava_1600"),
          car("Solberg Junior S1600", "Solberg Junior S1600", "Solberg", "Solberg_Junior"),
          car("Tamsin 16V", "Tamsin 16V", "Tamsin", "Tamsin_16V"),
          car("Ulmer Sport 1600", "Ulmer Sport 1600", "Ulmer", "Ulmer_Sport"),
          car("Varga S16", "Varga S16", "Varga", "Varga_S16"),
          car("Wendel Cup", "Wendel Cup", "Wendel", "Wendel_Cup")}},
        // Installed in an older version than the configuration asks for: not offered.
        {QStringLiteral("Historic"),
         QStringLiteral("2"),
         QStringLiteral("1.5"),
         {car("Xander 1800", "Xander 1800", "Xander", "Xander_1800"),
          car("Yelva Rallye", "Yelva Rallye", "Yelva", "Yelva_Rallye"),
          car("Zorn Coupe", "Zorn Coupe", "Zo", "Zorn_Coupe"),
          car("Arvid 131", "Arvid 131", "Arvid", "Arvid_131"),
          car("Bolte Escort", "Bolte Escort", "Bolte", "Bolte_Escort"),
          car("Cresto Stratos", "Cresto Stratos", "Cresto", "Cresto_Stratos"),
          car("Dunmore 911", "Dunmore 911", "Dunmore", "Dunmore_911"),
          car("Eskel Kadett", "Eskel Kadett", "Eskel", "Eskel_Kadett")}},
    };
    return list;
}

// Entries are text, letter and physics suffix. Every letter differs, since archives are named by
// them, but Monte-Carlo Mod shares _z with Normal Mod.
const std::vector<ModDef>& mods()
{
    static const std::vector<ModDef> list = {
        {QStringLiteral("Tarmac Mod"), QStringLiteral("X"), QStringLiteral("_x")},
        {QStringLiteral("Gravel Mod"), QStringLiteral("W"), QStringLiteral("_w")},
        {QStringLiteral("Snow Mod"), QStringLiteral("Y"), QStringLiteral("_y")},
        {QStringLiteral("Normal Mod"), QStringLiteral("Z"), QStringLiteral("_z")},
        {QStringLiteral("Mix Mod"), QStringLiteral("V"), QStringLiteral("_v")},
        {QStringLiteral("Monte-Carlo Mod"), QStringLiteral("U"), QStringLiteral("_z")},
    };
    return list;
}

const std::array<OwnCar, 8>& ownCars()
{
    // Each long name is exactly as long as its single-byte slot, as in the game's own file.
    static const std::array<OwnCar, 8> list = {{
        {"Citroen Xsara", "Citroen"},
        {"Hyundai Accent", "Hyundai"},
        {"MG ZR Super 1600", "MG"},
        {"Mitsubishi Lancer Evo VII", "Mitsubishi"},
        {"Peugeot 206", "Peugeot"},
        {"Subaru Impreza 2003", "Impreza 03"},
        {"Toyota Corolla", "Toyota"},
        {"Subaru Impreza 2000", "Impreza 00"},
    }};
    return list;
}

// Entries are stage pack number, required and installed version; every installed version is
// non-empty, so writeRegistry writes a Pack value for all five.
const std::vector<BtbPackDef>& btbPacks()
{
    static const std::vector<BtbPackDef> list = {
        {1, QStringLiteral("2"), QStringLiteral("2.0")}, {2, QStringLiteral("2"), QStringLiteral("2.1")},
        {3, QStringLiteral("1"), QStringLiteral("1.0")}, {4, QStringLiteral("1"), QStringLiteral("1.2")},
        {5, QStringLiteral("3"), QStringLiteral("3.0")},
    };
    return list;
}

// The same string goes into the version key of both Config_P.ini and Config_S.ini.
QString configVersion()
{
    return QStringLiteral("2010.06");
}

// writeTrackPacks turns each name into an archive, so TestLoop becomes RXTarvo\TestLoop.7z.
QStringList rxTestTracks()
{
    return {QStringLiteral("Forest Sprint"), QStringLiteral("TestLoop")};
}

} // namespace standin
