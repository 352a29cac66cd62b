#pragma once

#include <QString>

#include "core/Result.h"

namespace pb {

class Prompter;

// INI files under the Windows profile-string rules: section and key names compare without regard
// to case, the first of duplicate sections or keys wins, blanks around keys and values are
// stripped on reading, lines that a write does not touch are kept byte for byte, new lines end in
// CR LF, and the text is Windows-1252. The file is named by each call: there is no shared current
// path, so a timer tick between two calls cannot redirect a write.

// The value of the key, cut to its first 254 characters; empty when the file, the section or the
// key is missing.
QString ReadIniString(const QString& iniPath, const QString& section, const QString& key);

// Writes the value, adding the section or the key where missing. Never creates the file: a
// missing file is a failure. A key or a value of 256 characters or more is refused: the message
// "Can't write more than 255 characters for key or value." is shown through the prompter (when
// one is given) and the write fails. A read-only file loses its read-only mark first.
Status WriteIniString(const QString& iniPath, const QString& section, const QString& key, const QString& value,
                      Prompter* prompter = nullptr);

} // namespace pb
