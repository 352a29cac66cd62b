#pragma once

#include <QString>
#include <QStringList>

#include "core/Result.h"

namespace standin {

// Builds 7z archives with the 7-Zip console archiver. Passwords reach the archiver on its
// standard input, never on its command line.
class Archiver
{
public:
    // The archiver program: the given path, or the first of 7zz, 7za, 7z found on PATH.
    static pb::Result<QString> find(const QString& preferred);

    explicit Archiver(QString program) : m_program(std::move(program)) {}

    struct Options
    {
        QString password;       // empty: no encryption
        bool storeOnly = false; // no compression (archives of archives, padding)
    };

    // Packs every file below sourceRoot into archivePath (which must not exist), with their
    // paths relative to sourceRoot, in sorted order and without time stamps, so the same tree
    // gives the same archive (apart from the random salt of an encrypted one).
    pb::Status pack(const QString& archivePath, const QString& sourceRoot, const Options& options) const;

private:
    pb::Status run(const QStringList& arguments, const QString& workingFolder, const QString& password,
                   QByteArray* output) const;

    QString m_program;
};

} // namespace standin
