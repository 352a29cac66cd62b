/*
 * Exercises PackageArchives in two ways. The first fixture unpacks a fixture-built package with
 * the real 7-Zip in a temporary game folder. It wires QtProcessRunner, Processes and Archiver into
 * PackageArchives with a fake prompter, waiter and exit recorder, then checks the unpacked files,
 * the InstallErrors text and the prompts. The second fixture puts placeholder archives in place
 * and uses a recording FakeProcessRunner, so only the arguments, working folder and standard input
 * of each command are checked. Most tests call CheckInstallation before any Extract routine, the
 * same order start-up uses.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Archiver.h"
#include "core/InstallErrors.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeWaiter.h"
#include "fakes/RecordingInstallationExit.h"
#include "prep/PackageArchives.h"
#include "prep/PackageFixture.h"

using namespace pb;
using namespace pb::testfixture;

namespace {

// Closing line of every broken-installation prompt; failures() cuts it off to get the message
// before it, and the last test expects it joined to that message by "\r\n".
const QString kInvalid = QStringLiteral("Your installation of Eyoda7698 is not valid !!!");

// A fresh copy of the package in a game folder, unpacked by the real archiver.
class PackageArchivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp skips the test body, so a missing 7-Zip or a failed package
        // build stops each test here rather than showing up as misleading failures later.
        ASSERT_FALSE(archiverProgram().isEmpty()) << "7-Zip is needed";
        ASSERT_TRUE(Package::instance().ok()) << "the test package could not be built";
        ASSERT_TRUE(QDir().mkpath(game()));
        ASSERT_TRUE(QDir().mkpath(temp()));
        // Every test gets its own copy, so tests that delete, repack or overwrite package files
        // leave the shared template untouched.
        ASSERT_TRUE(Package::copyTo(game()));
    }

    QString game() const { return m_dir.filePath(QStringLiteral("game")); }
    QString temp() const { return m_dir.filePath(QStringLiteral("tmp")); }
    QString gameFile(const QString& relative) const { return QDir(game()).filePath(relative); }
    QString packageFile(const QString& name) const { return gameFile(QStringLiteral("Eyoda7698/") + name); }

    // The first password opens the package's own archives and the second opens the container
    // xyz.7z; tests swap one of them for a wrong value to see which routines notice.
    PackageArchives archives(ArchivePasswords passwords = {kPackagePassword, kContainerPassword})
    {
        return PackageArchives({.archiver = archiver,
                                .prompter = prompter,
                                .waiter = waiter,
                                .installErrors = installErrors,
                                .installationExit = exit},
                               game(), temp(), std::move(passwords));
    }

    // The broken-installation messages shown so far.
    std::vector<QString> failures() const
    {
        // Prompts that do not end in kInvalid, such as the start-up "Configuration file absent !",
        // are skipped; "Configuration File absent !\r\n" followed by kInvalid gives "Configuration
        // File absent !" once trimmed() drops the "\r\n".
        std::vector<QString> texts;
        for (const auto& prompt : prompter.prompts()) {
            if (prompt.text.endsWith(kInvalid)) {
                texts.push_back(prompt.text.left(prompt.text.size() - kInvalid.size()).trimmed());
            }
        }
        return texts;
    }

    QTemporaryDir m_dir;
    InstallErrors installErrors;
    // Declaration order matters: the runner, Processes and Archiver each take the member declared
    // before them, so they must be built in this order. The real runner waits through
    // defaultWaiter(), while PackageArchives itself gets the fake waiter.
    QtProcessRunner runner{defaultWaiter()};
    Processes processes{runner, defaultWaiter(), installErrors};
    Archiver archiver{processes, archiverProgram()};
    testkit::FakePrompter prompter;
    testkit::FakeWaiter waiter;
    testkit::RecordingInstallationExit exit;
};

TEST_F(PackageArchivesTest, SoundPackagePassesTheStartUpChecksAndGivesTheConfigurationVersion)
{
    PackageArchives package = archives();
    package.CheckInstallation();
    // CheckInstallation has already unpacked the digest list into the temporary folder;
    // ExtractConfig takes the version from Config_P.ini, packed as 2.4b, and returns it as "for
    // 2.4b".
    const Result<QString> version = package.ExtractConfig();

    ASSERT_TRUE(version.ok()) << version.status().message().toStdString();
    EXPECT_EQ(*version, QStringLiteral("for 2.4b"));
    EXPECT_EQ(installErrors.text(), QString());
    EXPECT_TRUE(prompter.prompts().empty());
    // The digest list comes out of QXM.7z into the temporary folder, not the game folder.
    EXPECT_TRUE(QFileInfo(QDir(temp()).filePath(QStringLiteral("QXM.ini"))).isFile());
    EXPECT_EQ(readBytes(packageFile(QStringLiteral("Config_S.ini"))), QByteArray("[Servers]\r\n"));
    EXPECT_TRUE(QFileInfo(packageFile(QStringLiteral("Config_P.ini"))).isFile());
}

TEST_F(PackageArchivesTest, MissingContainerEndsStartUpWithConfigurationFileAbsent)
{
    // Without the container, no archive packed inside it can be reached.
    ASSERT_TRUE(QFile::remove(packageFile(QStringLiteral("xyz.7z"))));
    PackageArchives package = archives();
    package.CheckInstallation();
    const Result<QString> config = package.ExtractConfig();
    EXPECT_TRUE(isBrokenInstallation(config.status()));
    EXPECT_EQ(config.status().message(), QStringLiteral("Configuration File absent !"));

    EXPECT_EQ(failures(), std::vector<QString>{QStringLiteral("Configuration File absent !")});
    // The recorder counts how often the program would have ended; it is read before the later
    // calls, which prompt again.
    EXPECT_EQ(exit.ends, 1) << "the program ends at the message";
    // The check before it recorded the missing container by its path alone.
    EXPECT_EQ(installErrors.text(), packageFile(QStringLiteral("xyz.7z")) + QStringLiteral("absent, "));

    // Every routine that needs the container stops the same way.
    prompter.clear();
    // Both routines need an archive from the container, so each shows the same message again once
    // the prompts are cleared.
    EXPECT_FALSE(package.ExtractDampWeather().ok());
    EXPECT_FALSE(package.ExtractPhysics(QStringLiteral("W"), 1).ok());
    EXPECT_EQ(failures(), (std::vector<QString>{QStringLiteral("Configuration File absent !"),
                                                QStringLiteral("Configuration File absent !")}));
}

TEST_F(PackageArchivesTest, ChangedAndMissingArchivesAreRecordedOnceOverSeveralPasses)
{
    // The list disagrees on the container and lacks QXPS.7z.
    std::map<QString, QString> list = Package::instance().digests();
    // A digest that differs from the real container's makes the container count as changed;
    // dropping QXPS.7z leaves that archive without a key to check against.
    list[QStringLiteral("xyz.7z")] = QStringLiteral("0123456789abcdef0123456789abcdef");
    list.erase(QStringLiteral("QXPS.7z"));
    ASSERT_TRUE(Package::writeList(game(), list));
    // System.7z is absent from the folder altogether. In this test it shows up only as a prompt
    // from ExtractSystem and is not added to the InstallErrors text.
    ASSERT_TRUE(QFile::remove(packageFile(QStringLiteral("System.7z"))));

    // Two passes share one InstallErrors, so the text at the end shows that an item already
    // recorded is not added again.
    for (int pass = 0; pass < 2; ++pass) {
        PackageArchives package = archives();
        package.CheckInstallation();
        // A container whose digest differs is still usable: the configuration and the game files
        // both come out of it.
        ASSERT_TRUE(package.ExtractConfig().ok());
        ASSERT_TRUE(package.ExtractGameFiles().ok());
        EXPECT_FALSE(package.ExtractSystem().ok());
    }
    // The game files were unpacked all the same.
    EXPECT_EQ(readBytes(gameFile(QStringLiteral("RichardBurnsRally_SSE.exe"))), QByteArray("package exe"));
    // Each of the two keys appears once even though both passes checked them.
    EXPECT_EQ(installErrors.text(), QStringLiteral("xyz.7z, QXPS.7z, "));
    EXPECT_EQ(failures(), (std::vector<QString>{QStringLiteral("Configuration File absent !"),
                                                QStringLiteral("Configuration File absent !")}));
}

TEST_F(PackageArchivesTest, MissingDigestListIsToldOnceAndEveryCheckThenRecordsItsKey)
{
    // QXM.7z holds the digest list; without it there is nothing to compare the archives against.
    ASSERT_TRUE(QFile::remove(packageFile(QStringLiteral("QXM.7z"))));
    PackageArchives package = archives();
    package.CheckInstallation();
    // Only the single start-up prompt appears, worded with a lowercase "file" and without
    // kInvalid, so start-up goes on.
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, QStringLiteral("Configuration file absent !"));
    EXPECT_EQ(installErrors.text(), QStringLiteral("xyz.7z, "));
}

// Items in InstallErrors are compared as whole strings. The earlier item contains "QXCW.7z" but
// does not stop that key from being recorded separately.
TEST_F(PackageArchivesTest, AMissingCheckedFileIsRecordedByItsPathOnly)
{
    // The item names the file; a key that is part of an earlier item's text is still recorded on
    // its own, since items are compared whole.
    installErrors.addItem(QStringLiteral("old QXCW.7z note"));
    PackageArchives package = archives();
    package.CheckInstallation();
    const QString missing = gameFile(QStringLiteral("nothere.7z"));
    // Checking the same missing file twice leaves one item, its full path followed by "absent, ".
    EXPECT_FALSE(package.md5().CheckMD5(missing, QStringLiteral("nothere.7z")));
    EXPECT_FALSE(package.md5().CheckMD5(missing, QStringLiteral("nothere.7z")));
    // The container's bytes cannot match the QXCW.7z digest, so this check fails and records the
    // key.
    EXPECT_FALSE(
        package.md5().CheckMD5(gameFile(QStringLiteral("Eyoda7698/xyz.7z")), QStringLiteral("QXCW.7z")));
    EXPECT_EQ(installErrors.text(),
              QStringLiteral("old QXCW.7z note, ") + missing + QStringLiteral("absent, QXCW.7z, "));
}

TEST_F(PackageArchivesTest, WrongPasswordsAreCaughtEvenWithFilesLeftFromAnEarlierStart)
{
    {
        // This run leaves Config.7z, QXD.7z and QXM.ini on disk; the later objects must not accept
        // those leftovers.
        PackageArchives good = archives();
        good.CheckInstallation();
        ASSERT_TRUE(good.ExtractConfig().ok());
        ASSERT_TRUE(good.ExtractDusk().ok());
    }
    // Config.7z, QXD.7z and QXM.ini now lie in place from the good run.
    PackageArchives wrongContainer = archives({kPackagePassword, QStringLiteral("wrong")});
    // With the wrong container password, the configuration fails even though Config.7z is already
    // in place from the earlier run.
    EXPECT_FALSE(wrongContainer.ExtractConfig().ok());
    EXPECT_FALSE(wrongContainer.ExtractDusk().ok());
    EXPECT_EQ(failures(), (std::vector<QString>{QStringLiteral("Version configuration file absent !"),
                                                QStringLiteral("Configuration File absent !")}));

    prompter.clear();
    PackageArchives wrongPackage = archives({QStringLiteral("wrong"), kContainerPassword});
    // With the wrong package password, QXM.7z cannot be opened, so the list cannot be read and the
    // container is recorded by its key.
    wrongPackage.CheckInstallation();
    // The list cannot be unpacked: the user is told, the old list is gone, start-up goes on.
    EXPECT_EQ(prompter.prompts().at(0).text, QStringLiteral("Configuration file invalid !"));
    // The QXM.ini left by the good run is removed rather than trusted.
    EXPECT_FALSE(QFileInfo::exists(QDir(temp()).filePath(QStringLiteral("QXM.ini"))));
    EXPECT_TRUE(installErrors.contains(QStringLiteral("xyz.7z")));
    EXPECT_FALSE(wrongPackage.ExtractConfig().ok());
    EXPECT_EQ(failures(), std::vector<QString>{QStringLiteral("Version configuration file invalid !")});
    // No password ever lands in the problem list.
    for (const QString& secret : {kPackagePassword, kContainerPassword, QStringLiteral("wrong")}) {
        EXPECT_FALSE(installErrors.text().contains(secret));
    }
}

TEST_F(PackageArchivesTest, WeatherAndLightArchivesLandOverTheGameFolder)
{
    PackageArchives package = archives();
    package.CheckInstallation();
    // A weather file the game already has, used to see which routines overwrite files and which
    // keep them.
    ASSERT_TRUE(writeBytes(gameFile(QStringLiteral("Weather/weather.ini")), "game's own"));

    // The night archive is unpacked with -aos, which skips existing files, as the command test
    // below checks.
    ASSERT_TRUE(package.ExtractNight().ok());
    // Night only adds: the existing file stays, the missing one arrives.
    EXPECT_EQ(readBytes(gameFile(QStringLiteral("Weather/weather.ini"))), QByteArray("game's own"));
    EXPECT_EQ(readBytes(gameFile(QStringLiteral("Plugins/light.dll"))), QByteArray("night light"));

    // Fog and cloudy weather overwrite: weather.ini takes the content packed into QXF2.7z and then
    // QXCD.7z.
    ASSERT_TRUE(package.ExtractFog(QStringLiteral("2")).ok());
    EXPECT_EQ(readBytes(gameFile(QStringLiteral("Weather/weather.ini"))), QByteArray("QXF2"));
    ASSERT_TRUE(package.ExtractCloudyWeather().ok());
    EXPECT_EQ(readBytes(gameFile(QStringLiteral("Weather/weather.ini"))), QByteArray("QXCD"));

    // A lowercase "y" still reaches Y.7z; only Maps/TrackSettings.ini is taken from it, into the
    // Maps folder.
    ASSERT_TRUE(package.ExtractModArchive(QStringLiteral("y")).ok());
    EXPECT_EQ(readBytes(gameFile(QStringLiteral("Maps/TrackSettings.ini"))), QByteArray("mod Y"));
    // Only the track settings come out of the mod archive.
    EXPECT_FALSE(QFileInfo::exists(gameFile(QStringLiteral("Physics/Y.txt"))));
    EXPECT_EQ(installErrors.text(), QString());

    // The fixture packs only QXF1 to QXF3, so fog "4" has no archive.
    EXPECT_FALSE(package.ExtractFog(QStringLiteral("4")).ok());
}

TEST_F(PackageArchivesTest, PhysicsSetAndGameFilesComeOutWithoutFolderNames)
{
    PackageArchives package = archives();
    package.CheckInstallation();
    // Only the executable, Misc.rbz and Scripts.rbz are named for extraction, so Other.rbz in the
    // same archive stays packed.
    ASSERT_TRUE(package.ExtractGameFiles().ok());
    // The pack name plus the suffix selects the folder PackA_w inside QXPS.7z. Its files,
    // including deep/more.rbz, come out flat into the game folder.
    ASSERT_TRUE(package.ExtractPhysicsSet(kPackName, QStringLiteral("_w")).ok());

    EXPECT_EQ(readBytes(gameFile(QStringLiteral("Misc.rbz"))), QByteArray("package misc"));
    EXPECT_EQ(readBytes(gameFile(QStringLiteral("Scripts.rbz"))), QByteArray("package scripts"));
    EXPECT_FALSE(QFileInfo::exists(gameFile(QStringLiteral("Other.rbz"))));
    EXPECT_EQ(readBytes(gameFile(QStringLiteral("physics.rbz"))), QByteArray("PackA gravel physics"));
    EXPECT_EQ(readBytes(gameFile(QStringLiteral("more.rbz"))), QByteArray("PackA gravel more"));
    EXPECT_EQ(installErrors.text(), QString());
}

TEST_F(PackageArchivesTest, PackArchivesAreCheckedAndRefusedWhenTheyReachOutsideTheGameFolder)
{
    PackageArchives package = archives();
    package.CheckInstallation();
    // Car packs keep their folders under the game folder, giving Cars/CarA/car.ini.
    ASSERT_TRUE(package.ExtractPackFile(kPackName).ok());
    EXPECT_TRUE(QFileInfo(gameFile(QStringLiteral("Cars/CarA/car.ini"))).isFile());
    // Mod letter W selects PW.7z. Its member path starts with Eyoda7698, so the ini file lands
    // inside the package folder.
    ASSERT_TRUE(package.ExtractModPack(QStringLiteral("W")).ok());
    EXPECT_TRUE(QFileInfo(packageFile(QStringLiteral("Mods/PW.ini"))).isFile());
    EXPECT_EQ(installErrors.text(), QString());

    // A pack whose member carries an absolute path.
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath(QStringLiteral("evil.txt"));
    ASSERT_TRUE(writeBytes(target, "evil"));
    // 7-Zip's -spf switch stores the full absolute path of the file being added.
    QProcess pack;
    pack.start(archiverProgram(),
               {QStringLiteral("a"), QStringLiteral("-spf"), QStringLiteral("-p") + kPackagePassword,
                packageFile(QStringLiteral("Evil.7z")), target});
    ASSERT_TRUE(pack.waitForFinished(60000) && pack.exitCode() == 0);
    // The source is deleted so that the check below can tell whether unpacking recreated it.
    ASSERT_TRUE(QFile::remove(target));
    // This pack is refused before unpacking ("Pack File invalid !"), so the absolute-path member
    // is never written.
    EXPECT_FALSE(package.ExtractPackFile(QStringLiteral("Evil")).ok());
    EXPECT_FALSE(QFileInfo::exists(target));

    // An absent pack and a name that climbs out of the package folder are refused with different
    // messages, in this order.
    EXPECT_FALSE(package.ExtractPackFile(QStringLiteral("Missing")).ok());
    EXPECT_FALSE(package.ExtractPackFile(QStringLiteral("../Eyoda7698/PackA")).ok());
    EXPECT_EQ(failures(), (std::vector<QString>{QStringLiteral("Pack File invalid !"),
                                                QStringLiteral("Pack File absent !"),
                                                QStringLiteral("Pack File invalid !")}));
}

// A link in a car pack, whether it leads out of the game folder or stays inside, refuses the
// pack before anything is unpacked: the archiver would leave an empty stub file for the first.
TEST_F(PackageArchivesTest, APackHoldingALinkIsRefusedWithItsNameAndLeavesNothing)
{
    PackageArchives package = archives();
    package.CheckInstallation();
    // One link climbs out of the package and one points to a file beside it; both must refuse the
    // pack in the same way.
    for (const char* target : {"../../../secret", "car.ini"}) {
        SCOPED_TRACE(target);
        QTemporaryDir staging;
        ASSERT_TRUE(writeBytes(QDir(staging.path()).filePath(QStringLiteral("Cars/CarL/car.ini")), "car"));
        ASSERT_TRUE(QFile::link(QString::fromLatin1(target),
                                QDir(staging.path()).filePath(QStringLiteral("Cars/CarL/link.ini"))));
        // 7-Zip's "a" command adds to an existing archive, so the previous pass's archive is
        // removed first.
        QFile::remove(packageFile(QStringLiteral("Linked.7z")));
        QProcess pack;
        pack.setWorkingDirectory(staging.path());
        // The -snl switch stores symbolic links as links rather than the files they point to.
        pack.start(archiverProgram(),
                   {QStringLiteral("a"), QStringLiteral("-snl"), QStringLiteral("-p") + kPackagePassword,
                    packageFile(QStringLiteral("Linked.7z")), QStringLiteral("Cars")});
        ASSERT_TRUE(pack.waitForFinished(60000) && pack.exitCode() == 0);

        prompter.clear();
        EXPECT_FALSE(package.ExtractPackFile(QStringLiteral("Linked")).ok());
        // The message names the archive and the link member before the generic invalid-pack line.
        EXPECT_EQ(failures(), std::vector<QString>{QStringLiteral(
                                  "Linked.7z holds a link, Cars/CarL/link.ini, and a car pack may hold only "
                                  "files.\r\nPack File invalid !")});
        EXPECT_FALSE(QFileInfo::exists(gameFile(QStringLiteral("Cars/CarL/link.ini"))));
        EXPECT_FALSE(QFileInfo(gameFile(QStringLiteral("Cars/CarL/link.ini"))).isSymLink());
        // The ordinary file in the same pack is not unpacked either, so nothing from the refused
        // pack reaches the game folder.
        EXPECT_FALSE(QFileInfo::exists(gameFile(QStringLiteral("Cars/CarL/car.ini"))));
    }
}

TEST(PackNames, OnlyPlainNamesNameAnArchive)
{
    // Spaces, dots and dashes inside a name are accepted.
    for (const char* good : {"PackA", "Pack 2010", "WRC.Pack", "N4-Cars"}) {
        EXPECT_TRUE(isSafePackName(QString::fromLatin1(good))) << good;
    }
    for (const char* bad :
         {"", " ", "../PackA", "..", "a/b", "a\\b", "C:Pack", "-rf", "Pack*", "Pack?", "[ab]"}) {
        EXPECT_FALSE(isSafePackName(QString::fromLatin1(bad))) << bad;
    }
    // ".." counts only as a whole path segment, so "a..b/c" stays inside, and both separators are
    // accepted.
    for (const char* inside : {"Cars/CarA/car.ini", "Cars\\CarA", "a..b/c"}) {
        EXPECT_TRUE(isMemberInside(QString::fromLatin1(inside))) << inside;
    }
    // Rooted paths, drive paths, any climb above the start and the empty path are all treated as
    // outside.
    for (const char* outside : {"/etc/passwd", "\\Windows\\x", "C:\\x", "Cars/../../x", "..\\x", ""}) {
        EXPECT_FALSE(isMemberInside(QString::fromLatin1(outside))) << outside;
    }
}

// The archiver's command lines, read from a recording runner.
class ArchiverCommandsTest : public ::testing::Test
{
protected:
    // The fake runner unpacks nothing, so every archive the routines look for is written
    // beforehand as a one-byte placeholder.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(packageFolder()));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("tmp"))));
        // Every archive "unpacked" from the container is already in place.
        for (const QString name : {"xyz.7z", "QXM.7z", "Config.7z", "Config_P.ini", "Config_S.ini", "QXPS.7z",
                                   "QXL.7z", "QXF3.7z", "System.7z", "PackA.7z"}) {
            ASSERT_TRUE(writeBytes(QDir(packageFolder()).filePath(name), "x"));
        }
        // Each letter gets a base archive and the B and D variants, for example W.7z, WB.7z and
        // WD.7z, matching the names ExtractPhysics builds.
        for (const QString letter : {"X", "W", "Y", "Z", "V", "U"}) {
            for (const QString suffix : {"", "B", "D"}) {
                ASSERT_TRUE(writeBytes(QDir(packageFolder()).filePath(letter + suffix + ".7z"), "x"));
            }
        }
    }

    QString game() const { return m_dir.filePath(QStringLiteral("game")); }
    QString packageFolder() const { return QDir(game()).filePath(QStringLiteral("Eyoda7698")); }

    PackageArchives archives()
    {
        return PackageArchives({.archiver = archiver,
                                .prompter = prompter,
                                .waiter = waiter,
                                .installErrors = installErrors,
                                .installationExit = exit},
                               game(), m_dir.filePath(QStringLiteral("tmp")),
                               {QStringLiteral("inner-secret"), QStringLiteral("outer-secret")});
    }

    QTemporaryDir m_dir;
    InstallErrors installErrors;
    testkit::FakeProcessRunner runner;
    testkit::FakeWaiter waiter;
    Processes processes{runner, waiter, installErrors};
    // The program path only appears as text, in the recorded commands and in the problem item
    // checked below.
    Archiver archiver{processes, QStringLiteral("/usr/bin/7zz")};
    testkit::FakePrompter prompter;
    testkit::RecordingInstallationExit exit;
};

TEST_F(ArchiverCommandsTest, PhysicsArchiveNamesFollowTheModAndTheVariant)
{
    struct Case
    {
        const char* letter;
        int variant;
        const char* archive;
    };
    // Variant 1 adds B and 2 adds D; 0 and 3 use the bare letter, and lowercase "u" maps to UB.7z.
    const Case cases[] = {{"W", 1, "WB.7z"}, {"W", 2, "WD.7z"}, {"W", 0, "W.7z"}, {"X", 0, "X.7z"},
                          {"Y", 1, "YB.7z"}, {"Z", 2, "ZD.7z"}, {"V", 3, "V.7z"}, {"u", 1, "UB.7z"}};
    for (const Case& c : cases) {
        const std::size_t before = runner.runs().size();
        PackageArchives package = archives();
        ASSERT_TRUE(package.ExtractPhysics(QString::fromLatin1(c.letter), c.variant).ok()) << c.letter;
        // Exactly two runs per call: taking the archive out of the container, then unpacking it.
        ASSERT_EQ(runner.runs().size(), before + 2);
        const ProcessCommand& fromContainer = runner.runs()[before];
        const ProcessCommand& unpack = runner.runs()[before + 1];
        const QString archive = QString::fromLatin1(c.archive);
        // The archive is taken out of the container into the package folder. "--" ends the
        // switches before the paths.
        EXPECT_EQ(fromContainer.arguments, (QStringList{"e", "-o" + packageFolder(), "-r", "-aoa", "--",
                                                        QDir(packageFolder()).filePath("xyz.7z"), archive}))
            << c.archive;
        // The unpack uses "x", which keeps member folders, with no -o switch, so the working
        // folder checked next decides where files land.
        EXPECT_EQ(unpack.arguments,
                  (QStringList{"x", "-r", "-aoa", "--", QDir(packageFolder()).filePath(archive)}))
            << c.archive;
        EXPECT_EQ(unpack.workingDirectory, game());
        // Passwords travel only on standard input, each written twice with a newline; the
        // container gets the second password and the inner archive the first.
        EXPECT_EQ(fromContainer.standardInput, QByteArray("outer-secret\nouter-secret\n"));
        EXPECT_EQ(unpack.standardInput, QByteArray("inner-secret\ninner-secret\n"));
    }
    // An unknown letter and an empty letter are refused.
    EXPECT_FALSE(archives().ExtractPhysics(QStringLiteral("Q"), 0).ok());
    EXPECT_FALSE(archives().ExtractPhysics(QString(), 0).ok());
}

TEST_F(ArchiverCommandsTest, NoPasswordReachesACommandLineOrTheProblemList)
{
    PackageArchives package = archives();
    package.CheckInstallation();
    (void)package.ExtractConfig();
    (void)package.ExtractGameFiles();
    (void)package.ExtractPhysicsSet(QStringLiteral("PackA"), QStringLiteral("_z"));
    (void)package.ExtractNight();
    (void)package.ExtractFog(QStringLiteral("3"));
    (void)package.ExtractModArchive(QStringLiteral("V"));
    (void)package.ExtractModPack(QStringLiteral("V"));
    (void)package.ExtractPackFile(QStringLiteral("PackA"));
    (void)package.ExtractSystem();
    // An archiver that cannot be started is listed by its command line.
    runner.failNextStarts(Processes::kStartTries);
    (void)package.ExtractDusk();

    // At least 18 commands are expected from the routines above.
    ASSERT_GE(runner.runs().size(), 18u);
    for (const ProcessCommand& command : runner.runs()) {
        // Every command received a password on standard input, and none carries a -p switch in its
        // arguments.
        EXPECT_FALSE(command.standardInput.isEmpty());
        for (const QString& argument : command.arguments) {
            EXPECT_FALSE(argument.contains(QLatin1String("secret"))) << argument.toStdString();
            EXPECT_FALSE(argument.startsWith(QLatin1String("-p"))) << argument.toStdString();
        }
    }
    // The command that failed to start is listed by program and arguments only.
    EXPECT_TRUE(installErrors.text().contains(QLatin1String("/usr/bin/7zz e -o")));
    EXPECT_FALSE(installErrors.text().contains(QLatin1String("secret")));

    // Switches as the routines need them: night keeps existing files, the set comes out flat.
    auto ran = [&](const QStringList& arguments) {
        for (const ProcessCommand& command : runner.runs()) {
            if (command.arguments == arguments) {
                return true;
            }
        }
        return false;
    };
    const QString pkg = packageFolder();
    // Night extracts with -aos (skip existing), while the other routines use -aoa (overwrite all).
    EXPECT_TRUE(ran({"x", "-r", "-aos", "--", pkg + "/QXL.7z"}));
    // With "e" and "-r", the members under PackA_z/ come out flat into the game folder.
    EXPECT_TRUE(ran({"e", "-o" + game(), "-r", "-aoa", "--", pkg + "/QXPS.7z", "PackA_z/*"}));
    EXPECT_TRUE(ran({"e", "-o" + game(), "-aoa", "--", pkg + "/QXPS.7z", "RichardBurnsRally_SSE.exe"}));
    EXPECT_TRUE(ran({"e", "-o" + pkg, "-aoa", "--", pkg + "/Config.7z", "Packs/Config_P.ini"}));
    EXPECT_TRUE(ran(
        {"e", "-o" + QDir(game()).filePath("Maps"), "-aoa", "--", pkg + "/V.7z", "Maps/TrackSettings.ini"}));
    EXPECT_TRUE(ran({"x", "-r", "-aoa", "--", pkg + "/PV.7z"}));
    // The digest list is the only archive unpacked into the temporary folder.
    EXPECT_TRUE(ran({"x", "-o" + m_dir.filePath("tmp"), "-aoa", "--", pkg + "/QXM.7z"}));
}

TEST_F(ArchiverCommandsTest, AGameFileThatCannotBeUnpackedIsNoMissingArchive)
{
    ProcessOutcome ok;
    ProcessOutcome failed;
    failed.exitCode = 2;
    // Answers are used in order: the first run succeeds, the second fails with exit code 2.
    runner.answerNext(ok);     // QXPS.7z from the container
    runner.answerNext(failed); // the game executable, in use
    PackageArchives package = archives();
    // A game file that cannot be written, for example while the executable is in use, fails the
    // call but is not reported as an absent archive and shows no prompt.
    EXPECT_FALSE(package.ExtractGameFiles().ok());
    EXPECT_FALSE(installErrors.text().contains(QLatin1String("absent")));
    EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(ArchiverCommandsTest, AnArchiverErrorCountsAsAMissingArchive)
{
    ProcessOutcome failed;
    failed.exitCode = 2;
    ProcessOutcome warned;
    warned.exitCode = 1;
    // Exit code 1 from taking the archive out of the container is accepted as a warning; exit code
    // 2 from unpacking the archive is not.
    runner.answerNext(warned); // from the container: a warning only
    runner.answerNext(failed); // the archive itself: an error
    PackageArchives package = archives();
    EXPECT_FALSE(package.ExtractFog(QStringLiteral("3")).ok());
    ASSERT_EQ(prompter.prompts().size(), 1u);
    // The archiver error on the fog archive gives the same prompt as an absent archive.
    EXPECT_EQ(prompter.prompts()[0].text, "Configuration File absent !\r\n" + kInvalid);
}

} // namespace
