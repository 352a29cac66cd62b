#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/Result.h"

namespace standin {

// Every file the generator writes carries this modification time, so that two runs leave the same
// tree behind (and archives built from it hold no time that could differ).
QDateTime fixedFileTime();

// Writes bytes to root/relative (a backslash path as the game writes it), creating the folders
// on the way, with fixed permissions and the fixed time. Fails when the file exists already:
// every file has exactly one writer.
pb::Status writeFile(const QString& root, const QString& relative, const QByteArray& bytes);

// Creates root/relative and its parents.
pb::Status makeFolder(const QString& root, const QString& relative);

// Every file below root, as '/'-separated relative paths, sorted.
QStringList filesBelow(const QString& root);

// An INI file as the game and the package write them: Windows-1252, CR LF line ends, "key=value".
class IniText
{
public:
    IniText& section(const QString& name);
    IniText& key(const QString& key, const QString& value);
    IniText& comment(const QString& text);
    QByteArray bytes() const;

private:
    QStringList m_lines;
};

} // namespace standin
