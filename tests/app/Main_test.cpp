/*
 * Checks pb::Main, the entry step that decides whether this start may run, against fakes for the
 * single-instance lock, the settings store and the prompter. The lock is asked for under a fixed
 * name in the program's private temporary folder, which lies below the system temporary folder
 * each test supplies. A refusal shows exactly one critical prompt with an OK button, a start shows
 * none, and in these cases the entry writes no settings. One test uses the real platform lock to
 * show that copies sharing a temporary folder exclude each other.
 */
#include "app/Main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Folders.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeSingleInstance.h"
#include "platform/SingleInstance.h"

namespace {

using pb::EntryOutcome;
using pb::testkit::FakePrompter;
using pb::testkit::FakeSettingsStore;
using pb::testkit::FakeSingleInstance;

// The program's temporary folder below a system temporary folder of the test's own.
class Main : public ::testing::Test
{
protected:
    // Builds entry options from Latin-1 text, with the fixture's own folder as the system
    // temporary folder, so each test's lock lives in a fresh folder.
    pb::EntryOptions options(const char* commandLine, const char* executable) const
    {
        return {.commandLine = QString::fromLatin1(commandLine),
                .executableName = QString::fromLatin1(executable),
                .systemTempFolder = m_system.path()};
    }

    // Deleted, with everything made below it, when the fixture is destroyed.
    QTemporaryDir m_system;
};

// One start, given as the fake's state going in (another copy running, lock held elsewhere) and
// what must come out: the outcome and whether the lock was asked for.
struct EntryCase
{
    const char* name;
    const char* commandLine;
    const char* executable;
    bool otherCopy;
    bool lockHeldElsewhere;
    EntryOutcome outcome;
    bool lockAsked;
};

TEST_F(Main, RefusesASecondCopyOnlyAsTheStartRulesSay)
{
    // A plain start with another copy running is refused as AlreadyRunning before the lock is
    // asked, while any command line goes on to the lock, which decides. The name Pitboard2010_1
    // skips the lock only when arguments are given, and only in its exact letter case.
    const std::vector<EntryCase> cases = {
        {"first start", "", "pitboard2010", false, false, EntryOutcome::Start, true},
        {"second plain start", "", "pitboard2010", true, false, EntryOutcome::AlreadyRunning, false},
        {"second start with arguments", "/restart", "pitboard2010", true, true, EntryOutcome::LockHeld, true},
        {"restart after the old copy let go", "/restart", "pitboard2010", true, false, EntryOutcome::Start,
         true},
        {"lock of another program", "", "pitboard2010", false, true, EntryOutcome::LockHeld, true},
        {"developer copy, plain start", "", "Pitboard2010_1", true, true, EntryOutcome::AlreadyRunning,
         false},
        {"developer copy with arguments", "/window", "Pitboard2010_1", true, true, EntryOutcome::Start,
         false},
        {"developer name in other letter case", "/window", "pitboard2010_1", true, true,
         EntryOutcome::LockHeld, true},
    };
    for (const auto& c : cases) {
        // Fresh fakes for each case, so recorded asks, writes and prompts never carry over.
        FakeSingleInstance instance;
        instance.setOtherCopyRunning(c.otherCopy);
        if (c.lockHeldElsewhere) {
            instance.setHeldElsewhere("Eyoda7698");
        }
        FakeSettingsStore store;
        FakePrompter prompter;

        EXPECT_EQ(pb::Main(options(c.commandLine, c.executable), instance, store, prompter), c.outcome)
            << c.name;
        EXPECT_EQ(!instance.asked().empty(), c.lockAsked) << c.name;
        if (c.lockAsked) {
            EXPECT_EQ(instance.asked().front(), "Eyoda7698") << c.name;
            // The lock is the temporary folder's that the start-up uses.
            EXPECT_EQ(instance.askedFolders().front(), pb::privateTempFolder(m_system.path())->toStdString())
                << c.name;
        }
        // The lock stays held only by a start that asked for it; a developer start runs without
        // holding it.
        EXPECT_EQ(instance.holdsLock(), c.outcome == EntryOutcome::Start && c.lockAsked) << c.name;
        EXPECT_TRUE(store.writes().empty()) << c.name;

        if (c.outcome == EntryOutcome::Start) {
            EXPECT_TRUE(prompter.prompts().empty()) << c.name;
            continue;
        }
        // Each refusal, AlreadyRunning or LockHeld, shows exactly one prompt whose text tells
        // which of the two was met.
        ASSERT_EQ(prompter.prompts().size(), 1u) << c.name;
        const auto& prompt = prompter.prompts().front();
        EXPECT_EQ(prompt.text, c.outcome == EntryOutcome::AlreadyRunning ? "Pitboard2010 already charged"
                                                                         : "Trackwire Client already charged")
            << c.name;
        EXPECT_EQ(prompt.title, "Loading error") << c.name;
        EXPECT_EQ(prompt.icon, pb::PromptIcon::Critical) << c.name;
        EXPECT_EQ(prompt.buttons, pb::PromptButtons::Ok) << c.name;
    }
}

TEST_F(Main, ALockThatCannotBeTakenDoesNotKeepTheDriverOut)
{
    FakeSingleInstance instance;
    // setFailure makes taking the lock fail outright, which is not the same as finding it held;
    // the entry then starts anyway, with no prompt.
    instance.setFailure(true);
    FakeSettingsStore store;
    FakePrompter prompter;
    EXPECT_EQ(pb::Main(options("", "pitboard2010"), instance, store, prompter), EntryOutcome::Start);
    EXPECT_TRUE(prompter.prompts().empty());

    // Nor does a temporary folder that cannot be made (the start-up reports that one).
    FakeSingleInstance unasked;
    pb::EntryOptions nowhere = options("", "pitboard2010");
    // Two missing levels leave no private temporary folder, so the lock is never asked for and the
    // start goes ahead.
    nowhere.systemTempFolder = m_system.filePath(QStringLiteral("missing/deeper"));
    EXPECT_EQ(pb::Main(nowhere, unasked, store, prompter), EntryOutcome::Start);
    EXPECT_TRUE(unasked.asked().empty());
    EXPECT_TRUE(prompter.prompts().empty());
}

// Two copies started in sessions of their own (their runtime folders differ) would share one
// temporary folder: the second is refused. Copies with temporary folders of their own both run.
TEST_F(Main, OneCopyRunsPerTemporaryFolder)
{
    // Each start sets XDG_RUNTIME_DIR, so the old value is saved here and put back, or unset, at
    // the end.
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> restore =
        oldRuntime != nullptr ? std::optional<std::string>(oldRuntime) : std::nullopt;
    // Each start gets its own runtime folder and the given system temporary folder, always with
    // /restart so the lock, not the plain-start rule, decides.
    const auto startIn = [this](const QString& runtime, const QString& systemTemp,
                                pb::platform::SingleInstance& instance) {
        QDir().mkpath(runtime);
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
        FakeSettingsStore store;
        FakePrompter prompter;
        pb::EntryOptions start = options("/restart", "pitboard2010");
        start.systemTempFolder = systemTemp;
        return pb::Main(start, instance, store, prompter);
    };
    const QString shared = m_system.filePath(QStringLiteral("shared"));
    const QString own = m_system.filePath(QStringLiteral("own"));
    QDir().mkpath(shared);
    QDir().mkpath(own);

    // Three separate platform locks, each acting as its own copy; the first stays alive until the
    // test ends, so it still holds its lock when the second tries.
    const auto first = pb::platform::createSingleInstance();
    const auto second = pb::platform::createSingleInstance();
    const auto third = pb::platform::createSingleInstance();
    EXPECT_EQ(startIn(m_system.filePath(QStringLiteral("run-1")), shared, *first), EntryOutcome::Start);
    // A different runtime folder but the same temporary folder as the first, so this start is
    // refused with LockHeld.
    EXPECT_EQ(startIn(m_system.filePath(QStringLiteral("run-2")), shared, *second), EntryOutcome::LockHeld);
    // The same runtime folder as the refused copy but a temporary folder of its own, so this start
    // is allowed.
    EXPECT_EQ(startIn(m_system.filePath(QStringLiteral("run-2")), own, *third), EntryOutcome::Start);

    if (restore) {
        ::setenv("XDG_RUNTIME_DIR", restore->c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

TEST_F(Main, DeveloperExecutableNameComesFromTheStore)
{
    FakeSettingsStore store;
    // The stored name replaces the built-in developer name: pb-dev with arguments starts without
    // asking for the lock, even though the lock is held elsewhere.
    store.set("Pitboard2010", "Program", "DeveloperExeName", "pb-dev");
    FakePrompter prompter;

    FakeSingleInstance renamed;
    renamed.setHeldElsewhere("Eyoda7698");
    EXPECT_EQ(pb::Main(options("/test", "pb-dev"), renamed, store, prompter), EntryOutcome::Start);
    EXPECT_TRUE(renamed.asked().empty());

    // The built-in name is no longer special once another is set.
    FakeSingleInstance builtIn;
    builtIn.setHeldElsewhere("Eyoda7698");
    // The same store still names pb-dev, so Pitboard2010_1 now goes through the lock like any
    // other name.
    EXPECT_EQ(pb::Main(options("/test", "Pitboard2010_1"), builtIn, store, prompter), EntryOutcome::LockHeld);
}

TEST_F(Main, CommandLineAndExecutableNameAreTakenAsTheEntryNeedsThem)
{
    // Arguments are joined with single spaces and not quoted, so "b c" reads the same as two
    // arguments.
    EXPECT_EQ(pb::commandLineText({}), "");
    EXPECT_EQ(pb::commandLineText({QStringLiteral("/restart")}), "/restart");
    EXPECT_EQ(pb::commandLineText({QStringLiteral("a"), QStringLiteral("b c")}), "a b c");
    // Only the folders and the last suffix are removed, so Pitboard2010.1.exe keeps its ".1".
    EXPECT_EQ(pb::executableBaseName(QStringLiteral("/games/rbr/Pitboard2010_1.exe")), "Pitboard2010_1");
    EXPECT_EQ(pb::executableBaseName(QStringLiteral("/usr/bin/pitboard2010")), "pitboard2010");
    EXPECT_EQ(pb::executableBaseName(QStringLiteral("/opt/pb/Pitboard2010.1.exe")), "Pitboard2010.1");
}

} // namespace
