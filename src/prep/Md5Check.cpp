/*
 * Computes a file's MD5 by streaming it through QCryptographicHash in one reused block, and
 * compares it with the digest an INI list gives for a key. CheckMD5 reads the expected value and
 * then goes through GetFileMD5. GetFileMD5 records a missing file as "<path>absent" before
 * fileMd5Hex is ever called. A mismatch or an unreadable file records the key instead. The Waiter
 * is pumped between blocks and after each check.
 */
#include "prep/Md5Check.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "core/Ini.h"
#include "core/InstallErrors.h"
#include "core/Waiter.h"

namespace pb {
namespace {

constexpr qint64 kBlockSize = qint64(1) << 20;
const QString kAbsent = QStringLiteral("absent");

} // namespace

std::optional<QByteArray> fileMd5Hex(const QString& path, Waiter* waiter)
{
    QFile file(path);
    // Unbuffered: the blocks are large already, and QFile's own buffer would only copy them again.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray block(kBlockSize, Qt::Uninitialized);
    while (true) {
        const qint64 read = file.read(block.data(), kBlockSize);
        if (read < 0) {
            return std::nullopt;
        }
        // A zero read ends the loop, so an empty file gives the digest of no data rather than
        // nothing.
        if (read == 0) {
            break;
        }
        hash.addData(QByteArrayView(block.constData(), read));
        if (waiter != nullptr) {
            waiter->processEvents();
        }
    }
    return hash.result().toHex();
}

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

Md5Check::Md5Check(InstallErrors& installErrors, Waiter& waiter, QString listPath)
    : m_installErrors(installErrors), m_waiter(waiter), m_listPath(std::move(listPath))
{}

std::optional<QByteArray> Md5Check::GetFileMD5(const QString& path)
{
    if (!fileExists(path)) {
        const QString item = path + kAbsent;
        if (!m_installErrors.contains(item)) {
            m_installErrors.addItem(item);
        }
        return std::nullopt;
    }
    std::optional<QByteArray> digest = fileMd5Hex(path, &m_waiter);
    m_waiter.processEvents();
    return digest;
}

bool Md5Check::CheckMD5(const QString& path, const QString& key)
{
    const QString expected = ReadIniString(m_listPath, QStringLiteral("MD5"), key);
    if (!fileExists(path)) {
        // Its absence is the problem to report; a digest item would only repeat it.
        (void)GetFileMD5(path);
        return false;
    }
    const std::optional<QByteArray> digest = GetFileMD5(path);
    const QString actual = digest ? QString::fromLatin1(*digest) : QString();
    // The isEmpty test keeps an unreadable file from matching an empty expected value.
    if (!actual.isEmpty() && actual == expected) {
        return true;
    }
    // Mismatches are recorded by key, not by path, so two paths checked under one key give a
    // single item.
    if (!m_installErrors.contains(key)) {
        m_installErrors.addItem(key);
        m_waiter.processEvents();
    }
    return false;
}

} // namespace pb
