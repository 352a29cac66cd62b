#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include "core/Result.h"

namespace pb {

// Deletes the folder and everything in it. The folder must lie strictly inside one of the allowed
// roots (the game folder, our temporary folder), judged after resolving symbolic links and "..";
// a root of the file system, an allowed root itself and a folder that is itself a symbolic link are
// refused. Inside, symbolic links are removed as links and never followed. The folder is listed
// completely before anything is removed; a file that cannot be removed is skipped, and the result
// fails when the folder itself cannot be removed (something was left in it), does not exist or
// cannot be listed.
Status DeleteFolderTree(const QString& folder, const QStringList& allowedRoots);

// The program's temporary folder: a folder of ours below the system's temporary folder, readable
// by its owner only (0700), made when missing. An existing one that is a symbolic link, not a
// folder or another user's is refused; one with wider rights is narrowed. No trailing separator.
Result<QString> privateTempFolder(const QString& systemTempFolder = QDir::tempPath());

// The short (8.3) form of an existing path on Windows; elsewhere the path itself, since there is
// no short form (argument lists make a blank-free path unnecessary anyway).
QString GetShortPath(const QString& path);

} // namespace pb
