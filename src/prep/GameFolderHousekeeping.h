#pragma once

#include <QDateTime>
#include <QString>

namespace pb {

class Waiter;

// Before a stage the game folder must hold nothing that changes the game beyond what the package
// installs: no loose physics or scripts folder (the game would load them in place of the packed
// ones), no foreign plug-ins, no stray files in Misc, no marker files of an earlier preparation,
// and the saved games of the set-up being installed. Each operation is a plain file operation
// over a folder of the game that skips whatever fails (a file in use stays as it is) and tells
// nobody. Folder walks see normal files only: sub-folders and hidden files are left alone.

// The time stamp of a set-aside folder: the date and time as DD_MM_YYYY_HH_MM_SS.
QString setAsideStamp(const QDateTime& when);

// Renames a loose Physics (Scripts) folder to MyPhysics_<stamp> (MyScripts_<stamp>). When that
// name is taken (two preparations in the same second) a counter follows the stamp ("_2", "_3"
// ...), so the folder never stays where the game would load it.
void SetAsidePhysicsFolder(const QString& gamePath, const QDateTime& now, Waiter& waiter);
void SetAsideScriptsFolder(const QString& gamePath, const QDateTime& now, Waiter& waiter);

// Deletes the files of Misc except those starting with "mini" or "digi", carinfo.ini and
// lm_driver.ini (letter case ignored), then removes Misc\ai with everything in it.
void CleanMiscFolder(const QString& gamePath);
void CleanAiFolder(const QString& gamePath);

// Renames every plug-in that is not allowed from x.dll to x.no, so the game no longer loads it;
// other files keep their names. An x.no that exists already is kept: the plug-in then becomes
// x_2.no (x_3.no ...).
void DisableForeignPlugins(const QString& gamePath);
// Whether the plug-in file name is one the game may load during a stage.
bool isAllowedPlugin(const QString& fileName);

// Deletes Plugins\light.dll (in any letter case).
void DeleteLightPlugin(const QString& gamePath);

// Deletes the package's marker files Eyoda7698\QXF.ini and Eyoda7698\pack.ini.
void DeletePackIniFiles(const QString& gamePath);

// Saved games are the files of SavedGames whose names end in "lsp". Stashing moves them into
// SavedGames\<pack>_<mod word> (made when missing); restoring copies them back and keeps the
// stashed copies. The normal ones belong to the game without pack and mod (SavedGames\rbr_normal).
// A pack or mod word that could name another folder (an empty one too) is refused: nothing moves.
// A restore never replaces a saved game that SavedGames still holds (in any letter case): one the
// stash before it left there was not stashed, and may be the only copy of the newest game.
void StashSavedGames(const QString& gamePath, const QString& pack, const QString& modWord, Waiter& waiter);
void StashNormalSavedGames(const QString& gamePath, Waiter& waiter);
void RestoreSavedGames(const QString& gamePath, const QString& pack, const QString& modWord);
void RestoreNormalSavedGames(const QString& gamePath);

} // namespace pb
