/*
 * Tests Archiver and findArchiver against a program that echoes what it receives, and against the
 * real 7zz where it is installed. The fixture builds one Processes object from a process runner
 * and an InstallErrors list, so each test can read which start failures were recorded. Each run
 * takes the arguments, a password fed on standard input and a working directory. The tests check
 * that the password never reaches the command line or the error list, and that archives round-trip
 * intact.
 */
#include <map>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/Archiver.h"
#include "core/InstallErrors.h"
#include "core/Waiter.h"

using namespace pb;

namespace {

// Creates the parent directories first. A failed ASSERT here ends only this helper, so the calling
// test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields the text <missing>, so a failed comparison shows the
    // file was absent rather than empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ArchiverTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so runner and installErrors exist before processes
    // is constructed from them.
    QtProcessRunner runner{defaultWaiter()};
    InstallErrors installErrors;
    Processes processes{runner, defaultWaiter(), installErrors};
};

} // namespace

TEST_F(ArchiverTest, PasswordGoesToStandardInputNeverToTheCommandLine)
{
    // The stand-in archiver prints its arguments, its command line and its input.
    qputenv("PB_FAKEPROG_STDIN", "1");
    // The environment switch set just above makes the program echo its standard input too. It is
    // cleared after both runs so later tests do not inherit it.
    Archiver archiver(processes, QStringLiteral(PB_BINARY_DIR "/testkit/fakeprog/pb-fakeprog"));
    // The output switch containing a space must come back as one argument, arg=[-oout dir].
    Result<ProcessOutcome> extract = archiver.run({QStringLiteral("x"), QStringLiteral("Eyoda7698/QXM.7z"),
                                                   QStringLiteral("-oout dir"), QStringLiteral("-aoa")},
                                                  QStringLiteral("pa ss\"word"), QString());
    Result<ProcessOutcome> add = archiver.run({QStringLiteral("a"), QStringLiteral("official.7z")},
                                              QStringLiteral("pa ss\"word"), QString());
    qunsetenv("PB_FAKEPROG_STDIN");

    ASSERT_TRUE(extract.ok());
    ASSERT_TRUE(add.ok());
    EXPECT_TRUE(extract->standardOutput.contains("arg=[-oout dir]"));
    EXPECT_TRUE(extract->standardOutput.contains("stdin=[pa ss\"word\n"));
    EXPECT_FALSE(extract->standardOutput.contains("arg=[-p")); // reading needs no switch
    EXPECT_TRUE(add->standardOutput.contains("arg=[-p]\n"));   // adding encrypts, password asked
    // For each run, the text from cmdline=[ to the end of that line must not hold the whole
    // password.
    for (const QByteArray& output : {extract->standardOutput, add->standardOutput}) {
        const qsizetype cmdline = output.indexOf("cmdline=[");
        ASSERT_GE(cmdline, 0);
        // The password itself: a single word of it could come with the program's own path.
        EXPECT_FALSE(output.mid(cmdline, output.indexOf('\n', cmdline) - cmdline).contains("pa ss\"word"));
    }
}

TEST_F(ArchiverTest, RefusesAPasswordOnTheCommandLineAndNeverListsOneAsAProblem)
{
    Archiver archiver(processes, QStringLiteral("/nonexistent/7zz"));
    // A -p or -P switch is refused wherever it stands among the arguments.
    EXPECT_FALSE(
        archiver.command({QStringLiteral("x"), QStringLiteral("a.7z"), QStringLiteral("-psecret")}, {}, {})
            .ok());
    EXPECT_FALSE(
        archiver.command({QStringLiteral("x"), QStringLiteral("-Psecret"), QStringLiteral("a.7z")}, {}, {})
            .ok());

    // An archiver that cannot start is listed with its command line, which holds no password.
    Result<ProcessOutcome> outcome =
        archiver.run({QStringLiteral("x"), QStringLiteral("QXM.7z")}, QStringLiteral("secret"), QString());
    EXPECT_FALSE(outcome.ok());
    // The entry is the program path and its arguments joined by spaces, followed directly by
    // absent and a comma; the password given to run appears nowhere in it.
    EXPECT_EQ(installErrors.text(), QStringLiteral("/nonexistent/7zz x QXM.7zabsent, "));
    EXPECT_FALSE(installErrors.text().contains(QLatin1String("secret")));
}

