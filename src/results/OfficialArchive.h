#pragma once

#include <functional>
#include <span>

#include <QString>

#include "core/Result.h"
#include "core/SecretSetting.h"
#include "core/TimesRow.h"

namespace pb {

namespace platform {
class SettingsStore;
}
class Archiver;
class MessageTexts;
class Prompter;
class Waiter;

// The official archive's password: a secret of the program, built into it enciphered and deciphered
// for each build, so every installation packs its archive with no step of its own. The setting
// "Program"/"OfficialArchivePassword" may hold another, enciphered under the same keys; a missing
// or empty setting stands for the built-in one. Whatever opens the archive takes the password from
// here.
inline constexpr SecretSettingName kOfficialArchivePasswordSetting{"Pitboard2010", "Program",
                                                                   "OfficialArchivePassword"};
Result<QString> LoadOfficialArchivePassword(platform::SettingsStore& store);
Status StoreOfficialArchivePassword(platform::SettingsStore& store, const QString& password);

// The archive's base name: the account number, "-", the login name with its blanks as "_", "_" and
// the rally, with every "_-" then removed ("123", "Jo Smith", "Rally_-_Monte" give
// "123-Jo_Smith_Rally_Monte"). Only what could lead the name out of its folder or into the
// archiver's switches is replaced by "_": path separators and ":", "..", the wildcards "*" and
// "?", control characters and a leading "-".
QString officialArchiveBaseName(const QString& accountNumber, const QString& loginName,
                                const QString& rallyId);

// What the archive is built from.
struct OfficialArchiveInput
{
    QString gamePath;
    QString accountNumber;
    QString loginName;
    QString rallyId;
    QString allTimesUrl; // the all-times report's address, "" before one was sent
    std::span<const TimesRow> rows;
    QString programVersion;
    int pauseMode = 1000; // milliseconds
};

struct OfficialArchiveBuilt
{
    QString archivePath;
    bool physicsFolderFound = false; // the game's Physics folder was packed
};

// The official archive of a rally, in the folder My7zfiles of the game folder: the times as an
// HTML page, a web shortcut to all the driver's times and the game's Physics folder zipped, packed
// into one 7z archive with enciphered headers under the archive password, which reaches 7-Zip on
// its standard input only. Each build replaces what an earlier build of the same rally left.
class OfficialArchive
{
public:
    OfficialArchive(Archiver& archiver, platform::SettingsStore& store, Prompter& prompter,
                    const MessageTexts& messages, Waiter& waiter);

    // Called when packing begins (the main window disables "Save Official File").
    void setPackingStarted(std::function<void()> hook) { m_packingStarted = std::move(hook); }

    // Builds the archive. Silent shows no message but the one for a missing game folder. A Physics
    // folder that cannot be zipped is left out (one zipped with warnings goes in as far as it was
    // read) and the rest packed. Fails, saying why, when the archiver fails to pack or its archive
    // cannot be listed with the password, when the password setting cannot be deciphered, and when
    // a build is already running. An archiver that cannot be started at all is also recorded among
    // the installation problems (Processes).
    Result<OfficialArchiveBuilt> SaveOfficialArchive(const OfficialArchiveInput& input, bool silent);

private:
    Result<OfficialArchiveBuilt> build(const OfficialArchiveInput& input, bool silent);
    Result<OfficialArchiveBuilt> failed(const Status& status, bool silent);

    Archiver& m_archiver;
    platform::SettingsStore& m_store;
    Prompter& m_prompter;
    const MessageTexts& m_messages;
    Waiter& m_waiter;
    std::function<void()> m_packingStarted;
    bool m_building = false;
};

} // namespace pb
