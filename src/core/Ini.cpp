/*
 * Reads and writes single INI values by reading the whole file on each call and parsing it with
 * IniDocument. A process-wide cache, guarded by a mutex, keeps up to eight parsed documents keyed
 * by resolved path, so repeated reads of an unchanged file skip parsing. Writes bypass the cache.
 * They first check that the file exists and make it owner-writable, then check the lengths, line
 * breaks and name characters. Only then do they parse a fresh copy and replace the file through
 * QSaveFile.
 */
#include "core/Ini.h"

#include <deque>
#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include "core/GamePath.h"
#include "core/IniDocument.h"

namespace pb {
namespace {

// Callers read dozens of keys of one file in a row (a stage start, a window's captions). The file
// is read from disk on every call, so a change by anyone is always seen, but it is parsed again only
// when its bytes differ from the last parse.
class ParsedFiles
{
public:
    // Returns the cached document when this path's entry holds exactly these bytes. Otherwise it
    // drops the stale entry, parses anew and puts the result in front. Paths compare as given, so
    // callers pass the resolved path.
    std::shared_ptr<const IniDocument> document(const QString& path, const QByteArray& bytes)
    {
        // The shared_ptr lets a returned document outlive its eviction by another thread.
        QMutexLocker lock(&m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->path == path) {
                if (it->document->bytes() == bytes) {
                    return it->document;
                }
                // Erasing invalidates the iterator, hence the immediate break.
                m_entries.erase(it);
                break;
            }
        }
        auto parsed = std::make_shared<const IniDocument>(bytes);
        m_entries.push_front({path, parsed});
        // A hit does not move its entry forward, so the ninth distinct path evicts the least
        // recently parsed entry, not the least recently read one.
        if (m_entries.size() > kEntries) {
            m_entries.pop_back();
        }
        return parsed;
    }

private:
    struct Entry
    {
        QString path;
        std::shared_ptr<const IniDocument> document;
    };
    static constexpr std::size_t kEntries = 8;

    QMutex m_mutex;
    std::deque<Entry> m_entries; // most recently parsed first
};

ParsedFiles& parsedFiles()
{
    // A function-local static is built on first use; C++ makes that initialisation thread-safe.
    static ParsedFiles files;
    return files;
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

Result<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::failure(QStringLiteral("Can't open %1: %2").arg(path, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    // A read error can leave readAll with partial bytes; this check keeps them from being parsed.
    // An empty file still succeeds with empty bytes.
    if (file.error() != QFileDevice::NoError) {
        return Status::failure(QStringLiteral("Can't read %1: %2").arg(path, file.errorString()));
    }
    return bytes;
}

} // namespace

QString ReadIniString(const QString& iniPath, const QString& section, const QString& key)
{
    const QString path = resolvePath(iniPath);
    const Result<QByteArray> bytes = readWholeFile(path);
    // An unreadable file reads like a missing key: an empty string.
    if (!bytes) {
        return {};
    }
    const std::optional<QString> value = parsedFiles().document(path, *bytes)->value(section, key);
    // A stored value of 300 characters comes back as its first 254.
    return value ? value->left(kIniMaxReadLength) : QString();
}

std::vector<QString> ReadIniKeys(const QString& iniPath, const QString& section)
{
    const QString path = resolvePath(iniPath);
    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes) {
        return {};
    }
    return parsedFiles().document(path, *bytes)->keys(section);
}

Status WriteIniString(const QString& iniPath, const QString& section, const QString& key,
                      const QString& value)
{
    const QString path = resolvePath(iniPath);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        return Status::failure(QStringLiteral("The INI file %1 does not exist.").arg(iniPath));
    }
    // The file loses its read-only mark before anything else, as the profile writer did.
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    // This runs before the argument checks, so a write refused below may still have left the file
    // writable.
    if (!permissions.testFlag(QFileDevice::WriteOwner) &&
        !QFile::setPermissions(path, permissions | QFileDevice::WriteOwner)) {
        return Status::failure(QStringLiteral("Can't make %1 writable.").arg(iniPath));
    }

    // The limit counts QString UTF-16 units: 255 passes, 256 is refused.
    if (key.size() > kIniMaxWriteLength || value.size() > kIniMaxWriteLength) {
        return Status::failure(
            kIniTooLongCode,
            QStringLiteral("Can't write more than %1 characters for key or value.").arg(kIniMaxWriteLength));
    }
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value)) {
        return Status::failure(QStringLiteral("Can't write a line break into %1.").arg(iniPath));
    }
    // Such a name would be read back as a shorter one, and the value would be lost to it.
    if (section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('='))) {
        return Status::failure(
            QStringLiteral("Can't write a section name with \"]\" or a key with \"=\" into %1.")
                .arg(iniPath));
    }

    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes) {
        return bytes.status();
    }
    IniDocument document(*bytes);
    // False means the bytes would not change, so nothing is written and the file keeps its
    // timestamp.
    if (!document.setValue(section, key, value)) {
        return Status::success();
    }

    // QSaveFile writes a temporary file and replaces the target only on commit.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        return Status::failure(QStringLiteral("Can't write %1: %2").arg(iniPath, out.errorString()));
    }
    // On a short write, cancelWriting discards the temporary file and the original stays.
    if (out.write(document.bytes()) != document.bytes().size()) {
        const QString error = out.errorString();
        out.cancelWriting();
        return Status::failure(QStringLiteral("Can't write %1: %2").arg(iniPath, error));
    }
    if (!out.commit()) {
        return Status::failure(QStringLiteral("Can't write %1: %2").arg(iniPath, out.errorString()));
    }
    return Status::success();
}

} // namespace pb
