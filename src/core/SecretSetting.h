#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "core/Result.h"

namespace pb {

namespace platform {
class SettingsStore;
}

// A secret kept as a setting (an archive password): enciphered as an UltraMessage under a key
// pair of its own, so the stored value cannot be read at a glance and the secret is never in the
// code in clear. A secret of the program's own has its enciphered form built in as the setting's
// default.
struct SecretKeys
{
    std::int32_t key1;
    std::int32_t key2;
};

// Where a secret setting lives: an application, a section and a key of the settings store.
struct SecretSettingName
{
    const char* application;
    const char* section;
    const char* key;
};

// The stored (enciphered, one-line) form of a secret.
QByteArray encipherSecret(const QString& secret, SecretKeys keys);

// The secret from its stored form; fails when the text is not a message under these keys.
Result<QString> decipherSecret(const QByteArray& stored, SecretKeys keys);

// Reads and deciphers the setting. A missing or empty value stands for the built-in stored form
// (none: ""). Fails, naming the setting, when the value cannot be deciphered (typed in clear or
// damaged), rather than falling back to the built-in one.
Result<QString> loadSecretSetting(platform::SettingsStore& store, SecretSettingName name, SecretKeys keys,
                                  const QByteArray& builtIn = {});

// Enciphers and stores the secret ("" stores an empty value).
Status storeSecretSetting(platform::SettingsStore& store, SecretSettingName name, SecretKeys keys,
                          const QString& secret);

} // namespace pb
