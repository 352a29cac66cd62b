#pragma once

#include <QByteArray>
#include <QString>

#include "core/Result.h"

namespace pb {

namespace platform {
class SettingsStore;
}

// The two passwords of the package's archives: the container password opens Eyoda7698\xyz.7z,
// the package password every other archive of the package.
struct ArchivePasswords
{
    QString package;
    QString container;
};

// Where they are kept: the program's own settings (application "Pitboard2010", section "Program"),
// never in the code. Each value is the password enciphered as an UltraMessage under a key pair of
// its own, as the package has always held them; a missing or empty value means an archive without
// a password.
inline constexpr const char* kArchiveSettingsApplication = "Pitboard2010";
inline constexpr const char* kArchiveSettingsSection = "Program";
inline constexpr const char* kPackagePasswordKey = "PackagePassword";
inline constexpr const char* kContainerPasswordKey = "ContainerPassword";
// The BTB stage packs' password (DEVAZ\BTBstagesN.7z and the stage archives inside), kept the same
// way under a key pair of its own.
inline constexpr const char* kBtbPasswordKey = "BtbPassword";

enum class ArchivePasswordKind
{
    Package,
    Container,
    Btb,
};

// The stored (enciphered) form of a password.
QByteArray encipherArchivePassword(const QString& password, ArchivePasswordKind kind);

// The password from its stored form; fails when the text is not a message under this kind's keys.
Result<QString> decipherArchivePassword(const QByteArray& stored, ArchivePasswordKind kind);

// Reads and deciphers both passwords. Fails, naming the setting, when a stored value cannot be
// deciphered (typed in clear or damaged), rather than trying the archives with a wrong password.
Result<ArchivePasswords> LoadArchivePasswords(platform::SettingsStore& store);

// Reads and deciphers the BTB password, under the same rules.
Result<QString> LoadBtbPassword(platform::SettingsStore& store);

// Enciphers and stores one password (set-up and tests).
Status StoreArchivePassword(platform::SettingsStore& store, ArchivePasswordKind kind,
                            const QString& password);

} // namespace pb
