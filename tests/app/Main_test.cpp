#include "app/Main.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeSingleInstance.h"

namespace {

using pb::EntryOutcome;
using pb::testkit::FakePrompter;
using pb::testkit::FakeSettingsStore;
using pb::testkit::FakeSingleInstance;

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

TEST(Main, RefusesASecondCopyOnlyAsTheStartRulesSay)
{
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
        FakeSingleInstance instance;
        instance.setOtherCopyRunning(c.otherCopy);
        if (c.lockHeldElsewhere) {
            instance.setHeldElsewhere("Eyoda7698");
        }
        FakeSettingsStore store;
        FakePrompter prompter;
        const pb::EntryOptions options{QString::fromLatin1(c.commandLine), QString::fromLatin1(c.executable)};

        EXPECT_EQ(pb::Main(options, instance, store, prompter), c.outcome) << c.name;
        EXPECT_EQ(!instance.asked().empty(), c.lockAsked) << c.name;
        if (c.lockAsked) {
            EXPECT_EQ(instance.asked().front(), "Eyoda7698") << c.name;
        }
        EXPECT_EQ(instance.holdsLock(), c.outcome == EntryOutcome::Start && c.lockAsked) << c.name;
        EXPECT_TRUE(store.writes().empty()) << c.name;

        if (c.outcome == EntryOutcome::Start) {
            EXPECT_TRUE(prompter.prompts().empty()) << c.name;
            continue;
        }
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

TEST(Main, ALockThatCannotBeTakenDoesNotKeepTheDriverOut)
{
    FakeSingleInstance instance;
    instance.setFailure(true);
    FakeSettingsStore store;
    FakePrompter prompter;
    EXPECT_EQ(pb::Main({QString(), QStringLiteral("pitboard2010")}, instance, store, prompter),
              EntryOutcome::Start);
    EXPECT_TRUE(prompter.prompts().empty());
}

TEST(Main, DeveloperExecutableNameComesFromTheStore)
{
    FakeSettingsStore store;
    store.set("Pitboard2010", "Program", "DeveloperExeName", "pb-dev");
    FakePrompter prompter;

    FakeSingleInstance renamed;
    renamed.setHeldElsewhere("Eyoda7698");
    EXPECT_EQ(pb::Main({QStringLiteral("/test"), QStringLiteral("pb-dev")}, renamed, store, prompter),
              EntryOutcome::Start);
    EXPECT_TRUE(renamed.asked().empty());

    // The built-in name is no longer special once another is set.
    FakeSingleInstance builtIn;
    builtIn.setHeldElsewhere("Eyoda7698");
    EXPECT_EQ(pb::Main({QStringLiteral("/test"), QStringLiteral("Pitboard2010_1")}, builtIn, store, prompter),
              EntryOutcome::LockHeld);
}

TEST(Main, CommandLineAndExecutableNameAreTakenAsTheEntryNeedsThem)
{
    EXPECT_EQ(pb::commandLineText({}), "");
    EXPECT_EQ(pb::commandLineText({QStringLiteral("/restart")}), "/restart");
    EXPECT_EQ(pb::commandLineText({QStringLiteral("a"), QStringLiteral("b c")}), "a b c");
    EXPECT_EQ(pb::executableBaseName(QStringLiteral("/games/rbr/Pitboard2010_1.exe")), "Pitboard2010_1");
    EXPECT_EQ(pb::executableBaseName(QStringLiteral("/usr/bin/pitboard2010")), "pitboard2010");
    EXPECT_EQ(pb::executableBaseName(QStringLiteral("/opt/pb/Pitboard2010.1.exe")), "Pitboard2010.1");
}

} // namespace
