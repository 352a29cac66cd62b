// The package's archives: the container xyz.7z with every per-choice archive, the pack, mod-pack
// and system archives beside it, and QXM.7z with the MD5 list of all of them.
#include <set>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "FolderWriter.h"
#include "GameExe.h"
#include "Generator.h"
#include "PackageData.h"

namespace standin {
namespace {

// Builds Config_P.ini: the pack count, a Packs section naming each pack under a 1-based key, one
// section per pack with its required version and the slot value of each of its eight cars, and
// last the required version of each BTB stage pack. With the four packs of packs() this gives
// nbre=4, keys pack1 to pack4 (WRC2008, GroupB, S1600, Historic), slot0 to slot7 in each pack's
// section, and Stage1 to Stage5.
QByteArray configP()
{
    IniText ini;
    ini.section(QStringLiteral("Version")).key(QStringLiteral("version"), configVersion());
    ini.section(QStringLiteral("Nbre_Packs")).key(QStringLiteral("nbre"), QString::number(packs().size()));
    ini.section(QStringLiteral("Packs"));
    int i = 0;
    for (const PackDef& pack : packs()) {
        ini.key(QStringLiteral("pack%1").arg(++i), pack.name);
    }
    for (const PackDef& pack : packs()) {
        ini.section(pack.name).key(QStringLiteral("version"), pack.requiredVersion);
        // The bound matches the fixed size of PackDef::cars, so every pack writes all eight slots,
        // separators included.
        for (int slot = 0; slot < 8; ++slot) {
            ini.key(QStringLiteral("slot%1").arg(slot),
                    pack.cars[static_cast<std::size_t>(slot)].slotValue());
        }
    }
    // Only required versions go here; the installed versions of packs and BTB packs are what
    // writeRegistry puts into system.reg.
    ini.section(QStringLiteral("BTB"));
    for (const BtbPackDef& btb : btbPacks()) {
        ini.key(QStringLiteral("Stage%1").arg(btb.number), btb.requiredVersion);
    }
    return ini.bytes();
}

// Builds Config_S.ini with the same version as Config_P.ini and a server list whose count is 0.
QByteArray configS()
{
    return IniText()
        .section(QStringLiteral("Version"))
        .key(QStringLiteral("version"), configVersion())
        .section(QStringLiteral("Servers"))
        .key(QStringLiteral("count"), QStringLiteral("0"))
        .bytes();
}

// Builds a marker ini whose Mod section holds the given current value. The option key is written
// only when an option is given, as for pack.ini (0, 1 or 2), and not for QXF.ini.
QByteArray markerIni(const QString& current, const QString& option = QString())
{
    IniText ini;
    ini.section(QStringLiteral("Mod")).key(QStringLiteral("current"), current);
    if (!option.isEmpty()) {
        ini.key(QStringLiteral("option"), option);
    }
    return ini.bytes();
}

QByteArray weatherIni(const QString& name)
{
    return IniText().section(QStringLiteral("Weather")).key(QStringLiteral("Name"), name).bytes();
}

// Returns the file's MD5 as 32 lowercase hex characters, or an empty array when the file cannot be
// opened or read; writePackageArchives treats the empty result as a failure.
QByteArray md5Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file)) {
        return {};
    }
    return hash.result().toHex();
}

// Incompressible bytes from the seeded generator, written in blocks.
pb::Status writePadding(Context& ctx, const QString& path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return pb::Status::failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    // One 1 MiB block (1048576 bytes) is reused and refilled with 262144 new 32-bit words for
    // every megabyte, so a padMb of 3 writes 3145728 bytes.
    QByteArray block(1 << 20, '\0');
    for (qint64 mb = 0; mb < megabytes; ++mb) {
        auto* words = reinterpret_cast<quint32*>(block.data());
        for (int i = 0; i < block.size() / 4; ++i) {
            words[i] = ctx.random();
        }
        if (file.write(block) != block.size()) {
            return pb::Status::failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        }
    }
    // The file is closed before its permissions are set: owner read and write, group and others
    // read only.
    file.close();
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther)) {
        return pb::Status::failure(QStringLiteral("cannot set the attributes of %1").arg(path));
    }
    return pb::Status::success();
}

} // namespace

