#pragma once

#include <vector>

#include <QString>

#include "core/Result.h"

namespace pb {

// INI files under the Windows profile-string rules (see IniDocument): section and key names
// compare without regard to case, the first of duplicate sections or keys wins, blanks around keys
// and values are stripped on reading and one pair of enclosing quotes is dropped from a value,
// comment lines (';') are ignored, lines that a write does not touch are kept byte for byte, new
// lines end in CR LF, and the text is Windows-1252. The file is named by each call: there is no
// shared current path, so a timer tick between two calls cannot redirect a write. Paths may use
// backslashes and any letter case; they are resolved below existing folders.

// The largest key or value that WriteIniString accepts, and what ReadIniString returns at most.
inline constexpr int kIniMaxWriteLength = 255;
inline constexpr int kIniMaxReadLength = 254;
// The code of a write refused for a key or value longer than kIniMaxWriteLength; its message is
// the one the driver is shown.
inline constexpr int kIniTooLongCode = 2;

// The value of the key, cut to its first 254 characters; empty when the file, the section or the
// key is missing. Reading many keys of one file parses it once: the parsed file is kept while its
// bytes stay the same.
QString ReadIniString(const QString& iniPath, const QString& section, const QString& key);

// The names of the section's keys in the order of the file (see IniDocument::keys); empty when
// the file or the section is missing.
std::vector<QString> ReadIniKeys(const QString& iniPath, const QString& section);

// Writes the value as given, adding the section or the key where missing. Never creates the file:
// a missing file is a failure. A read-only file loses its read-only mark first (the owner's write
// permission is set). A key or a value of 256 characters or more is refused with kIniTooLongCode
// and the message "Can't write more than 255 characters for key or value.", which the caller shows
// where the value came from the driver or from outside. A section, key or value holding a line
// break is refused, since it would add lines of its own; so is a section name holding "]" or a key
// holding "=", which would read back as a shorter name. The file is replaced as a whole through a
// temporary file, so a crash while writing leaves the old file in place; an unchanged value leaves
// the file untouched.
Status WriteIniString(const QString& iniPath, const QString& section, const QString& key,
                      const QString& value);

} // namespace pb
