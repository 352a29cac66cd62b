#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace pb {

class InstallErrors;
class Waiter;

// The MD5 digest (RFC 1321) of a file as 32 lower-case hexadecimal digits, or nothing when the file
// cannot be opened or read to its end. The file is read once, in 1 MiB blocks, so a large archive
// never sits in memory; events run between blocks when a waiter is given.
std::optional<QByteArray> fileMd5Hex(const QString& path, Waiter* waiter = nullptr);

// Checks files against the package's MD5 list (section "MD5" of the unpacked QXM.ini: one key per
// file name, the value its digest). Problems are only recorded in the installation-problem list,
// each item once: "<path>absent" for a file that is not there, the key for a digest that differs.
class Md5Check
{
public:
    Md5Check(InstallErrors& installErrors, Waiter& waiter, QString listPath);

    const QString& listPath() const { return m_listPath; }

    // The file's digest; nothing (and "<path>absent" recorded) when the file is missing, nothing
    // (unrecorded) when it cannot be read.
    std::optional<QByteArray> GetFileMD5(const QString& path);

    // Compares the file's digest with the list's value for the key (exactly, case included) and
    // records the key when they differ. A missing file is recorded by its absence alone. Returns
    // whether the file matched.
    bool CheckMD5(const QString& path, const QString& key);

private:
    InstallErrors& m_installErrors;
    Waiter& m_waiter;
    QString m_listPath;
};

// A file as the program sees it: a regular file (a folder or a dangling link is missing).
bool fileExists(const QString& path);

} // namespace pb
