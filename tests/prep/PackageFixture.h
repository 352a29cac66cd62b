/*
 * Builds the package once, with the 7-Zip found on PATH, and lets each test copy it. Small helpers
 * write and read files, hash them, pack a file map through a QProcess and render INI text with
 * CRLF lines. The Package singleton builds on the first instance() call: the per-choice archives
 * go in an inner folder and are hashed, then stored in xyz.7z. The outer packs are built and
 * hashed, and the whole list is written into QXM.7z. Tests must check ok() before copyTo, and may
 * repack the list with writeList.
 */
#pragma once

// A small package built with the real 7-Zip archiver: the container xyz.7z with its per-choice
// archives, a car pack, mod packs, System.7z and QXM.7z with the MD5 list of all of them. Built
// once per test program, then copied into a fresh game folder for each test.

#include <map>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pb::testfixture {

// Holds a space and double quotes, so these archives open only if the password reaches 7-Zip with
// those characters intact.
inline const QString kPackagePassword = QStringLiteral("pkg pw \"1\"");
inline const QString kContainerPassword = QStringLiteral("box-pw-2");
inline const QString kPackName = QStringLiteral("PackA");

inline QString archiverProgram()
{
    // The first name found on PATH wins; an empty result makes every test fixture's SetUp fail.
    for (const char* name : {"7zz", "7za", "7z"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // Parent folders are created first, so nested relative paths can be written directly.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A missing file reads as "<missing>" rather than as empty bytes, so a test expecting real
    // content fails with a visible value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QByteArray md5Hex(const QString& path)
{
    return QCryptographicHash::hash(readBytes(path), QCryptographicHash::Md5).toHex();
}

// Packs the files (relative path with "/" -> bytes) into the archive. Test-only: the password is
// on the command line here.
inline bool packArchive(const QString& archive, const std::map<QString, QByteArray>& files,
                        const QString& password, const QStringList& extra = {})
{
    QTemporaryDir staging;
    QStringList names;
    for (const auto& [name, bytes] : files) {
        if (!writeBytes(QDir(staging.path()).filePath(name), bytes)) {
            return false;
        }
        names << name;
    }
    // -bso0 and -bsp0 turn off 7-Zip's standard output and progress output.
    QStringList arguments{QStringLiteral("a"), QStringLiteral("-bso0"), QStringLiteral("-bsp0")};
    if (!password.isEmpty()) {
        // -mhe=on also encrypts the archive headers, so even member names need the password. Both
        // switches are added only when a password is given.
        arguments << QStringLiteral("-p") + password << QStringLiteral("-mhe=on");
    }
    // Names are passed relative to the staging folder, so the archive stores paths such as
    // Packs/Config_P.ini; "--" makes names starting with "-" count as file names.
    arguments << extra << QFileInfo(archive).absoluteFilePath() << QStringLiteral("--") << names;
    QDir().mkpath(QFileInfo(archive).path());
    QProcess process;
    process.setWorkingDirectory(staging.path());
    process.start(archiverProgram(), arguments);
    // A run that times out after 60 s, crashes or exits non-zero counts as failure.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// std::map orders sections and keys alphabetically; for example MD5 with a.7z=d1 gives
// "[MD5]\r\na.7z=d1\r\n".
inline QByteArray iniText(const std::map<QString, std::map<QString, QString>>& sections)
{
    QByteArray text;
    for (const auto& [section, keys] : sections) {
        text += "[" + section.toLatin1() + "]\r\n";
        for (const auto& [key, value] : keys) {
            text += key.toLatin1() + "=" + value.toLatin1() + "\r\n";
        }
    }
    return text;
}

// The package, built once.
class Package
{
public:
    static const Package& instance()
    {
        // A function-local static is built once, on the first call, and lives until the program
        // exits, when its temporary folder is deleted.
        static Package package;
        return package;
    }

    bool ok() const { return m_ok; }
    // The template game folder (with Eyoda7698 inside).
    QString gameDir() const { return QDir(m_root.path()).filePath(QStringLiteral("game")); }
    // The digest list as written into QXM.7z.
    const std::map<QString, QString>& digests() const { return m_digests; }

    // Copies the template into an empty folder.
    static bool copyTo(const QString& target)
    {
        // Only files are copied, and their subfolders are recreated. QFile::copy does not
        // overwrite, so a target already holding one of these files makes the copy fail.
        const QString source = instance().gameDir();
        QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString to = QDir(target).filePath(QDir(source).relativeFilePath(file));
            QDir().mkpath(QFileInfo(to).path());
            if (!QFile::copy(file, to)) {
                return false;
            }
        }
        return true;
    }

    // Repacks QXM.7z with this list.
    static bool writeList(const QString& gameDir, const std::map<QString, QString>& digests)
    {
        std::map<QString, QString> keys(digests.begin(), digests.end());
        const QString archive = QDir(gameDir).filePath(QStringLiteral("Eyoda7698/QXM.7z"));
        // 7-Zip's "a" adds to an existing archive, so the old list archive is deleted before the
        // list is packed again.
        QFile::remove(archive);
        return packArchive(archive, {{QStringLiteral("QXM.ini"), iniText({{QStringLiteral("MD5"), keys}})}},
                           kPackagePassword);
    }

private:
    // The build result is kept in m_ok instead of being thrown, so tests can assert on it.
    Package() { m_ok = build(); }

    bool build()
    {
        const QString inner = QDir(m_root.path()).filePath(QStringLiteral("inner"));
        const QString package = QDir(gameDir()).filePath(QStringLiteral("Eyoda7698"));
        // Each inner archive is entered with an empty digest before packing; the later loops use
        // those entries both to hash the archives and to fill the container.
        auto innerArchive = [&](const QString& name, const std::map<QString, QByteArray>& files) {
            const QString path = QDir(inner).filePath(name);
            m_digests[name] = QString();
            return packArchive(path, files, kPackagePassword);
        };
        bool ok = innerArchive(
            QStringLiteral("Config.7z"),
            {{QStringLiteral("Packs/Config_P.ini"),
              iniText({{QStringLiteral("Version"), {{QStringLiteral("version"), QStringLiteral("2.4b")}}},
                       {kPackName, {{QStringLiteral("version"), QStringLiteral("1.0")}}}})},
             {QStringLiteral("Packs/Config_S.ini"), "[Servers]\r\n"}});
        // Each letter gives a mod archive with track settings and a physics file, plus B and D
        // variants that differ only in variant.txt.
        for (const QString letter : {"X", "W", "Y", "Z", "V", "U"}) {
            ok = ok && innerArchive(letter + QStringLiteral(".7z"),
                                    {{QStringLiteral("Maps/TrackSettings.ini"), "mod " + letter.toLatin1()},
                                     {QStringLiteral("Physics/") + letter + QStringLiteral(".txt"), "0"}});
            for (const char* variant : {"B", "D"}) {
                ok = ok &&
                     innerArchive(letter + QLatin1String(variant) + QStringLiteral(".7z"),
                                  {{QStringLiteral("Physics/variant.txt"), letter.toLatin1() + variant}});
            }
        }
        for (const char* name : {"QXCW", "QXCD", "QXF1", "QXF2", "QXF3", "QXD"}) {
            ok = ok && innerArchive(QLatin1String(name) + QStringLiteral(".7z"),
                                    {{QStringLiteral("Weather/weather.ini"), QByteArray(name)}});
        }
        ok = ok &&
             innerArchive(QStringLiteral("QXL.7z"), {{QStringLiteral("Weather/weather.ini"), "night"},
                                                     {QStringLiteral("Plugins/light.dll"), "night light"}});
        ok = ok && innerArchive(QStringLiteral("QXPS.7z"),
                                {{QStringLiteral("RichardBurnsRally_SSE.exe"), "package exe"},
                                 {QStringLiteral("Misc.rbz"), "package misc"},
                                 {QStringLiteral("Scripts.rbz"), "package scripts"},
                                 {QStringLiteral("Other.rbz"), "not wanted"},
                                 {kPackName + QStringLiteral("_w/physics.rbz"), "PackA gravel physics"},
                                 {kPackName + QStringLiteral("_w/deep/more.rbz"), "PackA gravel more"},
                                 {kPackName + QStringLiteral("_z/physics.rbz"), "PackA normal physics"}});
        // Stopping here leaves m_ok false.
        if (!ok) {
            return false;
        }
        // The inner digests are taken from the files in the inner folder, the same bytes later
        // stored in the container.
        for (auto& [name, digest] : m_digests) {
            digest = QString::fromLatin1(md5Hex(QDir(inner).filePath(name)));
        }
        // The container only stores its members; their digests are those of the unpacked files.
        std::map<QString, QByteArray> members;
        for (const auto& [name, digest] : m_digests) {
            members[name] = readBytes(QDir(inner).filePath(name));
        }
        // -mx=0 stores the members without compression.
        ok = packArchive(QDir(package).filePath(QStringLiteral("xyz.7z")), members, kContainerPassword,
                         {QStringLiteral("-mx=0")});
        ok = ok && packArchive(QDir(package).filePath(kPackName + QStringLiteral(".7z")),
                               {{QStringLiteral("Cars/CarA/car.ini"), "[Car]\r\n"}}, kPackagePassword);
        for (const QString letter : {"X", "W", "Y", "Z", "V", "U"}) {
            ok = ok &&
                 packArchive(QDir(package).filePath(QStringLiteral("P") + letter + QStringLiteral(".7z")),
                             {{QStringLiteral("Eyoda7698/Mods/P") + letter + QStringLiteral(".ini"), "mod"}},
                             kPackagePassword);
        }
        ok = ok && packArchive(QDir(package).filePath(QStringLiteral("System.7z")),
                               {{QStringLiteral("RichardBurnsRally_SSE.exe"), "game exe"}}, kPackagePassword);
        if (!ok) {
            return false;
        }
        // The list also covers the container, the car pack and System.7z. The mod packs P*.7z and
        // QXM.7z itself get no entry.
        for (const QString& name :
             {QStringLiteral("xyz.7z"), kPackName + QStringLiteral(".7z"), QStringLiteral("System.7z")}) {
            m_digests[name] = QString::fromLatin1(md5Hex(QDir(package).filePath(name)));
        }
        // The list is written under a single MD5 section; the build succeeds only if that final
        // pack succeeds.
        return writeList(gameDir(), m_digests);
    }

    // Owns the inner folder and the template game folder for the whole program run.
    QTemporaryDir m_root;
    std::map<QString, QString> m_digests;
    bool m_ok = false;
};

} // namespace pb::testfixture
