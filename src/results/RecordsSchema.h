#pragma once

#include <QString>
#include <QStringList>

#include "core/Result.h"

namespace pb {

// The records database's schema: the script that makes an empty database (the file that comes
// with an installation, the stand-in game folder's, the tests'), and its version.
inline constexpr int kRecordsSchemaVersion = 1;

// The schema script's statements, in order, without comments.
QStringList recordsSchemaStatements();

// Makes an empty records database at the path from the schema script. Refuses an existing file.
// The program makes one only beside an installation's records file that SQLite cannot open (a
// save or a read without any records file does nothing); the rest is installing and fixtures.
Status createRecordsDatabase(const QString& path);

// The schema version a database file says it has (0 for one made without the script).
Result<int> recordsSchemaVersion(const QString& path);

} // namespace pb
