/*
 * Turns a secret into a one-line enciphered text and back, and reads or writes it through the
 * settings store. The text becomes Windows-1252 bytes and is enciphered under the two keys written
 * as decimal text; reading reverses both steps. Loading prefers the stored value, falls back to
 * the built-in form, and treats an empty result as no secret.
 */
#include "core/SecretSetting.h"

#include "core/Text1252.h"
#include "core/Ultra.h"
#include "platform/SettingsStore.h"

namespace pb {

QByteArray encipherSecret(const QString& secret, SecretKeys keys)
{
    QByteArray message =
        UltraEncryptText(toWin1252(secret), QByteArray::number(keys.key1), QByteArray::number(keys.key2));
    // One line, so any settings store keeps it; the armour's decoder skips line breaks anyway.
    message.replace("\r", "").replace("\n", "");
    return message;
}

Result<QString> decipherSecret(const QByteArray& stored, SecretKeys keys)
{
    Result<QByteArray> clear =
        UltraTryDecryptText(stored, QByteArray::number(keys.key1), QByteArray::number(keys.key2));
    if (!clear.ok()) {
        return clear.status();
    }
    return fromWin1252(*clear);
}

Result<QString> loadSecretSetting(platform::SettingsStore& store, SecretSettingName name, SecretKeys keys,
                                  const QByteArray& builtIn)
{
    const auto stored = store.readValue(name.application, name.section, name.key);
    // An entry that exists but is empty counts as missing, so the built-in form is used; a
    // non-empty stored value always wins over it.
    const QByteArray value = stored && !stored->empty() ? QByteArray::fromStdString(*stored) : builtIn;
    if (value.isEmpty()) {
        return QString();
    }
    Result<QString> clear = decipherSecret(value, keys);
    if (!clear.ok()) {
        return Status::failure(
            QStringLiteral("The setting %1 holds no enciphered password").arg(QString::fromLatin1(name.key)));
    }
    return clear;
}

Status storeSecretSetting(platform::SettingsStore& store, SecretSettingName name, SecretKeys keys,
                          const QString& secret)
{
    // An empty secret is written as an empty value, which a later load reads as the built-in form
    // rather than as "".
    const QByteArray stored = secret.isEmpty() ? QByteArray() : encipherSecret(secret, keys);
    const platform::StoreStatus written =
        store.writeValue(name.application, name.section, name.key, stored.toStdString());
    if (!written) {
        return Status::failure(QString::fromStdString(written.message()));
    }
    return Status::success();
}

} // namespace pb
