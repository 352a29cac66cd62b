#pragma once

// A folder that cannot be written, for the tests of files the program fails to save.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace e2e {

// Makes the folder read-only. Where permissions do not bind (a test run as root writes anyway), a
// file takes the folder's name instead, so that nothing can be made below it either way.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString& folder) : m_folder(folder)
    {
        if (!QDir().mkpath(m_folder)) {
            return;
        }
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!canWrite()) {
            return;
        }
        QFile::setPermissions(m_folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile file(m_folder);
        if (QDir(m_folder).removeRecursively() && file.open(QIODevice::WriteOnly)) {
            m_fileInPlace = true;
        }
    }
    ~UnwritableFolder() { (void)unblock(); }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool isBlocked() const { return !canWrite(); }

    // The folder as it was, writable and empty.
    bool unblock()
    {
        if (m_fileInPlace) {
            m_fileInPlace = !QFile::remove(m_folder);
        }
        return QDir().mkpath(m_folder) &&
               QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner) &&
               canWrite();
    }

private:
    bool canWrite() const
    {
        QFile probe(QDir(m_folder).filePath(QStringLiteral(".probe")));
        if (!probe.open(QIODevice::WriteOnly)) {
            return false;
        }
        probe.close();
        return probe.remove();
    }

    QString m_folder;
    bool m_fileInPlace = false;
};

} // namespace e2e
