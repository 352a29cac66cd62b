/*
 * Tests ProgramLauncher through a Processes object built over a fake runner and waiter, so each
 * start is recorded as a ProcessCommand instead of run. The tests check how a launcher command is
 * put before the resolved program file, that an empty one runs the file itself, that a missing
 * name starts nothing, and how parseLauncherCommand splits a setting into words.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/InstallErrors.h"
#include "core/ProgramLauncher.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakeWaiter.h"

using namespace pb;

namespace {

class ProgramLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile exe(folder.filePath(QStringLiteral("RichardBurnsRally_SSE.exe")));
        // Opening for writing creates the empty file, and only its existence under that name
        // matters.
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    }

    QTemporaryDir folder;
    testkit::FakeProcessRunner runner;
    testkit::FakeWaiter waiter;
    InstallErrors installErrors;
    // Processes is given the three members above, and members are built in declaration order, so
    // this one must stay declared after them.
    Processes processes{runner, waiter, installErrors};
};

} // namespace

TEST_F(ProgramLauncherTest, RunnerGetsTheProgramFileThenItsArguments)
{
    // Each launcher word stays one argument, so "--prefix a b" is not split again.
    const ProgramLauncher launcher(processes, folder.path(),
                                   {QStringLiteral("wine"), QStringLiteral("--prefix a b")});
    // The name is matched without regard to letter case, as the Windows shell would.
    const Result<ProcessId> pid =
        launcher.open(QStringLiteral("richardburnsrally_sse.EXE"), {QStringLiteral("-x; rm -rf /")});
    ASSERT_TRUE(pid.ok()) << pid.status().message().toStdString();

    ASSERT_EQ(runner.starts().size(), 1u);
    const ProcessCommand& command = runner.starts().front();
    EXPECT_EQ(command.program, QStringLiteral("wine"));
    // Expected order: the launcher's own arguments, then the full path with the file's real letter
    // case, then the caller's arguments unchanged, shell characters included.
    EXPECT_EQ(command.arguments, (QStringList{QStringLiteral("--prefix a b"),
                                              folder.filePath(QStringLiteral("RichardBurnsRally_SSE.exe")),
                                              QStringLiteral("-x; rm -rf /")}));
    EXPECT_EQ(command.workingDirectory, folder.path());
}

TEST_F(ProgramLauncherTest, WithoutRunnerTheFileItselfRuns)
{
    const ProgramLauncher launcher(processes, folder.path(), {});
    ASSERT_TRUE(launcher.open(QStringLiteral("RichardBurnsRally_SSE.exe")).ok());
    ASSERT_EQ(runner.starts().size(), 1u);
    EXPECT_EQ(runner.starts().front().program, folder.filePath(QStringLiteral("RichardBurnsRally_SSE.exe")));
    EXPECT_TRUE(runner.starts().front().arguments.isEmpty());
}

TEST_F(ProgramLauncherTest, MissingProgramIsAFailureAndStartsNothing)
{
    const ProgramLauncher launcher(processes, folder.path(), {QStringLiteral("wine")});
    // Both failures must come before the runner is called; the last check proves that no start was
    // recorded for either name.
    EXPECT_FALSE(launcher.open(QStringLiteral("RBRdll.exe")).ok());
    // A folder of that name is not a program either.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("SendTimes.exe")));
    EXPECT_FALSE(launcher.open(QStringLiteral("SendTimes.exe")).ok());
    EXPECT_TRUE(runner.starts().empty());
}

TEST(ParseLauncherCommand, SplitsLikeACommandLineWithoutAShell)
{
    struct Case
    {
        const char* setting;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"wine", {"wine"}},
        {"  /opt/standin-game   --no-window ", {"/opt/standin-game", "--no-window"}},
        {"\"/opt/my games/wine\" --x", {"/opt/my games/wine", "--x"}},
        {"wine $(id) ; ls", {"wine", "$(id)", ";", "ls"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Quotes group a path that has spaces and are dropped, while $(...) and ; come out as
        // plain words, since no shell reads them.
        EXPECT_EQ(parseLauncherCommand(QString::fromUtf8(c.setting)), c.expected);
    }
}
