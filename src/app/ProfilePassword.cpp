// The profile password in the store: enciphered with the ULTRA cipher under the login name and
// the account number in hexadecimal, so that stores written by earlier clients stay readable.
#include "app/ProfileSettings.h"

#include "core/Text1252.h"
#include "core/Ultra.h"

namespace pb {

std::optional<QByteArray> accountNumberKey(const QString& accountNumber)
{
    const auto number = parseSettingInt32(accountNumber);
    if (!number) {
        return std::nullopt;
    }
    // A negative number shows its 32-bit two's complement, as the hexadecimal of a long does.
    return QByteArray::number(static_cast<std::uint32_t>(*number), 16).toUpper();
}

std::optional<QString> encipherProfilePassword(const QString& password, const QString& loginName,
                                               const QString& accountNumber)
{
    const auto key2 = accountNumberKey(accountNumber);
    if (!key2) {
        return std::nullopt;
    }
    return fromWin1252(UltraEncryptText(toWin1252(password), toWin1252(loginName), *key2));
}

QString decipherProfilePassword(const QString& stored, const QString& loginName, const QString& accountNumber)
{
    const auto key2 = accountNumberKey(accountNumber);
    if (!key2 || stored.isEmpty()) {
        return {};
    }
    return fromWin1252(UltraDecryptText(toWin1252(stored), toWin1252(loginName), *key2));
}

} // namespace pb
