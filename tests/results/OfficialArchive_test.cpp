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
    struct Case
    {
        const char* account;
        const char* login;
        const char* rally;
        const char* name;
    };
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

void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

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
    void SetUp() override
    {
        ASSERT_TRUE(game.isValid());
        ASSERT_TRUE(StoreOfficialArchivePassword(store, QStringLiteral("off icial\"pw")).ok());
        input.gamePath = game.path();
        input.accountNumber = QStringLiteral("123");
        input.loginName = QStringLiteral("Jo Smith");
        input.rallyId = QStringLiteral("Rally_-_Monte");
        input.allTimesUrl = QStringLiteral("http://127.0.0.1/post_all_times.asp?N=123&R=Rally_-_Monte");
        input.rows = rows;
        input.programVersion = QStringLiteral("0.6");
        input.pauseMode = 250;
    }

    QString folder() const { return game.filePath(QStringLiteral("My7zfiles")); }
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
        if (zip) {
            runner.answerNext({});
        }
        runner.answerNext({});
        runner.answerNext({0, false, "----------\nPath = 123-Jo_Smith_Rally_Monte.html\n", {}});
    }

    testkit::FakeProcessRunner runner;
    InstallErrors installErrors;
    Processes processes{runner, waiter, installErrors};
    Archiver archiver{processes, QStringLiteral("/usr/bin/7zz")};
    OfficialArchive official{archiver, store, prompter, messages, waiter};
};

TEST_F(RecordedArchiveTest, PacksTheTimesTheShortcutAndPhysicsWithThePasswordOnStandardInput)
{
    writeFile(game.filePath(QStringLiteral("Physics/setup.lsp")));
    writeFile(base() + QStringLiteral(".old"));                 // left by an earlier build: replaced
    writeFile(folder() + QStringLiteral("/456-Other_Cup.url")); // another rally's shortcut: kept
    int packingStarted = 0;
    official.setPackingStarted([&] { ++packingStarted; });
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
    EXPECT_EQ(pack.arguments.mid(0, 7),
              (QStringList{"a", "-t7z", "-mx=9", "-mhe=on", "-p", "--", base() + ".7z"}));
    EXPECT_EQ(QSet<QString>(pack.arguments.begin() + 7, pack.arguments.end()),
              (QSet<QString>{base() + ".html", base() + ".url"}));
    EXPECT_EQ(pack.standardInput, "off icial\"pw\noff icial\"pw\n");
    EXPECT_EQ(runner.runs()[2].arguments.first(), "l");
    for (const ProcessCommand& command : runner.runs()) {
        EXPECT_FALSE(command.arguments.join(' ').contains(QStringLiteral("icial")));
        EXPECT_FALSE(command.commandLine().contains(QStringLiteral("icial")));
    }

    // The build replaced the earlier files and removed only its own shortcut and zip.
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral(".old")));
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral(".url")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/456-Other_Cup.url")));
    EXPECT_TRUE(QFile::exists(base() + QStringLiteral(".html")));
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text,
              "File saved in " + QDir::toNativeSeparators(base() + ".7z") + " in your Replays Folder");
    EXPECT_EQ(prompter.prompts()[0].icon, PromptIcon::Information);
    EXPECT_EQ(waiter.sleeps(), (std::vector<std::int64_t>{1000, 250, 250}));
}

