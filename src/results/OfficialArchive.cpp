/*
 * Builds a rally's password-protected 7z archive in the game's My7zfiles folder and keeps the
 * archive password setting. SaveOfficialArchive checks the game folder and a flag that blocks a
 * second build while one runs. build then loads the password and clears what an earlier build of
 * the same base name left. It writes a web shortcut and the times page, zips the Physics folder
 * and packs every file of the base name with enciphered headers. The archive is then listed with
 * the password to confirm it holds the times page. Failures pass through failed, which shows a
 * message unless silent; the shortcut and zip are removed whether packing succeeded or not.
 */
#include "results/OfficialArchive.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/Archiver.h"
#include "core/Folders.h"
#include "core/GamePath.h"
#include "core/Messages.h"
#include "core/Prompter.h"
#include "core/Text1252.h"
#include "core/Waiter.h"
#include "results/TimesExports.h"

namespace pb {
namespace {

// Nine-digit key texts of the official archive's password.
constexpr SecretKeys kOfficialArchiveKeys{583920174, 271649358};

// The built-in password, enciphered under those keys: 72 bytes, 96 Base64 characters.
constexpr char kOfficialArchivePasswordBuiltIn[] =
    "Hh1mhAy9I7f61sZb9M+GK+Io2B4VXuB0GV1H2KN3lzRq769KHCK+3NOhEJhpf3POGNrHDTj6USPEtYsFZBGlEhDaI6dMqx2o";

// Restores the guard when a build ends, however it ends.
class BuildGuard
{
public:
    // Raises the flag for the guard's lifetime; the destructor lowers it on any return from build,
    // so a failed build never blocks the next one.
    explicit BuildGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BuildGuard() { m_flag = false; }
    BuildGuard(const BuildGuard&) = delete;
    BuildGuard& operator=(const BuildGuard&) = delete;

private:
    bool& m_flag;
};

// The files of the folder that belong to this rally's archive: the base name, a point, anything.
QStringList filesOfBase(const QString& folder, const QString& baseName)
{
    QStringList files;
    const QString prefix = baseName + QLatin1Char('.');
    // Hidden and system entries are listed too, so a leftover with those attributes is still
    // removed before a build and packed by it.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The prefix includes the point, so the base "123-Jo_R" matches "123-Jo_R.7z" but not
        // "123-Jo_Rally.7z".
        if (entry.fileName().startsWith(prefix)) {
            files << entry.absoluteFilePath();
        }
    }
    return files;
}

// Writes an Internet shortcut in Windows-1252 with CR LF lines; QSaveFile writes to a temporary
// file and replaces the path only on commit, so a failed write leaves no partial shortcut.
Status writeShortcut(const QString& path, const QString& url)
{
    QSaveFile file(path);
    const QByteArray text =
        toWin1252(QStringLiteral("[InternetShortcut]\r\nURL=") + url + QStringLiteral("\r\n"));
    // A short write counts as a failure, like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return Status::failure(QStringLiteral("Cannot write %1").arg(path));
    }
    return Status::success();
}

// A process that could not be run keeps its own status; one that ran without success gives its
// exit code and trimmed standard error.
Status archiverRan(const Result<ProcessOutcome>& outcome, const QString& archive)
{
    if (!outcome.ok()) {
        return outcome.status();
    }
    if (!outcome->succeeded()) {
        return Status::failure(outcome->exitCode,
                               QStringLiteral("7-Zip could not build %1: %2")
                                   .arg(archive, QString::fromUtf8(outcome->standardError).trimmed()));
    }
    return Status::success();
}

} // namespace

Result<QString> LoadOfficialArchivePassword(platform::SettingsStore& store)
{
    return loadSecretSetting(store, kOfficialArchivePasswordSetting, kOfficialArchiveKeys,
                             QByteArray(kOfficialArchivePasswordBuiltIn));
}

Status StoreOfficialArchivePassword(platform::SettingsStore& store, const QString& password)
{
    return storeSecretSetting(store, kOfficialArchivePasswordSetting, kOfficialArchiveKeys, password);
}

