/*
 * Drives the 7-Zip console archiver to unpack the package's archives, and checks each one against
 * the MD5 list held by the embedded Md5Check. Most routines follow one path. They confirm the
 * source exists, unpack a named archive flat out of the container with the container password, and
 * check its digest. Then they unpack that archive over the game folder with the package password,
 * all through the shared run helper. A required archive that fails goes through fail, which hands
 * its detail line to FailInstallation. ExtractQXM has to run first, because the digests are
 * compared against the list it unpacks.
 */
#include "prep/PackageArchives.h"

#include <QDir>
#include <QFile>

#include "core/Archiver.h"
#include "core/GamePath.h"
#include "core/Ini.h"
#include "core/InstallErrors.h"
#include "core/ProgramLauncher.h"
#include "core/Prompter.h"
#include "core/Waiter.h"

namespace pb {
namespace {

// The per-choice archives are taken from this container. Runs on it set the container flag, so
// they use the container password, and every other run uses the package password.
const QString kContainer = QStringLiteral("xyz.7z");
const QString kGameFilesArchive = QStringLiteral("QXPS.7z");
// Only membership is tested, after upper-casing, so the order is irrelevant.
const QStringList kModLetters = {QStringLiteral("X"), QStringLiteral("W"), QStringLiteral("Y"),
                                 QStringLiteral("Z"), QStringLiteral("V"), QStringLiteral("U")};
// Suffixes are compared exactly, case included, so "_X" is refused.
const QStringList kPhysicsSuffixes = {QStringLiteral("_x"), QStringLiteral("_w"), QStringLiteral("_y"),
                                      QStringLiteral("_z"), QStringLiteral("_v")};

// The mod letters come from the choice panel; anything else has no archive.
std::optional<QString> modLetter(const QString& letter)
{
    // Upper-casing lets "w" and "W" name the same archive: both give "W" and so "W.7z".
    const QString upper = letter.toUpper();
    if (!kModLetters.contains(upper)) {
        return std::nullopt;
    }
    return upper;
}

Status refused(const QString& what, const QString& value)
{
    // A refusal is a plain failure that does not go through FailInstallation: a choice value with
    // no archive is not a broken installation.
    return Status::failure(QStringLiteral("No package archive for the %1 \"%2\"").arg(what, value));
}

} // namespace

QString physicsArchiveName(const QString& modLetter, int variant)
{
    QString name = modLetter;
    // Any variant other than 1 or 2 keeps the plain name; ("X", 2) gives "XD.7z".
    if (variant == 1) {
        name += QLatin1Char('B');
    } else if (variant == 2) {
        name += QLatin1Char('D');
    }
    return name + QStringLiteral(".7z");
}

bool isSafePackName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('-')) || name.contains(QLatin1String(".."))) {
        return false;
    }
    for (const QChar c : name) {
        // Path characters, '*', '?', brackets and control characters below 0x20 are refused,
        // because any of them could change what the pattern or the file name addresses.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') ||
            c == QLatin1Char(']') || c.unicode() < 0x20) {
            return false;
        }
    }
    return true;
}

bool isMemberInside(const QString& member)
{
    if (member.isEmpty() || member.startsWith(QLatin1Char('/')) || member.startsWith(QLatin1Char('\\'))) {
        return false;
    }
    if (member.size() >= 2 && member.at(1) == QLatin1Char(':')) {
        return false; // a drive
    }
    QString normal = member;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList steps = normal.split(QLatin1Char('/'));
    // Only an exact ".." step counts: "a/../b" fails, while "..a/b" and "a/.../b" pass. Unlike
    // containedRelativePath, the steps are not trimmed.
    return !steps.contains(QStringLiteral(".."));
}

// m_md5 is declared after m_services and m_tempFolder, so both are initialised when its references
// and list path are built. Moving it above them would read members that are not constructed yet.
PackageArchives::PackageArchives(Services services, QString gamePath, QString tempFolder,
                                 ArchivePasswords passwords)
    : m_services(std::move(services)), m_gamePath(std::move(gamePath)), m_tempFolder(std::move(tempFolder)),
      m_passwords(std::move(passwords)), m_md5(m_services.installErrors, m_services.waiter,
                                               QDir(m_tempFolder).filePath(QStringLiteral("QXM.ini")))
{}

