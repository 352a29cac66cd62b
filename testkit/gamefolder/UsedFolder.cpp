// What a player's game folder gathers with use, beside what the installation wrote: the other
// mods' track folders under their prefixes, loose physics and scripts folders, junk in Misc,
// foreign plug-ins, saved games of the game and of a pack, crash dumps. The preparation and the
// shut-down clean, move or keep each of them; docs/standin-gamefolder.md lists them with what
// becomes of each.
#include "FolderWriter.h"
#include "Generator.h"

namespace standin {
namespace {

QByteArray stray(const QString& what)
{
    return QStringLiteral("stand-in %1\r\n").arg(what).toLatin1();
}

} // namespace

pb::Status writeUsedFolder(Context& ctx)
{
    FileSet files;
    // The track folders of the mods not installed, one per map folder with no folder of the same
    // name there (a restore renames them), and one beside the game's own track-10 (a restore finds
    // the name taken and leaves it).
    for (const char* letter : {"T", "G", "S", "M", "C"}) {
        const QString prefix = QString::fromLatin1(letter) + QLatin1Char('_');
        for (const char* folder : {"Maps\\%1track-80", "Maps\\NS\\%1track-81", "Maps\\SuperS\\S1\\%1track-82",
                                   "Maps\\%1track-10"}) {
            const QString path = QString::fromLatin1(folder).arg(prefix);
            files[path + QStringLiteral("\\track.ini")] =
                trackIni(path.mid(5), QStringLiteral("track of the %1 mod").arg(QString::fromLatin1(letter)));
        }
    }
    // Loose folders that the game would load in place of the packed physics and scripts.
    files[QStringLiteral("Physics\\physics.ini")] = stray(QStringLiteral("loose physics"));
    files[QStringLiteral("Physics\\Cars\\car.lsp")] = stray(QStringLiteral("loose car physics"));
    files[QStringLiteral("Scripts\\scripts.ini")] = stray(QStringLiteral("loose scripts"));
    // Misc: junk beside the files that stay (names beginning with "mini" or "digi"), and an ai
    // folder with a folder of its own that only the removal of the whole tree takes.
    files[QStringLiteral("Misc\\other.ini")] = stray(QStringLiteral("junk"));
    files[QStringLiteral("Misc\\oldtexture.dds")] = stray(QStringLiteral("junk"));
    files[QStringLiteral("Misc\\minimap.dds")] = stray(QStringLiteral("mini map"));
    files[QStringLiteral("Misc\\Digital.ini")] = stray(QStringLiteral("digital gauges"));
    files[QStringLiteral("Misc\\ai\\driver1.ai")] = stray(QStringLiteral("ai"));
    files[QStringLiteral("Misc\\ai\\old\\driver2.ai")] = stray(QStringLiteral("ai"));
    // Plug-ins: foreign ones (one with its ending in capitals), a file that is no plug-in, the
    // light plug-in spelt with a capital (only "light.dll" itself is allowed), and allowed ones.
    files[QStringLiteral("Plugins\\Cheat.dll")] = placeholderBinary(QStringLiteral("foreign plug-in"));
    files[QStringLiteral("Plugins\\OLDHUD.DLL")] = placeholderBinary(QStringLiteral("foreign plug-in"));
    files[QStringLiteral("Plugins\\readme.txt")] = stray(QStringLiteral("plug-in notes"));
    files[QStringLiteral("Plugins\\Light.dll")] =
        placeholderBinary(QStringLiteral("light plug-in, capitalised"));
    files[QStringLiteral("Plugins\\EQ_Mix.dll")] = placeholderBinary(QStringLiteral("allowed plug-in"));
    files[QStringLiteral("Plugins\\rbrtm.dll")] = placeholderBinary(QStringLiteral("allowed plug-in"));
    // Saved games as a shut-down leaves them: the game's own back in SavedGames and kept in
    // rbr_normal, the pack's in the folder of its pack and mod word.
    files[QStringLiteral("SavedGames\\rbr_normal\\Profile1.lsp")] =
        QByteArrayLiteral("LSP stand-in saved game\r\n");
    files[QStringLiteral("SavedGames\\WRC2008_Gravel\\Profile1.lsp")] =
        QByteArrayLiteral("LSP stand-in saved game of WRC2008 with the Gravel Mod\r\n");
    files[QStringLiteral("SavedGames\\WRC2008_Gravel\\Career.lsp")] =
        QByteArrayLiteral("LSP stand-in career of WRC2008 with the Gravel Mod\r\n");
    files[QStringLiteral("SavedGames\\notalsp")] = stray(QStringLiteral("saved game by its last letters"));
    files[QStringLiteral("SavedGames\\readme.txt")] = stray(QStringLiteral("no saved game"));
    // The marker the last preparation left (the shut-down deletes pack.ini only).
    files[QStringLiteral("Eyoda7698\\QXF.ini")] =
        IniText().section(QStringLiteral("Mod")).key(QStringLiteral("current"), QStringLiteral("2")).bytes();
    // Crash dumps: the game names them after the computer; another computer's stays.
    const QString computer = ctx.options.computerName;
    files[computer + QStringLiteral(".dmp")] = stray(QStringLiteral("crash dump"));
    files[computer + QStringLiteral("_2010-01-01_120000.dmp")] = stray(QStringLiteral("crash dump"));
    files[QStringLiteral("OTHERPC.dmp")] = stray(QStringLiteral("another computer's crash dump"));
    files[QStringLiteral("CRASHDUMP.TXT")] = stray(QStringLiteral("crash report"));
    return ctx.writeFiles(ctx.gameDir, files);
}

} // namespace standin
