#pragma once

#include <QString>
#include <QStringList>

namespace pb {

// Each game mod has its own track folders in the game's map folders. While a mod is installed its
// track folders carry their plain names ("track12"); the other mods' carry the mod's prefix
// ("G_track12").

// The prefix of a mod by its name as the choice list shows it ("Gravel Mod" gives "G_"); "" for
// any other name.
QString trackPrefixForMod(const QString& modName);

// The map folders searched, below the game folder, in order.
const QStringList& trackMapFolders();

// Puts the mod's prefix in front of every track folder ("track..." folders) of the map folders.
// Each map folder is listed completely before anything in it is renamed; a folder that cannot be
// renamed (the name is taken, it is in use) is left and the next one tried. An unknown mod renames
// nothing. Returns how many folders were renamed.
int StashTrackFolders(const QString& gamePath, const QString& modName);

// Takes the prefix letter & "_" off every folder whose name starts with it, under the same rules.
int RestoreTrackFolders(const QString& gamePath, const QString& letter);

} // namespace pb