QString PackageArchives::md5ListPath() const
{
    return m_md5.listPath();
}

QString PackageArchives::packageFile(const QString& name) const
{
    // The package folder and the name are joined with a backslash and the full path is left to
    // gameFile.
    return gameFile(m_gamePath, QString::fromLatin1(kPackageFolder) + QLatin1Char('\\') + name);
}

bool PackageArchives::run(const Run& run)
{
    QStringList arguments;
    arguments << (run.mode == Extract::Flat ? QStringLiteral("e") : QStringLiteral("x"));
    if (!run.outputFolder.isEmpty()) {
        // The folder follows -o with no space in between, the form the archiver's switch takes.
        arguments << QStringLiteral("-o") + run.outputFolder;
    }
    if (run.recursive) {
        arguments << QStringLiteral("-r");
    }
    // One of the two overwrite switches is always passed, so the archiver never stops to ask about
    // an existing file.
    arguments << (run.keepExisting ? QStringLiteral("-aos") : QStringLiteral("-aoa"));
    // Nothing after this is read as a switch, whatever a name holds.
    arguments << QStringLiteral("--") << run.archive << run.members;
    const QString& password = run.container ? m_passwords.container : m_passwords.package;
    // The game folder is the working directory, which is why an empty outputFolder, and "x"
    // without -o, unpack over the game folder.
    Result<ProcessOutcome> outcome = m_services.archiver.run(arguments, password, m_gamePath);
    m_services.waiter.processEvents();
    // Exit code 1 is a warning (a file in use, say); 2 and more mean nothing reliable was unpacked.
    return outcome.ok() && !outcome->crashed && outcome->exitCode < 2;
}

Status PackageArchives::fail(const QString& detail)
{
    return FailInstallation(m_services.prompter, m_services.installationExit, detail);
}

void PackageArchives::recordAbsent(const QString& path)
{
    // This is the same "<path>absent" form that Md5Check::GetFileMD5 records, so a file reported
    // by both stays a single item.
    const QString item = path + QStringLiteral("absent");
    if (!m_services.installErrors.contains(item)) {
        m_services.installErrors.addItem(item);
    }
}

Status PackageArchives::ExtractQXM()
{
    m_services.waiter.processEvents();
    const QString archive = packageFile(QStringLiteral("QXM.7z"));
    // A list left from an earlier start must not stand in for one that could not be unpacked.
    const QString list = md5ListPath();
    // Removal is tried only when the file exists. A list that cannot be removed fails the same way
    // as one that cannot be unpacked.
    if (QFileInfo::exists(list) && !QFile::remove(list)) {
        m_services.prompter.tell(QString::fromLatin1(kListInvalid));
        return Status::failure(QString::fromLatin1(kListInvalid));
    }
    // One message for one problem: without the archive there is nothing for the archiver to fail on.
    if (!fileExists(archive)) {
        m_services.prompter.tell(QString::fromLatin1(kListAbsent));
        return Status::failure(QString::fromLatin1(kListAbsent));
    }
    // The run uses the package password, keeps folders and writes into the temporary folder.
    // Success also needs QXM.ini to appear, since a run below exit code 2 may still leave no list
    // to compare against.
    if (!run({Extract::WithFolders, archive, m_tempFolder, {}, false, false, false}) || !fileExists(list)) {
        m_services.prompter.tell(QString::fromLatin1(kListInvalid));
        return Status::failure(QString::fromLatin1(kListInvalid));
    }
    return Status::success();
}

void PackageArchives::CheckInstallation()
{
    (void)ExtractQXM();
    m_services.waiter.processEvents();
    // A fixed one-second pause through the Waiter after the list is unpacked.
    m_services.waiter.sleep(std::chrono::milliseconds(1000));
    // On Windows the archiver is the package's own 7za.exe in the game folder, listed with the
    // package; elsewhere it is the system's and has no digest in the list.
    const QFileInfo archiver(m_services.archiver.executable());
    // The game folder's absolute path is compared with the folder holding the archiver. Only an
    // archiver directly in the game folder is checked, with its file name as the key.
    if (QFileInfo(m_gamePath).absoluteFilePath() == archiver.absolutePath()) {
        (void)m_md5.CheckMD5(archiver.absoluteFilePath(), archiver.fileName());
    }
    (void)m_md5.CheckMD5(packageFile(kContainer), kContainer);
}