// Writes the inner archives into the staging folder's container subfolder, packs that folder into
// Eyoda7698\xyz.7z, writes the car pack, mod pack and System archives beside it, and last packs
// QXM.7z with the digest list. The order matters: the container can only be packed once every
// inner archive and the padding exist, and the digests only once every listed file is written. A
// failing step returns its status at once and leaves earlier files in place.
pb::Status writePackageArchives(Context& ctx)
{
    // The inner password protects every archive but the container; the container password is used
    // for xyz.7z alone.
    const QString& p1 = ctx.options.innerPassword;
    const QString& p2 = ctx.options.containerPassword;
    const QString package = QDir(ctx.gameDir).filePath(QStringLiteral("Eyoda7698"));
    const QString container = QDir(ctx.stagingDir).filePath(QStringLiteral("container"));
    auto inner = [&](const QString& name) { return QDir(container).filePath(name); };
    // Archive name -> path whose digest goes into the list (inner archives are listed with the
    // bytes they have when unpacked from the container).
    std::map<QString, QString> digests;
    // 7za.exe must already be in the game folder when this runs, or its digest cannot be read and
    // the function fails at the end.
    digests[QStringLiteral("7za.exe")] = QDir(ctx.gameDir).filePath(QStringLiteral("7za.exe"));

    // Records the staging path for the digest list, then packs the files there with the inner
    // password.
    auto packInner = [&](const QString& name, const FileSet& files) -> pb::Status {
        digests[name] = inner(name);
        return ctx.packFiles(inner(name), files, p1);
    };

    // Pack configuration.
    if (const auto s =
            packInner(QStringLiteral("Config.7z"), {{QStringLiteral("Packs\\Config_P.ini"), configP()},
                                                    {QStringLiteral("Packs\\Config_S.ini"), configS()}});
        !s) {
        return s;
    }
    // Mod and physics archives: <letter>.7z (also the mod's TrackSettings.ini), <letter>B.7z for
    // bad conditions, <letter>D.7z for fog and damp. Each leaves the marker pack.ini behind.
    for (const ModDef& mod : mods()) {
        const QString trackSettings =
            QString::fromLatin1(IniText()
                                    .section(QStringLiteral("TrackSettings"))
                                    .key(QStringLiteral("Mod"), mod.text)
                                    .key(QStringLiteral("Grip"), QStringLiteral("1.050"))
                                    .bytes());
        FileSet normal{{QStringLiteral("Maps\\TrackSettings.ini"), trackSettings.toLatin1()},
                       {QStringLiteral("Eyoda7698\\pack.ini"), markerIni(mod.letter, QStringLiteral("0"))}};
        if (const auto s = packInner(mod.letter + QStringLiteral(".7z"), normal); !s) {
            return s;
        }
        // For mod X this yields XB.7z with option 1 and XD.7z with option 2; with X.7z, each of
        // the six mods gives three archives, eighteen in all.
        for (const auto& [suffix, variant] : {std::pair{"B", "1"}, std::pair{"D", "2"}}) {
            FileSet physics{
                {QStringLiteral("Eyoda7698\\pack.ini"), markerIni(mod.letter, QString::fromLatin1(variant))}};
            if (const auto s =
                    packInner(mod.letter + QString::fromLatin1(suffix) + QStringLiteral(".7z"), physics);
                !s) {
                return s;
            }
        }
    }
    // Weather and light.
    struct Weather
    {
        const char* archive;
        const char* marker;
        const char* file;
    };
    // Each weather archive writes QXF.ini with its own marker, 1 to 5, and a Weather ini named
    // after its file: QXF2.7z holds marker 2 and Weather\fog2.ini.
    for (const Weather& w :
         {Weather{"QXF1.7z", "1", "fog1"}, Weather{"QXF2.7z", "2", "fog2"}, Weather{"QXF3.7z", "3", "fog3"},
          Weather{"QXCW.7z", "4", "damp"}, Weather{"QXCD.7z", "5", "cloudy"}}) {
        const QString file = QString::fromLatin1(w.file);
        FileSet files{{QStringLiteral("Eyoda7698\\QXF.ini"), markerIni(QString::fromLatin1(w.marker))},
                      {QStringLiteral("Weather\\%1.ini").arg(file), weatherIni(file)}};
        if (const auto s = packInner(QString::fromLatin1(w.archive), files); !s) {
            return s;
        }
    }
    if (const auto s = packInner(
            QStringLiteral("QXL.7z"),
            {{QStringLiteral("Plugins\\light.dll"), placeholderBinary(QStringLiteral("night light"))},
             {QStringLiteral("Weather\\night.ini"), weatherIni(QStringLiteral("night"))}});
        !s) {
        return s;
    }
    if (const auto s = packInner(
            QStringLiteral("QXD.7z"),
            {{QStringLiteral("Plugins\\light.dll"), placeholderBinary(QStringLiteral("dusk light"))},
             {QStringLiteral("Weather\\dusk.ini"), weatherIni(QStringLiteral("dusk"))}});
        !s) {
        return s;
    }
    // Game files and one physics set per pack and physics suffix.
    {
        FileSet qxps{
            {QStringLiteral("RichardBurnsRally_SSE.exe"), gameExecutable()},
            {QStringLiteral("Misc.rbz"), placeholderBinary(QStringLiteral("package Misc.rbz"))},
            {QStringLiteral("Scripts.rbz"), placeholderBinary(QStringLiteral("package Scripts.rbz"))}};
        // The set drops duplicate suffixes: Normal Mod and Monte-Carlo Mod both use _z, so six
        // mods give five suffixes.
        std::set<QString> suffixes;
        for (const ModDef& mod : mods()) {
            suffixes.insert(mod.physics);
        }
        // The game's own cars have their sets under the pack list's English first entry.
        QStringList physicsOwners{QStringLiteral("Choose Pack")};
        for (const PackDef& pack : packs()) {
            physicsOwners << pack.name;
        }
        // Five owners times five suffixes gives 25 entries such as WRC2008_x\physics.rbz and
        // Choose Pack_z\physics.rbz.
        for (const QString& owner : physicsOwners) {
            for (const QString& suffix : suffixes) {
                qxps[owner + suffix + QStringLiteral("\\physics.rbz")] =
                    placeholderBinary(QStringLiteral("physics of ") + owner + suffix);
            }
        }
        if (const auto s = packInner(QStringLiteral("QXPS.7z"), qxps); !s) {
            return s;
        }
    }
    // Padding.bin is written into the container folder, so it ends up inside xyz.7z, but it never
    // enters the digest list.
    if (ctx.options.padMb > 0) {
        if (const auto s = writePadding(ctx, inner(QStringLiteral("Padding.bin")), ctx.options.padMb); !s) {
            return s;
        }
    }
    // The container: the inner archives are compressed already, so it only stores them.
    {
        Archiver::Options options;
        options.password = p2;
        options.storeOnly = true;
        const QString xyz = QDir(package).filePath(QStringLiteral("xyz.7z"));
        if (!QDir().mkpath(package)) {
            return pb::Status::failure(QStringLiteral("cannot create %1").arg(package));
        }
        // The container folder is packed only after every inner archive and Padding.bin were
        // written there.
        if (const auto s = ctx.archiver.pack(xyz, container, options); !s) {
            return s;
        }
        digests[QStringLiteral("xyz.7z")] = xyz;
    }
    // Beside the container: car packs, mod packs (not listed: the client does not check them),
    // and the game's own files.
    for (const PackDef& pack : packs()) {
        FileSet files;
        // Separators have no folder and are skipped, so GroupB's archive gets two files for each
        // of its seven cars.
        for (const CarDef& car : pack.cars) {
            if (car.isSeparator()) {
                continue;
            }
            files[QStringLiteral("Cars\\%1\\cameras.ini").arg(car.folder)] = cameraFile(car.folder);
            files[QStringLiteral("Cars\\%1\\car.ini").arg(car.folder)] =
                IniText().section(QStringLiteral("Car")).key(QStringLiteral("Name"), car.name).bytes();
        }
        const QString name = pack.name + QStringLiteral(".7z");
        digests[name] = QDir(package).filePath(name);
        if (const auto s = ctx.packFiles(digests[name], files, p1); !s) {
            return s;
        }
    }
    for (const ModDef& mod : mods()) {
        // Each mod pack holds one ini naming the mod: PX.7z carries Eyoda7698\Mods\PX.ini for
        // Tarmac Mod.
        FileSet files{
            {QStringLiteral("Eyoda7698\\Mods\\P%1.ini").arg(mod.letter),
             IniText().section(QStringLiteral("Mod")).key(QStringLiteral("Name"), mod.text).bytes()}};
        if (const auto s =
                ctx.packFiles(QDir(package).filePath(QStringLiteral("P%1.7z").arg(mod.letter)), files, p1);
            !s) {
            return s;
        }
    }
    {
        FileSet files{
            {QStringLiteral("RichardBurnsRally_SSE.exe"), gameExecutable()},
            {QStringLiteral("Maps\\TrackSettings.ini"), gameTrackSettings()},
            {QStringLiteral("Audio.ini"), gameAudioIni(QStringLiteral("game"))},
            {QStringLiteral("Audio\\Cars\\Effects.ini"), gameAudioIni(QStringLiteral("game effects"))},
            {QStringLiteral("Audio\\Cars\\Cars.ini"), gameAudioIni(QStringLiteral("game engines"))}};
        digests[QStringLiteral("System.7z")] = QDir(package).filePath(QStringLiteral("System.7z"));
        if (const auto s = ctx.packFiles(digests[QStringLiteral("System.7z")], files, p1); !s) {
            return s;
        }
    }
    // The MD5 list, packed alone into QXM.7z.
    IniText list;
    list.section(QStringLiteral("MD5"));
    // The map iterates in name order, so QXM.ini lists archives sorted by name. With the data in
    // PackageData.cpp there are 34 entries: 7za.exe, 27 inner archives, xyz.7z, four car packs and
    // System.7z. One unreadable file aborts before QXM.7z is written.
    for (const auto& [name, path] : digests) {
        const QByteArray digest = md5Of(path);
        if (digest.isEmpty()) {
            return pb::Status::failure(QStringLiteral("cannot read %1 for its digest").arg(path));
        }
        list.key(name, QString::fromLatin1(digest));
    }
    // QXM.7z is written last and is not in its own list.
    return ctx.packFiles(QDir(package).filePath(QStringLiteral("QXM.7z")),
                         {{QStringLiteral("QXM.ini"), list.bytes()}}, p1);
}

} // namespace standin