TEST_F(ArchiverTest, FindsTheConfiguredArchiverThenOneOnThePath)
{
    const QString fake = QStringLiteral(PB_BINARY_DIR "/testkit/fakeprog/pb-fakeprog");
    Result<QString> configured = findArchiver(fake, QString());
    ASSERT_TRUE(configured.ok());
    EXPECT_EQ(*configured, fake);

    // PATH is restored after both searches so the rest of the run sees its original value.
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir bin;
    ASSERT_TRUE(QFile::link(fake, bin.path() + QStringLiteral("/7za")));
    // The configured program is missing, so the search falls back to PATH, which holds only a 7za
    // link to the echoing program. With PATH empty and nothing configured, no archiver is found.
    qputenv("PATH", QFile::encodeName(bin.path()));
    Result<QString> onPath = findArchiver(QStringLiteral("/nonexistent/7zz"), QString());
    qputenv("PATH", QByteArray());
    Result<QString> none = findArchiver(QString(), QString());
    qputenv("PATH", savedPath);

    ASSERT_TRUE(onPath.ok());
    EXPECT_EQ(*onPath, bin.path() + QStringLiteral("/7za"));
    EXPECT_FALSE(none.ok());
}

TEST_F(ArchiverTest, RoundTripThroughTheRealArchiverWithAPassword)
{
    const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    // Runs only where 7zz is on PATH; otherwise the test is reported as skipped, not failed.
    if (sevenZip.isEmpty()) {
        GTEST_SKIP() << "7zz is not installed";
    }
    QTemporaryDir work;
    // The password mixes a space, quotes and a non-ASCII character.
    const QString password = QStringLiteral("Test pw \"§\" 1");
    writeFile(work.path() + "/src/Maps/TrackSettings.ini", "[Map10]\r\nSurface=1\r\n");
    writeFile(work.path() + "/src/Misc.rbz", QByteArray(3000, 'x'));
    // A relative symlink beside the file it names checks that links are stored and listed as
    // links.
    ASSERT_TRUE(QFile::link(QStringLiteral("TrackSettings.ini"), work.path() + "/src/Maps/Link"));

    // Made the way the package is made: encrypted names and contents.
    Archiver archiver(processes, sevenZip);
    // Run from src, so the archive lands in the work directory as Pack.7z. -mhe=on encrypts the
    // names and -snl stores the link itself rather than its target.
    Result<ProcessOutcome> made = archiver.run(
        {QStringLiteral("a"), QStringLiteral("-mhe=on"), QStringLiteral("-y"), QStringLiteral("-snl"),
         QStringLiteral("../Pack.7z"), QStringLiteral("Maps"), QStringLiteral("Misc.rbz")},
        password, work.path() + "/src");
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE(made->succeeded()) << made->standardError.toStdString();

    // Cross-check with a password on the test's own command line: the archive really is encrypted
    // with exactly this password.
    QProcess check;
    check.start(sevenZip, {QStringLiteral("t"), QStringLiteral("-p") + password, work.path() + "/Pack.7z"});
    ASSERT_TRUE(check.waitForFinished());
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();

    Result<std::vector<ArchiveMember>> members =
        archiver.listMembers(QStringLiteral("Pack.7z"), password, work.path());
    ASSERT_TRUE(members.ok()) << members.status().message().toStdString();
    // Each listed path maps to whether it is a link; the directory Maps is listed as a member of
    // its own.
    std::map<QString, bool> links;
    for (const ArchiveMember& member : *members) {
        links[member.path] = member.isLink();
    }
    EXPECT_EQ(links, (std::map<QString, bool>{{QStringLiteral("Maps"), false},
                                              {QStringLiteral("Maps/Link"), true},
                                              {QStringLiteral("Maps/TrackSettings.ini"), false},
                                              {QStringLiteral("Misc.rbz"), false}}));

    Result<ProcessOutcome> extracted =
        archiver.run({QStringLiteral("x"), QStringLiteral("Pack.7z"), QStringLiteral("-oout"),
                      QStringLiteral("-r"), QStringLiteral("-aoa")},
                     password, work.path());
    ASSERT_TRUE(extracted.ok());
    EXPECT_TRUE(extracted->succeeded()) << extracted->standardError.toStdString();
    // The contents must match byte for byte, CR LF endings included.
    EXPECT_EQ(readFile(work.path() + "/out/Maps/TrackSettings.ini"), QByteArray("[Map10]\r\nSurface=1\r\n"));
    EXPECT_EQ(readFile(work.path() + "/out/Misc.rbz"), QByteArray(3000, 'x'));

    // A wrong password is a failure the caller can see, and leaves nothing behind.
    Result<ProcessOutcome> wrong = archiver.run(
        {QStringLiteral("x"), QStringLiteral("Pack.7z"), QStringLiteral("-owrong"), QStringLiteral("-aoa")},
        QStringLiteral("not it"), work.path());
    // The run is ok because the program started; the wrong password shows only in succeeded()
    // being false.
    ASSERT_TRUE(wrong.ok());
    EXPECT_FALSE(wrong->succeeded());
    EXPECT_FALSE(QFile::exists(work.path() + "/wrong/Misc.rbz"));
    EXPECT_FALSE(archiver.listMembers(QStringLiteral("Pack.7z"), QStringLiteral("not it"), work.path()).ok());
    // Neither the failed extraction nor the failed listing adds an entry to installErrors.
    EXPECT_TRUE(installErrors.isEmpty());
}
