#pragma once

#include <QString>

namespace pb {

// Paths inside the game folder are written as the game writes them: backslashes and any letter
// case. These helpers join them and, on a case-sensitive file system, find the entry that exists
// whatever its case, so "Maps\Tracks.ini" opens "maps/tracks.ini".

// Joins parts with one separator between them; backslashes become the platform's separator.
QString joinPath(const QString& base, const QString& relative);

// The path as it exists on disk: each component that is missing as written is replaced by an
// existing entry of the same name ignoring case. Components that exist in no case are kept as
// written, so the result can name a file that is about to be created.
QString resolvePath(const QString& path);

// joinPath, then resolvePath.
QString gameFile(const QString& base, const QString& relative);

} // namespace pb
