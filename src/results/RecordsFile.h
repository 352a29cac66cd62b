#pragma once

#include <QByteArray>
#include <QString>

namespace pb {

// The first bytes of an Access database file: the Jet engine's (an installation's Chronos.mdb)
// and its ACE successor's. A record of their page 0: four bytes, then the engine's name.
QByteArray accessDatabaseHeader(const char* engine = "Jet");

// Whether the file begins as an Access database does (Jet or ACE). The program's SQLite engine
// cannot open such a file, so its records are kept in a file of their own beside it.
bool isAccessDatabase(const QString& path);

// The SQLite file that keeps the records beside an Access database: the same name with the
// extension ".sqlite" (Chronos\Chronos.sqlite beside Chronos\Chronos.mdb).
QString recordsFileBeside(const QString& accessPath);

} // namespace pb
