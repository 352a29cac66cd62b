#include "prep/ArchivePasswords.h"

#include "core/SecretSetting.h"

namespace pb {
namespace {

// The cipher's keys are decimal texts of fixed 32-bit numbers, one pair per password. They only
// keep the stored value from being read at a glance; the passwords themselves are settings.
SecretKeys keysOf(ArchivePasswordKind kind)
{
    return kind == ArchivePasswordKind::Package ? SecretKeys{1184350977, -730284613}
                                                : SecretKeys{-1596040391, 277811543};
}

SecretSettingName settingOf(ArchivePasswordKind kind)
{
    return {kArchiveSettingsApplication, kArchiveSettingsSection,
            kind == ArchivePasswordKind::Package ? kPackagePasswordKey : kContainerPasswordKey};
}

} // namespace

QByteArray encipherArchivePassword(const QString& password, ArchivePasswordKind kind)
{
    return encipherSecret(password, keysOf(kind));
}

Result<QString> decipherArchivePassword(const QByteArray& stored, ArchivePasswordKind kind)
{
    return decipherSecret(stored, keysOf(kind));
}

Result<ArchivePasswords> LoadArchivePasswords(platform::SettingsStore& store)
{
    ArchivePasswords passwords;
    for (const ArchivePasswordKind kind : {ArchivePasswordKind::Package, ArchivePasswordKind::Container}) {
        Result<QString> clear = loadSecretSetting(store, settingOf(kind), keysOf(kind));
        if (!clear.ok()) {
            return clear.status();
        }
        (kind == ArchivePasswordKind::Package ? passwords.package : passwords.container) = *clear;
    }
    return passwords;
}

Status StoreArchivePassword(platform::SettingsStore& store, ArchivePasswordKind kind, const QString& password)
{
    return storeSecretSetting(store, settingOf(kind), keysOf(kind), password);
}

} // namespace pb