TEST_F(RecordedArchiveTest, WithoutShortcutOrPhysicsOnlyTheTimesArePacked)
{
    input.allTimesUrl.clear();
    answerBuild(false);
    const Result<OfficialArchiveBuilt> built = official.SaveOfficialArchive(input, true);
    ASSERT_TRUE(built.ok());
    EXPECT_FALSE(built->physicsFolderFound);
    ASSERT_EQ(runner.runs().size(), 2u);
    EXPECT_EQ(runner.runs()[0].arguments.mid(7), QStringList{base() + ".html"});
    EXPECT_TRUE(prompter.prompts().empty());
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
        {"no password set",
         [](testkit::FakeSettingsStore& store, testkit::FakeProcessRunner&) {
             ASSERT_TRUE(StoreOfficialArchivePassword(store, {}).ok());
         },
         0},
        {"a password typed in clear",
         [](testkit::FakeSettingsStore& store, testkit::FakeProcessRunner&) {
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
        RecordedArchiveTest::SetUp();
        input.allTimesUrl.clear();
        const std::size_t before = runner.runs().size();
        prompter.clear();
        c.arrange(store, runner);
        EXPECT_FALSE(official.SaveOfficialArchive(input, false).ok());
        EXPECT_EQ(runner.runs().size() - before, static_cast<std::size_t>(c.runs));
        ASSERT_EQ(prompter.prompts().size(), 1u);
        EXPECT_TRUE(
            prompter.prompts()[0].text.startsWith(QStringLiteral("The official file could not be built")));
        EXPECT_FALSE(QFile::exists(base() + QStringLiteral(".7z")));
        // Silently: no message, the same failure.
        prompter.clear();
        c.arrange(store, runner);
        EXPECT_FALSE(official.SaveOfficialArchive(input, true).ok());
        EXPECT_TRUE(prompter.prompts().empty());
    }
}

TEST_F(RecordedArchiveTest, NoGameFolderABrokenPageAndASecondBuildMeanwhile)
{
    input.gamePath.clear();
    EXPECT_FALSE(official.SaveOfficialArchive(input, true).ok());
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, "Your game is not installed !");
    input.gamePath = game.path();

    // The times page cannot be written: with messages the build stops there.
    prompter.clear();
    ASSERT_TRUE(QDir().mkpath(base() + QStringLiteral(".html/x")));
    EXPECT_FALSE(official.SaveOfficialArchive(input, false).ok());
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, "Error during the times recording");
    EXPECT_TRUE(runner.runs().empty());

    // A second build while one waits is refused; the first goes on.
    ASSERT_TRUE(QDir(base() + QStringLiteral(".html")).removeRecursively());
    Result<OfficialArchiveBuilt> inner = Status::failure(QStringLiteral("not tried"));
    official.setPackingStarted([&] { inner = official.SaveOfficialArchive(input, true); });
    answerBuild(false);
    EXPECT_TRUE(official.SaveOfficialArchive(input, true).ok());
    EXPECT_FALSE(inner.ok());
    EXPECT_EQ(inner.status().message(), "The official file is being built already");
}

// The real 7-Zip: the archive opens only with the password.
TEST_F(OfficialArchiveTest, TheRealArchiverMakesAnArchiveThatNeedsThePassword)
{
    const Result<QString> sevenZip = findArchiver({}, {});
    if (!sevenZip.ok()) {
        GTEST_SKIP() << "no 7-Zip on this machine";
    }
    QtProcessRunner runner(defaultWaiter());
    InstallErrors installErrors;
    Processes processes(runner, defaultWaiter(), installErrors);
    Archiver archiver(processes, *sevenZip);
    OfficialArchive official(archiver, store, prompter, messages, waiter);
    writeFile(game.filePath(QStringLiteral("Physics/setup.lsp")), "physics");

    const Result<OfficialArchiveBuilt> built = official.SaveOfficialArchive(input, true);
    ASSERT_TRUE(built.ok()) << built.status().message().toStdString();
    EXPECT_FALSE(archiver.listMembers(built->archivePath, {}, folder()).ok());
    EXPECT_FALSE(archiver.listMembers(built->archivePath, QStringLiteral("wrong"), folder()).ok());
    const Result<std::vector<ArchiveMember>> members =
        archiver.listMembers(built->archivePath, QStringLiteral("off icial\"pw"), folder());
    ASSERT_TRUE(members.ok()) << members.status().message().toStdString();
    QSet<QString> paths;
    for (const ArchiveMember& member : *members) {
        paths.insert(member.path);
    }
    EXPECT_EQ(paths, (QSet<QString>{"123-Jo_Smith_Rally_Monte.html", "123-Jo_Smith_Rally_Monte.url",
                                    "123-Jo_Smith_Rally_Monte.zip"}));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              (QStringList{"123-Jo_Smith_Rally_Monte.7z", "123-Jo_Smith_Rally_Monte.html"}));
}

} // namespace