Result<QString> PackageArchives::ExtractConfig()
{
    m_services.waiter.processEvents();
    const QString container = packageFile(kContainer);
    if (!fileExists(container)) {
        return fail(QString::fromLatin1(kConfigurationAbsent));
    }
    const QString packageFolder = gameFile(m_gamePath, QString::fromLatin1(kPackageFolder));
    const QString config = packageFile(QStringLiteral("Config.7z"));
    // Flat and recursive with the container password: Config.7z lands directly in the package
    // folder, even when it is stored in a subfolder of the container.
    if (!run({Extract::Flat, container, packageFolder, {QStringLiteral("Config.7z")}, true, false, true}) ||
        !fileExists(config)) {
        return fail(QString::fromLatin1(kVersionConfigurationAbsent));
    }
    (void)m_md5.CheckMD5(config, QStringLiteral("Config.7z"));
    const QString configP = packageFile(QStringLiteral("Config_P.ini"));
    // Config_P.ini and later Config_S.ini come out of Config.7z with the package password,
    // flattened from its Packs folder into the package folder.
    if (!run({Extract::Flat,
              config,
              packageFolder,
              {QStringLiteral("Packs/Config_P.ini")},
              false,
              false,
              false}) ||
        !fileExists(configP)) {
        return fail(QString::fromLatin1(kVersionConfigurationInvalid));
    }
    // A version value of "2.1" gives "for 2.1". It is read before Config_S.ini is unpacked, but is
    // returned only once both files are in place.
    const QString version =
        QStringLiteral("for ") + ReadIniString(configP, QStringLiteral("Version"), QStringLiteral("version"));
    if (!run({Extract::Flat,
              config,
              packageFolder,
              {QStringLiteral("Packs/Config_S.ini")},
              false,
              false,
              false}) ||
        !fileExists(packageFile(QStringLiteral("Config_S.ini")))) {
        return fail(QString::fromLatin1(kVersionConfigurationInvalid));
    }
    return version;
}

Status PackageArchives::fromContainer(const QString& archiveName, const QString& missingDetail)
{
    const QString container = packageFile(kContainer);
    if (!fileExists(container)) {
        return fail(QString::fromLatin1(kConfigurationAbsent));
    }
    const QString packageFolder = gameFile(m_gamePath, QString::fromLatin1(kPackageFolder));
    const QString archive = packageFile(archiveName);
    // The presence of the file is checked as well as the run result, since a run can end below
    // exit code 2 and still leave no file.
    if (!run({Extract::Flat, container, packageFolder, {archiveName}, true, false, true}) ||
        !fileExists(archive)) {
        return fail(missingDetail);
    }
    (void)m_md5.CheckMD5(archive, archiveName);
    // The digest is checked after the fresh unpack. A mismatch is only recorded, and the routine
    // still succeeds.
    return Status::success();
}

Status PackageArchives::familyMember(const QString& archiveName, const QString& missingDetail,
                                     bool keepExisting)
{
    if (Status got = fromContainer(archiveName, missingDetail); !got.ok()) {
        return got;
    }
    // In the second step the unpacked archive itself is extracted with folders and the package
    // password over the game folder. keepExisting picks -aos over -aoa.
    if (!run({Extract::WithFolders, packageFile(archiveName), {}, {}, true, keepExisting, false})) {
        return fail(missingDetail);
    }
    return Status::success();
}

Status PackageArchives::ExtractModArchive(const QString& letter)
{
    const std::optional<QString> mod = modLetter(letter);
    if (!mod) {
        return refused(QStringLiteral("mod"), letter);
    }
    // Only Maps/TrackSettings.ini is taken from the mod archive, flattened into the game's Maps
    // folder.
    const QString archiveName = *mod + QStringLiteral(".7z");
    const QString detail = QString::fromLatin1(kConfigurationAbsent);
    if (Status got = fromContainer(archiveName, detail); !got.ok()) {
        return got;
    }
    if (!run({Extract::Flat,
              packageFile(archiveName),
              gameFile(m_gamePath, QStringLiteral("Maps")),
              {QStringLiteral("Maps/TrackSettings.ini")},
              false,
              false,
              false})) {
        return fail(detail);
    }
    return Status::success();
}

