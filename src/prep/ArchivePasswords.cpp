/*
 * Ties each kind of archive password to its own fixed cipher key pair and its own settings value.
 * Enciphering, deciphering, loading and storing all go through the secret-setting helpers with
 * that pair. The package and container passwords load together; the BTB password loads on its own.
 */
#include "prep/ArchivePasswords.h"

#include "core/SecretSetting.h"

namespace pb {
namespace {

// The cipher's keys are decimal texts of fixed 32-bit numbers, one pair per password. They only
// keep the stored value from being read at a glance; the passwords themselves are settings.
SecretKeys keysOf(ArchivePasswordKind kind)
{
    // Btb, and any value outside the three cases, falls through to the last pair, so a key pair is
    // always returned.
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

SecretSettingName settingOf(ArchivePasswordKind kind)
{
    // As in keysOf, Btb and unknown values share the final return, which names the BTB setting.
    switch (kind) {
    case ArchivePasswordKind::Package:
        return {kArchiveSettingsApplication, kArchiveSettingsSection, kPackagePasswordKey};
    case ArchivePasswordKind::Container:
        return {kArchiveSettingsApplication, kArchiveSettingsSection, kContainerPasswordKey};
    case ArchivePasswordKind::Btb:
        break;
    }
    return {kArchiveSettingsApplication, kArchiveSettingsSection, kBtbPasswordKey};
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
    // Package is read before Container. The first failure is returned at once, so a partial result
    // never comes back.
    for (const ArchivePasswordKind kind : {ArchivePasswordKind::Package, ArchivePasswordKind::Container}) {
        Result<QString> clear = loadSecretSetting(store, settingOf(kind), keysOf(kind));
        if (!clear.ok()) {
            return clear.status();
        }
        (kind == ArchivePasswordKind::Package ? passwords.package : passwords.container) = *clear;
    }
    return passwords;
}

Result<QString> LoadBtbPassword(platform::SettingsStore& store)
{
    return loadSecretSetting(store, settingOf(ArchivePasswordKind::Btb), keysOf(ArchivePasswordKind::Btb));
}

Status StoreArchivePassword(platform::SettingsStore& store, ArchivePasswordKind kind, const QString& password)
{
    return storeSecretSetting(store, settingOf(kind), keysOf(kind), password);
}

} // namespace pb
