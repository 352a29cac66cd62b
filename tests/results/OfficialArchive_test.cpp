/*
 * Tests the official archive build. officialArchiveBaseName makes a file stem from the account,
 * login and rally. OfficialArchive writes the times page, and a shortcut when a times URL is
 * given, into My7zfiles under the game folder, zips a Physics folder if one exists, and packs
 * everything into an encrypted 7z. The password reaches 7-Zip on standard input.
 * RecordedArchiveTest scripts each 7-Zip run through a fake runner, while RealArchiveTest runs the
 * installed 7-Zip and is skipped without one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Archiver.h"
#include "core/InstallErrors.h"
#include "core/Messages.h"
#include "core/Waiter.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeWaiter.h"
#include "results/OfficialArchive.h"

using namespace pb;

namespace {

TEST(OfficialArchiveBaseName, ThePartsJoinedWithOnlyPathAndSwitchCharactersReplaced)
{
    // Each case gives account, login and rally, then the expected name.
    struct Case
    {
        const char* account;
        const char* login;
        const char* rally;
        const char* name;
    };
    // 123, Jo Smith and Rally_-_Monte give 123-Jo_Smith_Rally_Monte. Each character of /../../
    // becomes its own underscore, and a leading dash becomes an underscore, so three empty parts
    // give __.
    const Case cases[] = {
        {"123", "Jo Smith", "Rally_-_Monte", "123-Jo_Smith_Rally_Monte"},
        {"123", "Jo", "Winter Cup", "123-Jo_Winter Cup"},
        {"123", "Jo_", "-Cup", "123-Jo_Cup"},
        {"1042", "Zoé D'Arc", "Rallye_d'Été", "1042-Zoé_D'Arc_Rallye_d'Été"},
        {"1", "Jo", "a/../../b", "1-Jo_a_______b"},
        {"1", "Jo", "C:\\x", "1-Jo_C__x"},
        {"1", "J*o?", "r", "1-J_o__r"},
        {"1", "Jo\tX", "r\x01", "1-Jo_X_r_"},
        {"-rf", "Jo", "r", "_rf-Jo_r"},
        {"", "", "", "__"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(officialArchiveBaseName(QString::fromUtf8(c.account), QString::fromUtf8(c.login),
                                          QString::fromUtf8(c.rally)),
                  QString::fromUtf8(c.name));
    }
}

// Makes the parent folders first, so a test can place a file anywhere under the game folder; the
// default content is one byte.
void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One times row with a name and a time, enough for the times page to have content.
std::vector<TimesRow> oneRow()
{
    TimesRow row;
    row[TimesColumn::Name] = QStringLiteral("123 - Jo Smith");
    row[TimesColumn::Time] = QStringLiteral("03:00.00");
    return {row};
}

class OfficialArchiveTest : public ::testing::Test
{
protected:
    // Every build reads these inputs from a fresh temporary game folder. pauseMode 250 shows up
    // among the recorded waits.
    void SetUp() override
    {
        ASSERT_TRUE(game.isValid());
        input.gamePath = game.path();
        input.accountNumber = QStringLiteral("123");
        input.loginName = QStringLiteral("Jo Smith");
        input.rallyId = QStringLiteral("Rally_-_Monte");
        input.allTimesUrl = QStringLiteral("http://127.0.0.1/post_all_times.asp?N=123&R=Rally_-_Monte");
        input.rows = rows;
        input.programVersion = QStringLiteral("0.6");
        input.pauseMode = 250;
    }

    // My7zfiles under the game folder is where the build leaves its files.
    QString folder() const { return game.filePath(QStringLiteral("My7zfiles")); }
    // The password as whatever opens the archive gets it.
    QString password() { return LoadOfficialArchivePassword(store).valueOr(QString()); }
    // Every output file shares this stem, followed by .html, .url, .zip or .7z.
    QString base() const { return folder() + QStringLiteral("/123-Jo_Smith_Rally_Monte"); }

    QTemporaryDir game;
    std::vector<TimesRow> rows = oneRow();
    OfficialArchiveInput input;
    testkit::FakeSettingsStore store;
    testkit::FakePrompter prompter;
    testkit::FakeWaiter waiter;
    MessageTexts messages;
};

class RecordedArchiveTest : public OfficialArchiveTest
{
protected:
    // The archiver's runs: the zip (with a Physics folder), the 7z, the listing that checks it.
    void answerBuild(bool zip)
    {
        // Answers are used in order, so leaving out the zip answer when Physics exists would hand
        // the pack's answer to the zip.
        if (zip) {
            runner.answerNext({});
        }
        runner.answerNext({});
        // The listing must name the times page; a later case shows that a listing without it fails
        // the build.
        runner.answerNext({0, false, "----------\nPath = 123-Jo_Smith_Rally_Monte.html\n", {}});
    }

    testkit::FakeProcessRunner runner;
    InstallErrors installErrors;
    // Processes takes the fake runner and waiter, so retries and pauses are recorded rather than
    // run.
    Processes processes{runner, waiter, installErrors};
    Archiver archiver{processes, QStringLiteral("/usr/bin/7zz")};
    OfficialArchive official{archiver, store, prompter, messages, waiter};
};

TEST_F(RecordedArchiveTest, PacksTheTimesTheShortcutAndPhysicsWithThePasswordOnStandardInput)
{
    // A password with a space and a quote shows that it passes through standard input as typed and
    // never reaches the command line.
    ASSERT_TRUE(StoreOfficialArchivePassword(store, QStringLiteral("off icial\"pw")).ok());
    writeFile(game.filePath(QStringLiteral("Physics/setup.lsp")));
    writeFile(base() + QStringLiteral(".old"));                 // left by an earlier build: replaced
    writeFile(folder() + QStringLiteral("/456-Other_Cup.url")); // another rally's shortcut: kept
    int packingStarted = 0;
    official.setPackingStarted([&] { ++packingStarted; });
    // Three answers, for the zip, the pack and the listing.
    answerBuild(true);

    const Result<OfficialArchiveBuilt> built = official.SaveOfficialArchive(input, false);
    ASSERT_TRUE(built.ok()) << built.status().message().toStdString();
    EXPECT_EQ(built->archivePath, base() + QStringLiteral(".7z"));
    EXPECT_TRUE(built->physicsFolderFound);
    EXPECT_EQ(packingStarted, 1);

    ASSERT_EQ(runner.runs().size(), 3u);
    const ProcessCommand& zip = runner.runs()[0];
    EXPECT_EQ(zip.arguments, (QStringList{"a", "-tzip", "-mx=9", "--", base() + ".zip",
                                          game.filePath(QStringLiteral("Physics/*"))}));
    EXPECT_TRUE(zip.standardInput.isEmpty());
    const ProcessCommand& pack = runner.runs()[1];
    // -p with no value makes 7-Zip read the password, given twice on standard input, and -mhe=on
    // also encrypts the member names.
    EXPECT_EQ(pack.arguments.mid(0, 7),
              (QStringList{"a", "-t7z", "-mx=9", "-mhe=on", "-p", "--", base() + ".7z"}));
    // The members after the archive name are compared as a set, since their order is not fixed.
    EXPECT_EQ(QSet<QString>(pack.arguments.begin() + 7, pack.arguments.end()),
              (QSet<QString>{base() + ".html", base() + ".url"}));
    EXPECT_EQ(pack.standardInput, "off icial\"pw\noff icial\"pw\n");
    EXPECT_EQ(runner.runs()[2].arguments.first(), "l");
    // The password may appear neither in any argument nor in the printed command line.
    for (const ProcessCommand& command : runner.runs()) {
        EXPECT_FALSE(command.arguments.join(' ').contains(QStringLiteral("icial")));
        EXPECT_FALSE(command.commandLine().contains(QStringLiteral("icial")));
    }

    // The build replaced the earlier files and removed only its own shortcut and zip.
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral(".old")));
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral(".url")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/456-Other_Cup.url")));
    EXPECT_TRUE(QFile::exists(base() + QStringLiteral(".html")));
    // The build was not silent, so one information prompt names where the file went.
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text,
              "File saved in " + QDir::toNativeSeparators(base() + ".7z") + " in your Replays Folder");
    EXPECT_EQ(prompter.prompts()[0].icon, PromptIcon::Information);
    // The recorded waits are 1000 ms, then the pauseMode value twice.
    EXPECT_EQ(waiter.sleeps(), (std::vector<std::int64_t>{1000, 250, 250}));
}

TEST_F(RecordedArchiveTest, AFreshInstallationPacksWithTheBuiltInPassword)
{
    // No times URL means no shortcut, so the times page alone is packed.
    input.allTimesUrl.clear();
    // There is no Physics folder, so the zip answer is left out.
    answerBuild(false);
    const Result<OfficialArchiveBuilt> built = official.SaveOfficialArchive(input, true);
    ASSERT_TRUE(built.ok()) << built.status().message().toStdString();
    EXPECT_FALSE(built->physicsFolderFound);
    ASSERT_EQ(runner.runs().size(), 2u);
    EXPECT_EQ(runner.runs()[0].arguments.mid(7), QStringList{base() + ".html"});
    // With nothing stored, the built-in password is used; it has at least 8 characters.
    const QString builtIn = password();
    ASSERT_GE(builtIn.size(), 8);
    EXPECT_EQ(runner.runs()[0].standardInput, (builtIn + "\n" + builtIn + "\n").toUtf8());
    EXPECT_FALSE(runner.runs()[0].commandLine().contains(builtIn));
    EXPECT_TRUE(prompter.prompts().empty());
}

// A Physics folder that cannot be zipped stays out of the archive; the times are packed all the
// same and no shortcut or zip is left. An archiver that cannot be started at all is an
// installation problem, said without the password.
TEST_F(RecordedArchiveTest, PhysicsThatCannotBeZippedIsLeftOut)
{
    writeFile(game.filePath(QStringLiteral("Physics/setup.lsp")));
    struct Case
    {
        const char* name;
        // Each case makes the zip step fail in its own way and says how many zip runs that costs.
        std::function<void(testkit::FakeProcessRunner&)> failZip;
        std::size_t zipRuns;
    };
    const Case cases[] = {
        {"the zip fails",
         [](testkit::FakeProcessRunner& runner) {
             // Exit code 2 with an error message.
             runner.answerNext({2, false, {}, "Cannot open Physics"});
         },
         1},
        {"the archiver does not start",
         [](testkit::FakeProcessRunner& runner) { runner.failNextStarts(Processes::kStartTries); },
         Processes::kStartTries},
    };
    for (const Case& c : cases) {
        for (const bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (silent ? ", silent" : ""));
            // The shared fakes are cleared each round, and runs are counted from before because
            // the runner keeps its history.
            installErrors.clear();
            prompter.clear();
            const std::size_t before = runner.runs().size();
            c.failZip(runner);
            answerBuild(false);
            const Result<OfficialArchiveBuilt> built = official.SaveOfficialArchive(input, silent);
            ASSERT_TRUE(built.ok()) << built.status().message().toStdString();
            EXPECT_TRUE(built->physicsFolderFound);
            // The zip runs come first, then the pack and the listing.
            ASSERT_EQ(runner.runs().size() - before, c.zipRuns + 2);
            const ProcessCommand& pack = runner.runs().at(before + c.zipRuns);
            EXPECT_EQ(pack.arguments.at(1), "-t7z");
            EXPECT_EQ(QSet<QString>(pack.arguments.begin() + 7, pack.arguments.end()),
                      (QSet<QString>{base() + ".html", base() + ".url"}));
            // Only the times page stays in the folder; the failed zip and the shortcut are gone.
            EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"123-Jo_Smith_Rally_Monte.html"});
            // Only an archiver that never starts is written to installErrors, and that text names
            // the -tzip run.
            EXPECT_EQ(installErrors.text().contains(QStringLiteral("-tzip")),
                      c.zipRuns == Processes::kStartTries);
            ASSERT_EQ(prompter.prompts().size(), silent ? 0u : 1u);
            if (!silent) {
                EXPECT_TRUE(prompter.prompts()[0].text.startsWith(QStringLiteral("File saved in")));
            }
        }
    }

    // The 7z itself cannot be started either: no archive, and the close learns it from the
    // installation problems.
    installErrors.clear();
    // The zip and the 7z both fail on every start attempt.
    runner.failNextStarts(2 * Processes::kStartTries);
    EXPECT_FALSE(official.SaveOfficialArchive(input, true).ok());
    EXPECT_TRUE(installErrors.text().contains(QStringLiteral("-t7z")));
    // The installation problem names the 7z run but not the password.
    EXPECT_FALSE(installErrors.text().contains(password()));
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral(".7z")));
}

TEST_F(RecordedArchiveTest, FailuresAreNeverReportedAsSuccess)
{
    struct Case
    {
        const char* name;
        std::function<void(testkit::FakeSettingsStore&, testkit::FakeProcessRunner&)> arrange;
        int runs;
    };
    const Case cases[] = {
        {"a password typed in clear",
         [](testkit::FakeSettingsStore& store, testkit::FakeProcessRunner&) {
             // A value written straight into the store rather than through
             // StoreOfficialArchivePassword makes the build fail before any 7-Zip run.
             ASSERT_TRUE(store.writeValue("Pitboard2010", "Program", "OfficialArchivePassword", "clear"));
         },
         0},
        {"7-Zip fails",
         [](testkit::FakeSettingsStore&, testkit::FakeProcessRunner& runner) {
             runner.answerNext({2, false, {}, "Wrong password"});
         },
         1},
        {"the archive does not list",
         [](testkit::FakeSettingsStore&, testkit::FakeProcessRunner& runner) {
             runner.answerNext({});
             runner.answerNext({2, false, {}, "Cannot open"});
         },
         2},
        {"the archive lacks the times",
         [](testkit::FakeSettingsStore&, testkit::FakeProcessRunner& runner) {
             runner.answerNext({});
             runner.answerNext({0, false, "----------\nPath = other.html\n", {}});
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case so the input is fresh; the runner keeps its runs, so they
        // are counted from before.
        RecordedArchiveTest::SetUp();
        ASSERT_TRUE(StoreOfficialArchivePassword(store, {}).ok()); // the built-in one
        input.allTimesUrl.clear();
        const std::size_t before = runner.runs().size();
        prompter.clear();
        c.arrange(store, runner);
        // Each failure must give a failed result, the same could-not-be-built prompt and no .7z.
        EXPECT_FALSE(official.SaveOfficialArchive(input, false).ok());
        EXPECT_EQ(runner.runs().size() - before, static_cast<std::size_t>(c.runs));
        ASSERT_EQ(prompter.prompts().size(), 1u);
        EXPECT_TRUE(
            prompter.prompts()[0].text.startsWith(QStringLiteral("The official file could not be built")));
        EXPECT_FALSE(QFile::exists(base() + QStringLiteral(".7z")));
        // Silently: no message, the same failure.
        prompter.clear();
        // The arrangement is repeated because the first attempt used up the scripted answers.
        c.arrange(store, runner);
        EXPECT_FALSE(official.SaveOfficialArchive(input, true).ok());
        EXPECT_TRUE(prompter.prompts().empty());
    }
}

TEST_F(RecordedArchiveTest, NoGameFolderABrokenPageAndASecondBuildMeanwhile)
{
    // With no game folder the build is refused first, and the not-installed message shows even
    // though the build is silent.
    input.gamePath.clear();
    EXPECT_FALSE(official.SaveOfficialArchive(input, true).ok());
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, "Your game is not installed !");
    input.gamePath = game.path();

    // The times page cannot be written: with messages the build stops there.
    prompter.clear();
    // A folder at the times page's path makes writing the page fail.
    ASSERT_TRUE(QDir().mkpath(base() + QStringLiteral(".html/x")));
    EXPECT_FALSE(official.SaveOfficialArchive(input, false).ok());
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, "Error during the times recording");
    // Once the page fails, 7-Zip never runs.
    EXPECT_TRUE(runner.runs().empty());

    // A second build while one waits is refused; the first goes on.
    ASSERT_TRUE(QDir(base() + QStringLiteral(".html")).removeRecursively());
    // Starts as a failure, so the test sees what the nested call returns.
    Result<OfficialArchiveBuilt> inner = Status::failure(QStringLiteral("not tried"));
    // The packing-started callback runs while the outer build is under way, so this call is a
    // second build meanwhile.
    official.setPackingStarted([&] { inner = official.SaveOfficialArchive(input, true); });
    answerBuild(false);
    EXPECT_TRUE(official.SaveOfficialArchive(input, true).ok());
    EXPECT_FALSE(inner.ok());
    EXPECT_EQ(inner.status().message(), "The official file is being built already");
}

// The real 7-Zip.
class RealArchiveTest : public OfficialArchiveTest
{
protected:
    void SetUp() override
    {
        OfficialArchiveTest::SetUp();
        // findArchiver found no 7-Zip, so every test of this fixture is skipped.
        if (!sevenZip.ok()) {
            GTEST_SKIP() << "no 7-Zip on this machine";
        }
    }

    // The member paths of the archive, listed with this password.
    QSet<QString> membersOf(const QString& archive, const QString& password)
    {
        // Lists through the same Archiver, so a wrong password shows up as a failed result.
        const Result<std::vector<ArchiveMember>> members = archiver.listMembers(archive, password, folder());
        EXPECT_TRUE(members.ok()) << members.status().message().toStdString();
        QSet<QString> paths;
        for (const ArchiveMember& member : members.valueOr({})) {
            paths.insert(member.path);
        }
        return paths;
    }

    // The members below use an empty path when no 7-Zip is found, but SetUp then skips the test.
    Result<QString> sevenZip = findArchiver({}, {});
    // The real runner and a default waiter make 7-Zip actually run, while OfficialArchive still
    // gets the fixture's fake waiter.
    QtProcessRunner runner{defaultWaiter()};
    InstallErrors installErrors;
    Processes processes{runner, defaultWaiter(), installErrors};
    Archiver archiver{processes, sevenZip.valueOr(QString())};
    OfficialArchive official{archiver, store, prompter, messages, waiter};
};

// With nothing set up, the archive opens with the program's password only.
TEST_F(RealArchiveTest, TheArchiveNeedsTheProgramsPassword)
{
    writeFile(game.filePath(QStringLiteral("Physics/setup.lsp")), "physics");

    const Result<OfficialArchiveBuilt> built = official.SaveOfficialArchive(input, true);
    ASSERT_TRUE(built.ok()) << built.status().message().toStdString();
    // The archive cannot be listed without a password or with a wrong one.
    EXPECT_FALSE(archiver.listMembers(built->archivePath, {}, folder()).ok());
    EXPECT_FALSE(archiver.listMembers(built->archivePath, QStringLiteral("wrong"), folder()).ok());
    // The archive holds the times page, the shortcut and the Physics zip, and afterwards only the
    // .7z and the times page stay in the folder.
    EXPECT_EQ(membersOf(built->archivePath, password()),
              (QSet<QString>{"123-Jo_Smith_Rally_Monte.html", "123-Jo_Smith_Rally_Monte.url",
                             "123-Jo_Smith_Rally_Monte.zip"}));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              (QStringList{"123-Jo_Smith_Rally_Monte.7z", "123-Jo_Smith_Rally_Monte.html"}));
}

// A Physics file 7-Zip cannot read (a link to nothing) only warns: the zip of the rest goes in.
TEST_F(RealArchiveTest, PhysicsPartlyUnreadableIsPackedAsFarAsItReads)
{
    writeFile(game.filePath(QStringLiteral("Physics/setup.lsp")), "physics");
    // A symbolic link to a file that does not exist.
    ASSERT_TRUE(QFile::link(game.filePath(QStringLiteral("gone.lsp")),
                            game.filePath(QStringLiteral("Physics/gone.lsp"))));

    const Result<OfficialArchiveBuilt> built = official.SaveOfficialArchive(input, true);
    ASSERT_TRUE(built.ok()) << built.status().message().toStdString();
    // The zip still goes in although one of its files could not be read.
    EXPECT_TRUE(membersOf(built->archivePath, password()).contains("123-Jo_Smith_Rally_Monte.zip"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              (QStringList{"123-Jo_Smith_Rally_Monte.7z", "123-Jo_Smith_Rally_Monte.html"}));
}

} // namespace
