#include "prep/ArchivePasswords.h"

#include "core/Text1252.h"
#include "core/Ultra.h"
#include "platform/SettingsStore.h"

namespace pb {
namespace {

// The cipher's keys are decimal texts of fixed 32-bit numbers, one pair per password. They only
// keep the stored value from being read at a glance; the passwords themselves are settings.
struct KeyPair
{
    std::int32_t key1;
    std::int32_t key2;
};

KeyPair keysOf(ArchivePasswordKind kind)
{
    switch (kind) {
    case ArchivePasswordKind::Package:
        return {1184350977, -730284613};
    case ArchivePasswordKind::Container:
        return {-1596040391, 277811543};
    case ArchivePasswordKind::Btb:
        break;
    }
    return {903214877, -1402785119};
}

const char* settingKey(ArchivePasswordKind kind)
{
    switch (kind) {
    case ArchivePasswordKind::Package:
        return kPackagePasswordKey;
    case ArchivePasswordKind::Container:
        return kContainerPasswordKey;
    case ArchivePasswordKind::Btb:
        break;
    }
    return kBtbPasswordKey;
}

// The stored password of this kind in clear; empty when none is stored.
Result<QString> loadPassword(platform::SettingsStore& store, ArchivePasswordKind kind)
{
    const auto stored =
        store.readValue(kArchiveSettingsApplication, kArchiveSettingsSection, settingKey(kind));
    if (!stored || stored->empty()) {
        return QString();
    }
    Result<QString> deciphered = decipherArchivePassword(QByteArray::fromStdString(*stored), kind);
    if (!deciphered.ok()) {
        return Status::failure(QStringLiteral("The setting %1 holds no enciphered password")
                                   .arg(QString::fromLatin1(settingKey(kind))));
    }
    return deciphered;
}

QByteArray decimal(std::int32_t value)
{
    return QByteArray::number(value);
}

} // namespace

QByteArray encipherArchivePassword(const QString& password, ArchivePasswordKind kind)
{
    const KeyPair keys = keysOf(kind);
    QByteArray message = UltraEncryptText(toWin1252(password), decimal(keys.key1), decimal(keys.key2));
    // One line, so any settings store keeps it; the armour's decoder skips line breaks anyway.
    message.replace("\r", "").replace("\n", "");
    return message;
}

Result<QString> decipherArchivePassword(const QByteArray& stored, ArchivePasswordKind kind)
{
    const KeyPair keys = keysOf(kind);
    Result<QByteArray> clear = UltraTryDecryptText(stored, decimal(keys.key1), decimal(keys.key2));
    if (!clear.ok()) {
        return clear.status();
    }
    return fromWin1252(*clear);
}

Result<ArchivePasswords> LoadArchivePasswords(platform::SettingsStore& store)
{
    ArchivePasswords passwords;
    for (const ArchivePasswordKind kind : {ArchivePasswordKind::Package, ArchivePasswordKind::Container}) {
        Result<QString> clear = loadPassword(store, kind);
        if (!clear.ok()) {
            return clear.status();
        }
        (kind == ArchivePasswordKind::Package ? passwords.package : passwords.container) = *clear;
    }
    return passwords;
}

Result<QString> LoadBtbPassword(platform::SettingsStore& store)
{
    return loadPassword(store, ArchivePasswordKind::Btb);
}

Status StoreArchivePassword(platform::SettingsStore& store, ArchivePasswordKind kind, const QString& password)
{
    const QByteArray stored = password.isEmpty() ? QByteArray() : encipherArchivePassword(password, kind);
    const platform::StoreStatus written = store.writeValue(
        kArchiveSettingsApplication, kArchiveSettingsSection, settingKey(kind), stored.toStdString());
    if (!written) {
        return Status::failure(QString::fromStdString(written.message()));
    }
    return Status::success();
}

} // namespace pb
