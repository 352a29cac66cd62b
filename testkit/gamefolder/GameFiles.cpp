// The game's own files and the package's loose files: INI, sound and camera files, car pictures,
// language files and the programs the client starts (placeholders: the client starts them
// through its launcher setting).
#include <QtEndian>

#include "FolderWriter.h"
#include "GameExe.h"
#include "Generator.h"
#include "LanguageFiles.h"
#include "PackageData.h"

namespace standin {

// Bytes for a file that only has to exist: the "MZ" start of a Windows executable, two more bytes,
// then one text line naming what the file stands in for, converted as Latin-1.
QByteArray placeholderBinary(const QString& what)
{
    return QByteArrayLiteral("MZ\x90\0") +
           QStringLiteral("Pitboard2010 stand-in: %1\r\n").arg(what).toLatin1();
}

// Declared in Generator.h for sharing, so every caller gets identical bytes for the track settings
// file.
QByteArray gameTrackSettings()
{
    return IniText()
        .section(QStringLiteral("TrackSettings"))
        .key(QStringLiteral("Mod"), QStringLiteral("none"))
        .key(QStringLiteral("Grip"), QStringLiteral("1.000"))
        .bytes();
}

// which fills the Set key; the calls in writeGameFiles use it to tell the three audio INI files
// apart.
QByteArray gameAudioIni(const QString& which)
{
    return IniText()
        .section(QStringLiteral("Audio"))
        .key(QStringLiteral("Set"), which)
        .key(QStringLiteral("Volume"), QStringLiteral("100"))
        .bytes();
}

QByteArray cameraFile(const QString& carFolder)
{
    IniText ini;
    ini.comment(QStringLiteral(" cameras of ") + carFolder);
    // sections and fov are parallel arrays of five: entry i of one belongs to entry i of the
    // other, and every section also gets the same Near value.
    const char* sections[] = {"Cam_backseat", "Cam_bonnet", "Cam_bonnet2", "Cam_external", "Cam_internal"};
    const char* fov[] = {"1.200000", "1.150000", "1.100000", "1.300000", "1.250000"};
    for (int i = 0; i < 5; ++i) {
        ini.section(QString::fromLatin1(sections[i])).key(QStringLiteral("FOV"), QString::fromLatin1(fov[i]));
        ini.key(QStringLiteral("Near"), QStringLiteral("0.100000"));
    }
    return ini.bytes();
}

namespace {

// A 24-bit Windows bitmap: a coloured body with a darker stripe, different for every car.
QByteArray carPicture(std::mt19937& random)
{
    constexpr int width = 64;
    constexpr int height = 40;
    constexpr int rowBytes = width * 3; // a multiple of 4 already
    const int pixelBytes = rowBytes * height;
    // 54 header bytes: the 14-byte file header plus the 40-byte info header whose size put32(14,
    // 40) records.
    QByteArray bmp(54 + pixelBytes, '\0');
    auto put32 = [&bmp](int at, quint32 v) { qToLittleEndian<quint32>(v, bmp.data() + at); };
    auto put16 = [&bmp](int at, quint16 v) { qToLittleEndian<quint16>(v, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<quint32>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A positive height makes the rows bottom-up, so row y = 0 is the bottom line and the stripe
    // rows 16..23 are counted from the bottom.
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<quint32>(pixelBytes));
    // One draw from the shared generator per picture. Pictures are made in the order of packs()
    // and their cars, so the seed and that order fix every colour, and any extra earlier use of
    // ctx.random shifts them all.
    const quint32 colour = random();
    // Only the low three bytes of the draw are used; the top byte is dropped.
    const auto r = static_cast<char>(colour & 0xFF);
    const auto g = static_cast<char>((colour >> 8) & 0xFF);
    const auto b = static_cast<char>((colour >> 16) & 0xFF);
    for (int y = 0; y < height; ++y) {
        const bool stripe = y >= 16 && y < 24;
        for (int x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red at 54 + y·192 + x·3; for example, x = 1, y = 2 is
            // byte 441.
            char* p = bmp.data() + 54 + y * rowBytes + x * 3;
            p[0] = stripe ? static_cast<char>(b / 2) : b;
            p[1] = stripe ? static_cast<char>(g / 2) : g;
            p[2] = stripe ? static_cast<char>(r / 2) : r;
        }
    }
    return bmp;
}

QByteArray carSoundIni(const QString& kind, const QString& carFolder)
{
    return IniText()
        .section(kind)
        .key(QStringLiteral("Car"), carFolder)
        .key(QStringLiteral("Volume"), QStringLiteral("90"))
        .bytes();
}

} // namespace

pb::Status writeGameFiles(Context& ctx)
{
    // FileSet is a std::map, so files are written in sorted path order, and assigning a path twice
    // keeps only the last bytes. writeFile's refusal of existing files therefore only matters
    // between separate writes.
    FileSet files;
    files[QStringLiteral("RichardBurnsRally.ini")] =
        IniText()
            .section(QStringLiteral("Settings"))
            .key(QStringLiteral("XRes"), QStringLiteral("1024"))
            .key(QStringLiteral("YRes"), QStringLiteral("768"))
            .key(QStringLiteral("ParticleQuality"), QStringLiteral("medium"))
            .key(QStringLiteral("RenderQuality"), QStringLiteral("high"))
            .key(QStringLiteral("Fullscreen"), QStringLiteral(" true"))
            .key(QStringLiteral("RefreshRate"), QStringLiteral("60"))
            .section(QStringLiteral("Sound"))
            .key(QStringLiteral("Volume"), QStringLiteral("100"))
            .bytes();
    files[QStringLiteral("RichardBurnsRally_SSE.exe")] = gameExecutable();
    files[QStringLiteral("Misc.rbz")] = placeholderBinary(QStringLiteral("game Misc.rbz"));
    files[QStringLiteral("Scripts.rbz")] = placeholderBinary(QStringLiteral("game Scripts.rbz"));
    files[QStringLiteral("physics.rbz")] = placeholderBinary(QStringLiteral("game physics.rbz"));
    // Every tool is a placeholder whose text names the tool itself.
    for (const char* tool : {"7za.exe", "RBRdll.exe", "Tarvo3DRatio.exe", "CamHack.exe", "RBRWRONG+TYRE.exe",
                             "PaceNotesManager.exe", "SETUP_MANAGER2.exe", "SKINS_MANAGER2.exe",
                             "SendTimes.exe", "SendReplays.exe"}) {
        files[QString::fromLatin1(tool)] = placeholderBinary(QString::fromLatin1(tool));
    }
    files[QStringLiteral("Audio.ini")] = gameAudioIni(QStringLiteral("game"));
    files[QStringLiteral("Audio\\Cars\\Effects.ini")] = gameAudioIni(QStringLiteral("game effects"));
    files[QStringLiteral("Audio\\Cars\\Cars.ini")] = gameAudioIni(QStringLiteral("game engines"));
    files[QStringLiteral("Maps\\TrackSettings.ini")] = gameTrackSettings();
    files[QStringLiteral("Plugins\\GaugerPlugin.dll")] = placeholderBinary(QStringLiteral("gauge plug-in"));
    files[QStringLiteral("Misc\\carinfo.ini")] =
        IniText().section(QStringLiteral("CarInfo")).key(QStringLiteral("Show"), QStringLiteral("1")).bytes();
    files[QStringLiteral("Misc\\lm_driver.ini")] = IniText()
                                                       .section(QStringLiteral("Driver"))
                                                       .key(QStringLiteral("Name"), QStringLiteral("Driver"))
                                                       .bytes();
    files[QStringLiteral("SavedGames\\Profile1.lsp")] = QByteArrayLiteral("LSP stand-in saved game\r\n");

    // A shared basic.ini for each of the three sound kinds, beside the per-car files below.
    for (const char* kind : {"Audio", "Effects", "Engines"}) {
        files[QStringLiteral("Eyoda7698\\Sounds\\%1\\basic.ini").arg(QString::fromLatin1(kind))] =
            carSoundIni(QString::fromLatin1(kind), QStringLiteral("basic"));
    }
    for (const PackDef& pack : packs()) {
        for (const CarDef& car : pack.cars) {
            // Separator entries of a pack get no files at all.
            if (car.isSeparator()) {
                continue;
            }
            files[QStringLiteral("Cars\\%1\\cameras.ini").arg(car.folder)] = cameraFile(car.folder);
            // Picture and sound file names use the lower-cased folder, while the camera path and
            // the Car key keep the folder as given.
            files[QStringLiteral("Eyoda7698\\CarImages\\%1.bmp").arg(car.folder.toLower())] =
                carPicture(ctx.random);
            for (const char* kind : {"Audio", "Effects", "Engines"}) {
                // The Effects file exists only for cars with effectsSound set; Audio and Engines
                // are written for every car.
                if (!car.effectsSound && QLatin1String(kind) == QLatin1String("Effects")) {
                    continue;
                }
                files[QStringLiteral("Eyoda7698\\Sounds\\%1\\%2.ini")
                          .arg(QString::fromLatin1(kind), car.folder.toLower())] =
                    carSoundIni(QString::fromLatin1(kind), car.folder);
            }
        }
    }
    files[QStringLiteral("Eyoda7698\\lang\\EN.lang")] = englishLanguageFile();
    files[QStringLiteral("Eyoda7698\\lang\\FR.lang")] = frenchLanguageFile();

    // All files are written before any folder is made; the first failing write ends the step.
    if (const pb::Status s = ctx.writeFiles(ctx.gameDir, files); !s) {
        return s;
    }
    // Made after the files, so each of these folders exists even when no file was written into it.
    for (const char* folder : {"Replays", "MyTimes", "My7zfiles", "SavedGames", "RXTarvo", "DEVAZ"}) {
        if (const pb::Status s = makeFolder(ctx.gameDir, QString::fromLatin1(folder)); !s) {
            return s;
        }
    }
    return pb::Status::success();
}

} // namespace standin