Status PackageArchives::ExtractDampWeather()
{
    return familyMember(QStringLiteral("QXCW.7z"), QString::fromLatin1(kConfigurationAbsent));
}

Status PackageArchives::ExtractCloudyWeather()
{
    return familyMember(QStringLiteral("QXCD.7z"), QString::fromLatin1(kConfigurationAbsent));
}

Status PackageArchives::ExtractFog(const QString& fogNumber)
{
    // Only the exact strings "1", "2" and "3" pass, so " 1" or "01" is refused. The number becomes
    // part of QXF<n>.7z.
    if (fogNumber != QLatin1String("1") && fogNumber != QLatin1String("2") &&
        fogNumber != QLatin1String("3")) {
        return refused(QStringLiteral("fog"), fogNumber);
    }
    return familyMember(QStringLiteral("QXF%1.7z").arg(fogNumber), QString::fromLatin1(kConfigurationAbsent));
}

Status PackageArchives::ExtractNight()
{
    // Night files only add to the folder: what is there stays.
    return familyMember(QStringLiteral("QXL.7z"), QString::fromLatin1(kConfigurationAbsent), true);
}

Status PackageArchives::ExtractDusk()
{
    return familyMember(QStringLiteral("QXD.7z"), QString::fromLatin1(kConfigurationAbsent));
}

Status PackageArchives::ExtractPhysics(const QString& letter, int variant)
{
    const std::optional<QString> mod = modLetter(letter);
    if (!mod) {
        return refused(QStringLiteral("mod"), letter);
    }
    // The letter and the variant together pick the archive ("x" with 1 gives XB.7z). A failure
    // reports the physics detail line rather than the configuration one.
    return familyMember(physicsArchiveName(*mod, variant), QString::fromLatin1(kPhysicsAbsent));
}

Status PackageArchives::ExtractGameFiles()
{
    const QString container = packageFile(kContainer);
    if (!fileExists(container)) {
        return fail(QString::fromLatin1(kConfigurationAbsent));
    }
    const QString packageFolder = gameFile(m_gamePath, QString::fromLatin1(kPackageFolder));
    const QString archive = packageFile(kGameFilesArchive);
    // The game files can be missing without ending the program: the problem is recorded and the
    // game keeps the files it has.
    if (!run({Extract::Flat, container, packageFolder, {kGameFilesArchive}, true, false, true})) {
        recordAbsent(archive);
        return Status::failure(QStringLiteral("%1 could not be unpacked").arg(kGameFilesArchive));
    }
    // CheckMD5 also records a missing file as absent. The failure is returned only in that case,
    // and a mere digest mismatch goes on to unpack.
    if (!m_md5.CheckMD5(archive, kGameFilesArchive) && !fileExists(archive)) {
        return Status::failure(QStringLiteral("%1 absent").arg(kGameFilesArchive));
    }
    // Each of the three files is unpacked flat into the game folder in its own run. The first run
    // that fails stops the loop, and the files unpacked before it stay replaced.
    for (const char* name : {"RichardBurnsRally_SSE.exe", "Misc.rbz", "Scripts.rbz"}) {
        // The archive is there (a game file in use, say, makes the archiver fail): nothing is
        // recorded as absent, the caller learns it from the result.
        if (!run({Extract::Flat, archive, m_gamePath, {QString::fromLatin1(name)}, false, false, false})) {
            return Status::failure(QStringLiteral("%1 could not be unpacked from %2")
                                       .arg(QString::fromLatin1(name), kGameFilesArchive));
        }
    }
    return Status::success();
}