QString officialArchiveBaseName(const QString& accountNumber, const QString& loginName,
                                const QString& rallyId)
{
    QString name = accountNumber + QLatin1Char('-') +
                   QString(loginName).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('_') +
                   rallyId;
    // The removal comes before the character replacements, so a "_-" that a replacement creates
    // stays: a rally "x:-y" ends the name in "_x_-y".
    name.remove(QStringLiteral("_-"));
    for (QChar& c : name) {
        // Control characters, DEL, path separators, ":" and the wildcards become "_": a login
        // "Jo/Smith" gives "Jo_Smith".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    // Replacement scans from the left without overlap: "a..b" gives "a__b" and "..." gives "__.".
    name.replace(QStringLiteral(".."), QStringLiteral("__"));
    // A leading "-" arises when the account number is empty: "", "Jo", "R" give "-Jo_R", then
    // "_Jo_R".
    if (name.startsWith(QLatin1Char('-'))) {
        name[0] = QLatin1Char('_');
    }
    return name;
}

OfficialArchive::OfficialArchive(Archiver& archiver, platform::SettingsStore& store, Prompter& prompter,
                                 const MessageTexts& messages, Waiter& waiter)
    : m_archiver(archiver), m_store(store), m_prompter(prompter), m_messages(messages), m_waiter(waiter)
{}

Result<OfficialArchiveBuilt> OfficialArchive::SaveOfficialArchive(const OfficialArchiveInput& input,
                                                                  bool silent)
{
    // This message is shown even in a silent build, and before the guard is taken.
    if (input.gamePath.isEmpty()) {
        m_prompter.tell(
            m_messages.GetMessageText(QStringLiteral("M13"), QStringLiteral("Your game is not installed !")),
            {}, PromptIcon::Critical);
        return Status::failure(QStringLiteral("No game folder"));
    }
    // The build waits and lets events run: a second start meanwhile (the menu entry, the session
    // close) must not pack the same files at the same time.
    if (m_building) {
        return Status::failure(QStringLiteral("The official file is being built already"));
    }
    const BuildGuard guard(m_building);
    return build(input, silent);
}

Result<OfficialArchiveBuilt> OfficialArchive::build(const OfficialArchiveInput& input, bool silent)
{
    // A password setting that cannot be loaded stops the build before any file is touched.
    const Result<QString> password = LoadOfficialArchivePassword(m_store);
    if (!password.ok()) {
        return failed(password.status(), silent);
    }
    // The archive is never packed open.
    if (password->isEmpty()) {
        return failed(Status::failure(QStringLiteral("The setting %1 holds an empty password")
                                          .arg(QString::fromLatin1(kOfficialArchivePasswordSetting.key))),
                      silent);
    }
    // mkpath also succeeds when the folder already exists.
    const QString folder = gameFile(input.gamePath, QStringLiteral("My7zfiles"));
    if (!QDir().mkpath(folder)) {
        return failed(Status::failure(QStringLiteral("Cannot create the folder %1").arg(folder)), silent);
    }
    const QString baseName = officialArchiveBaseName(input.accountNumber, input.loginName, input.rallyId);
    const QString base = QDir(GetShortPath(folder)).filePath(baseName);

    // What an earlier build of this rally left.
    for (const QString& file : filesOfBase(folder, baseName)) {
        QFile::remove(file);
    }
    m_waiter.processEvents();
    m_waiter.sleep(std::chrono::milliseconds(1000));

    // The shortcut is written only once an address is known; a write failure stops the build even
    // when silent.
    if (!input.allTimesUrl.isEmpty()) {
        if (const Status shortcut = writeShortcut(base + QStringLiteral(".url"), input.allTimesUrl);
            !shortcut) {
            return failed(shortcut, silent);
        }
    }
    // A silent build goes on without the times page and packs what there is.
    const Status html = ExportListViewHtml(input.rows, base + QStringLiteral(".html"), input.programVersion);
    // A failed page in a non-silent build is reported here and returned without passing through
    // failed; in a silent build html stays false and the member check below is skipped.
    if (!html && !silent) {
        m_prompter.tell(m_messages.GetMessageText(QStringLiteral("M14"),
                                                  QStringLiteral("Error during the times recording")));
        return html;
    }

    // The hook runs once the shortcut and page exist, before the pauses and the packing.
    if (m_packingStarted) {
        m_packingStarted();
    }
    // The pause is used twice around the event processing: the default 1000 gives two one-second
    // waits.
    const std::chrono::milliseconds pause(input.pauseMode);
    m_waiter.sleep(pause);
    m_waiter.processEvents();
    m_waiter.sleep(pause);

    OfficialArchiveBuilt built;
    const QString physics = gameFile(input.gamePath, QStringLiteral("Physics"));
    // physicsFolderFound is set whenever the folder exists, before the zip's outcome is known.
    if (QFileInfo(physics).isDir()) {
        built.physicsFolderFound = true;
        const QString zip = base + QStringLiteral(".zip");
        // "--" ends the switches, so a path beginning with "-" is never read as one; the "*" under
        // Physics takes the folder's contents.
        const Result<ProcessOutcome> zipped =
            m_archiver.run({QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx=9"),
                            QStringLiteral("--"), zip, QDir(physics).filePath(QStringLiteral("*"))},
                           {}, folder);
        // A warning (exit code 1: some files could not be read) leaves a zip of the rest, which goes
        // in. A zip that failed otherwise stays out, and the times are packed all the same.
        if (!zipped.ok() || zipped->crashed || zipped->exitCode >= 2) {
            QFile::remove(zip);
        }
    }

    const QString archive = base + QStringLiteral(".7z");
    QStringList arguments = {QStringLiteral("a"),       QStringLiteral("-t7z"), QStringLiteral("-mx=9"),
                             QStringLiteral("-mhe=on"), QStringLiteral("--"),   archive};
    // At this point the files of the base name are the page, the shortcut if written, and the zip
    // if kept.
    arguments << filesOfBase(folder, baseName);
    Status packed = archiverRan(m_archiver.run(arguments, *password, folder), archive);
    if (packed) {
        // The archive must open with the password and hold the times.
        const Result<std::vector<ArchiveMember>> members = m_archiver.listMembers(archive, *password, folder);
        // The lambda dereferences members, so it is called only on the branch where members.ok()
        // holds.
        const auto holds = [&members](const QString& path) {
            return std::any_of(members->begin(), members->end(),
                               [&path](const ArchiveMember& member) { return member.path == path; });
        };
        if (!members.ok()) {
            packed = members.status();
        } else if (html && !holds(baseName + QStringLiteral(".html"))) {
            packed = Status::failure(QStringLiteral("%1 does not hold the times").arg(archive));
        }
    }
    // Only this archive's shortcut and zip go; other rallies' files stay.
    QFile::remove(base + QStringLiteral(".url"));
    QFile::remove(base + QStringLiteral(".zip"));
    if (!packed) {
        // An archive that failed to pack or to verify is removed, so none that was not checked
        // stays.
        QFile::remove(archive);
        return failed(packed, silent);
    }
    built.archivePath = archive;
    if (!silent) {
        m_prompter.tell(
            m_messages.GetMessageText(QStringLiteral("M15"), QStringLiteral("File saved in")) +
                QLatin1Char(' ') + QDir::toNativeSeparators(archive) + QLatin1Char(' ') +
                m_messages.GetMessageText(QStringLiteral("M16"), QStringLiteral("in your Replays Folder")),
            {}, PromptIcon::Information);
    }
    return built;
}

// Shows the status's message unless silent and returns the same status as a failed result.
Result<OfficialArchiveBuilt> OfficialArchive::failed(const Status& status, bool silent)
{
    if (!silent) {
        m_prompter.tell(QStringLiteral("The official file could not be built.\r\n") + status.message(), {},
                        PromptIcon::Exclamation);
    }
    return status;
}

} // namespace pb
