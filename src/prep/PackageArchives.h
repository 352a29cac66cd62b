#pragma once

#include <QString>
#include <QStringList>

#include "core/Processes.h"
#include "core/Result.h"
#include "prep/ArchivePasswords.h"
#include "prep/Md5Check.h"

namespace pb {

class Archiver;
class InstallErrors;
class ProgramLauncher;
class Prompter;
class Waiter;

// The package folder below the game folder.
inline constexpr const char* kPackageFolder = "Eyoda7698";

// The detail lines of the broken-installation message.
inline constexpr const char* kConfigurationAbsent = "Configuration File absent !";
inline constexpr const char* kVersionConfigurationAbsent = "Version configuration file absent !";
inline constexpr const char* kVersionConfigurationInvalid = "Version configuration file invalid !";
inline constexpr const char* kPhysicsAbsent = "Physics File absent !";
inline constexpr const char* kPackAbsent = "Pack File absent !";
inline constexpr const char* kPackInvalid = "Pack File invalid !";
// Shown (the program goes on) when the MD5 list cannot be unpacked.
inline constexpr const char* kListAbsent = "Configuration file absent !";
inline constexpr const char* kListInvalid = "Configuration file invalid !";

// The name of the physics archive for a mod letter and a physics variant: "W" with 1 gives
// "WB.7z", with 2 "WD.7z", with anything else "W.7z".
QString physicsArchiveName(const QString& modLetter, int variant);

// Whether a name taken from the pack configuration may name an archive and a folder of the
// package: not empty, no path separator, no "..", no drive, no leading "-", no wildcard.
bool isSafePackName(const QString& name);

// Whether an archive member, as the archiver lists it, stays inside the folder it is unpacked
// into: relative, without a drive and without a ".." step.
bool isMemberInside(const QString& member);

// The package's archives, unpacked with the 7-Zip console archiver and verified against the MD5
// list. Every archive lies in the package folder of the game folder; the archiver runs with the
// game folder as its working folder, so "x" commands unpack over the game folder.
//
// An archive that is missing, or that the archiver fails on (exit code 2 or more: a wrong
// password, a damaged archive), is a broken installation: FailInstallation shows the detail line
// of the routine and ends the program there (a test's stand-in of the end returns, and the
// routine returns the failure). Digest differences are only recorded in the installation problems.
class PackageArchives
{
public:
    struct Services
    {
        Archiver& archiver;
        Prompter& prompter;
        Waiter& waiter;
        InstallErrors& installErrors;
        BrokenInstallationExit& installationExit;
    };

    // tempFolder: the program's private temporary folder, where the MD5 list is unpacked.
    PackageArchives(Services services, QString gamePath, QString tempFolder, ArchivePasswords passwords);

    const QString& gamePath() const { return m_gamePath; }
    const QString& tempFolder() const { return m_tempFolder; }
    // The unpacked MD5 list: <temp>/QXM.ini.
    QString md5ListPath() const;
    // A file of the package folder: <game>/Eyoda7698/<name>, found whatever its letter case.
    QString packageFile(const QString& name) const;

    Md5Check& md5() { return m_md5; }

    // Start-up check: unpacks the MD5 list, checks the archiver when it lives in the game folder,
    // then the container.
    void CheckInstallation();

    // Unpacks and checks Config.7z, unpacks Config_P.ini and Config_S.ini into the package folder
    // and returns "for " followed by the configuration version.
    Result<QString> ExtractConfig();

    // Unpacks QXM.7z into the temporary folder. A missing QXM.7z or a failure is told to the user
    // and start-up goes on (every check then records its key).
    Status ExtractQXM();

    // The per-choice archives (unpacked from the container, checked, then unpacked themselves).
    Status ExtractModArchive(const QString& modLetter);
    Status ExtractDampWeather();
    Status ExtractCloudyWeather();
    Status ExtractFog(const QString& fogNumber);
    Status ExtractNight();
    Status ExtractDusk();
    Status ExtractPhysics(const QString& modLetter, int variant);
    // QXPS.7z from the container, then the game executable, Misc.rbz and Scripts.rbz into the game
    // folder. A missing QXPS.7z is only recorded.
    Status ExtractGameFiles();

    // The archives that already lie in the package folder.
    Status ExtractPhysicsSet(const QString& packName, const QString& physicsSuffix);
    Status ExtractPackFile(const QString& packName);
    Status ExtractModPack(const QString& modLetter);
    Status ExtractSystem();

private:
    enum class Extract
    {
        Flat,        // "e": without the stored folder names
        WithFolders, // "x": with them
    };
    struct Run
    {
        Extract mode;
        QString archive;      // absolute path
        QString outputFolder; // empty: the game folder
        QStringList members;  // empty: all
        bool recursive = false;
        bool keepExisting = false; // "-aos" instead of "-aoa"
        bool container = false;    // the container password instead of the package password
    };

    // Runs the archiver; false when it could not start or reported an error.
    bool run(const Run& run);
    Status fail(const QString& detail);
    // Steps 1 to 4 of the extraction family: the archive from the container, checked.
    Status fromContainer(const QString& archiveName, const QString& missingDetail);
    // The family: fromContainer, then the archive itself over the game folder.
    Status familyMember(const QString& archiveName, const QString& missingDetail, bool keepExisting = false);
    void recordAbsent(const QString& path);

    Services m_services;
    QString m_gamePath;
    QString m_tempFolder;
    ArchivePasswords m_passwords;
    Md5Check m_md5;
};

// Starts the package's 3D ratio tool (Tarvo3DRatio.exe of the game folder) through the launcher,
// without waiting for it.
Result<ProcessId> Start3DRatio(const ProgramLauncher& launcher);

} // namespace pb