Status PackageArchives::ExtractPhysicsSet(const QString& packName, const QString& physicsSuffix)
{
    // The name is checked before it is joined into the member pattern below.
    if (!isSafePackName(packName)) {
        return fail(QString::fromLatin1(kPackInvalid));
    }
    if (!kPhysicsSuffixes.contains(physicsSuffix)) {
        return refused(QStringLiteral("physics suffix"), physicsSuffix);
    }
    const QString archive = packageFile(kGameFilesArchive);
    if (!fileExists(archive)) {
        return fail(QString::fromLatin1(kConfigurationAbsent));
    }
    (void)m_md5.CheckMD5(archive, kGameFilesArchive);
    // Every file below the folder "<pack><suffix>" of the archive, without folder names.
    if (!run({Extract::Flat,
              archive,
              m_gamePath,
              {packName + physicsSuffix + QStringLiteral("/*")},
              true,
              false,
              false})) {
        return fail(QString::fromLatin1(kConfigurationAbsent));
    }
    return Status::success();
}

Status PackageArchives::ExtractPackFile(const QString& packName)
{
    if (!isSafePackName(packName)) {
        return fail(QString::fromLatin1(kPackInvalid));
    }
    // Pack archives lie directly in the package folder as "<pack>.7z": pack "Group A" reads "Group
    // A.7z", and the same string is its MD5 key.
    const QString archive = packageFile(packName + QStringLiteral(".7z"));
    if (!fileExists(archive)) {
        return fail(QString::fromLatin1(kPackAbsent));
    }
    (void)m_md5.CheckMD5(archive, packName + QStringLiteral(".7z"));
    // Car packs are installed on their own, from outside the package: their members are listed
    // first, and one that would land outside the game folder refuses the whole pack. So does a
    // link: the archiver would leave an empty file in its place, or a link that leads anywhere.
    Result<std::vector<ArchiveMember>> members =
        m_services.archiver.listMembers(archive, m_passwords.package, m_gamePath);
    // Any listing failure is reported as a missing pack file.
    if (!members.ok()) {
        return fail(QString::fromLatin1(kPackAbsent));
    }
    // Every member is checked before anything is unpacked, so a refused pack leaves the game
    // folder as it was.
    for (const ArchiveMember& member : *members) {
        if (!isMemberInside(member.path)) {
            return fail(QString::fromLatin1(kPackInvalid));
        }
        if (member.isLink()) {
            return fail(
                QStringLiteral("%1 holds a link, %2, and a car pack may hold only files.\r\n%3")
                    .arg(packName + QStringLiteral(".7z"), member.path, QString::fromLatin1(kPackInvalid)));
        }
    }
    // The pack is unpacked with folders over the game folder, overwriting whatever is already
    // there.
    if (!run({Extract::WithFolders, archive, {}, {}, true, false, false})) {
        return fail(QString::fromLatin1(kPackAbsent));
    }
    return Status::success();
}

Status PackageArchives::ExtractModPack(const QString& letter)
{
    const std::optional<QString> mod = modLetter(letter);
    if (!mod) {
        return refused(QStringLiteral("mod"), letter);
    }
    // The name is "P" plus the upper-cased letter, so "u" gives PU.7z. A missing file shows up
    // only as a failed run, with the pack detail line.
    if (!run({Extract::WithFolders,
              packageFile(QStringLiteral("P") + *mod + QStringLiteral(".7z")),
              {},
              {},
              true,
              false,
              false})) {
        return fail(QString::fromLatin1(kPackAbsent));
    }
    return Status::success();
}

Status PackageArchives::ExtractSystem()
{
    // System.7z lies in the package folder itself, not in the container. It is unpacked over the
    // game folder after its digest check.
    const QString archive = packageFile(QStringLiteral("System.7z"));
    if (!fileExists(archive)) {
        return fail(QString::fromLatin1(kConfigurationAbsent));
    }
    (void)m_md5.CheckMD5(archive, QStringLiteral("System.7z"));
    if (!run({Extract::WithFolders, archive, {}, {}, true, false, false})) {
        return fail(QString::fromLatin1(kConfigurationAbsent));
    }
    return Status::success();
}

Result<ProcessId> Start3DRatio(const ProgramLauncher& launcher)
{
    // Only the launch result is handed back: a process id on success, the launcher's failure
    // otherwise.
    return launcher.open(QStringLiteral("Tarvo3DRatio.exe"));
}

} // namespace pb
