/*
 * Checks the sign-up and update-notice logic against fakes that record what would reach the driver
 * or the network. The fakes keep the prompts shown, the requests made and the pauses taken, and
 * the tests assert on those records. The list parser and the entry checks are tried case by case
 * on fixed strings. SignUpFlow is driven through a fake fetcher that answers per address, first to
 * load the lists and then to send a registration. The update notice is checked both as a parsed
 * file and as a clicked link.
 */
#include "app/SignUp.h"

#include <gtest/gtest.h>

#include "app/UpdateNotice.h"
#include "core/Messages.h"
#include "fakes/FakePageFetcher.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeShellOpener.h"
#include "fakes/FakeWaiter.h"

namespace pb {
namespace {

// The section sign that closes every item in the server's list answers.
const QString kSection = QString(QChar(0x00A7));

TEST(SignUpLists, ItemsAreTheTextsClosedBySectionSigns)
{
    // One answer text paired with the lists it should give, or nullopt where it must be refused.
    struct Case
    {
        QString answer;
        std::optional<SignUpLists> lists;
    };
    const QString s = kSection;
    // In the third case the text after a second "|" is dropped, so the answer counts as two parts.
    // Without any "|", even with well-closed items, the parser gives nullopt.
    const Case cases[] = {
        {"501" + s + "502" + s + "|France" + s + "Spain" + s,
         SignUpLists{{"501", "502"}, {"France", "Spain"}}},
        // An item without its closing sign is lost.
        {"501" + s + "502|France" + s + "Spain", SignUpLists{{"501"}, {"France"}}},
        {"501" + s + "|France" + s + "|ignored" + s, SignUpLists{{"501"}, {"France"}}},
        {"|", SignUpLists{{}, {}}},
        {"501" + s + "502" + s, std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const auto lists = parseSignUpLists(c.answer);
        // Asserted first so that the dereferences of both optionals below happen only when both
        // hold a value.
        ASSERT_EQ(lists.has_value(), c.lists.has_value());
        if (lists) {
            EXPECT_EQ(lists->numbers, c.lists->numbers);
            EXPECT_EQ(lists->nationalities, c.lists->nationalities);
        }
    }
}

// Entries that pass every check. The blanks around the login, password and email show whether each
// value is trimmed, and the repeated password keeps the confirmation check passing.
SignUpEntries goodEntries()
{
    SignUpEntries e;
    e.number = QStringLiteral("501");
    e.login = QStringLiteral("  Jo  ");
    e.password = QStringLiteral(" pass word ");
    e.passwordAgain = e.password;
    e.email = QStringLiteral(" Jo.Driver@Mail-Host.org ");
    e.nationality = QStringLiteral("France");
    e.nationalityChosen = true;
    e.sex = QStringLiteral("Man");
    return e;
}

TEST(SignUpChecks, GoodEntriesAreTrimmed)
{
    testkit::FakePrompter prompter;
    // A fresh MessageTexts gives the default texts compared below.
    const auto values = validateSignUp(goodEntries(), prompter, MessageTexts());
    ASSERT_TRUE(values);
    // A success must show nothing, so any prompt here means a check fired wrongly.
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_EQ(values->login, "Jo");
    EXPECT_EQ(values->password, "pass word");
    EXPECT_EQ(values->email, "Jo.Driver@Mail-Host.org");
    EXPECT_EQ(values->number, "501");
}

TEST(SignUpChecks, EachFailingCheckShowsItsMessage)
{
    struct Case
    {
        const char* name;
        std::function<void(SignUpEntries&)> change;
        QString message;
        PromptIcon icon;
    };
    const QString badName = QStringLiteral("The name contains not valid characters !");
    const QString badMail = QStringLiteral("Please enter an email validates this in order to be able to turn "
                                           "over you your confirmation of engagement !");
    const Case cases[] = {
        {"one letter", [](SignUpEntries& e) { e.login = " J "; }, "Please enter correct Login name !",
         PromptIcon::Critical},
        {"accented", [](SignUpEntries& e) { e.login = QStringLiteral("Jos\u00e9"); }, badName,
         PromptIcon::None},
        {"slash", [](SignUpEntries& e) { e.login = "Jo/e"; }, badName, PromptIcon::None},
        // The hyphen of the pattern is a character, not a range from the blanks to "_".
        {"range char", [](SignUpEntries& e) { e.login = "Jo^e"; }, badName, PromptIcon::None},
        {"short password", [](SignUpEntries& e) { e.password = e.passwordAgain = " x "; },
         "Please enter correct Password !", PromptIcon::Critical},
        {"confirmation blank", [](SignUpEntries& e) { e.passwordAgain = e.password + " "; },
         "The confirmation of Password is not valid !", PromptIcon::None},
        {"password chars", [](SignUpEntries& e) { e.password = e.passwordAgain = "pa$$"; },
         "The password contains not valid characters !", PromptIcon::None},
        {"four letter domain", [](SignUpEntries& e) { e.email = "jo@mail.info"; }, badMail, PromptIcon::None},
        {"no at", [](SignUpEntries& e) { e.email = "jo.mail.org"; }, badMail, PromptIcon::None},
        {"nationality", [](SignUpEntries& e) { e.nationalityChosen = false; }, "Select your nationality !!!",
         PromptIcon::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignUpEntries entries = goodEntries();
        c.change(entries);
        testkit::FakePrompter prompter;
        EXPECT_FALSE(validateSignUp(entries, prompter, MessageTexts()));
        // Only the first failing check may speak, so a second prompt would mean validation went on
        // after a failure.
        ASSERT_EQ(prompter.prompts().size(), 1u);
        EXPECT_EQ(prompter.prompts()[0].text, c.message);
        EXPECT_EQ(prompter.prompts()[0].icon, c.icon);
    }
    // Hyphens, points, underscores and blanks inside a name are fine.
    SignUpEntries entries = goodEntries();
    entries.login = "Jo-el_B. x";
    testkit::FakePrompter prompter;
    EXPECT_TRUE(validateSignUp(entries, prompter, MessageTexts()));
}

struct SignUpFixture : ::testing::Test
{
    // The machine id callback returns "ID", which the send test expects as the infoPC query item.
    SignUpFlow flow{
        fetcher, prompter, waiter, connection, QString(), QStringLiteral("http://fixed.test/"), [] {
            return QStringLiteral("ID");
        }};
    testkit::FakePageFetcher fetcher;
    testkit::FakePrompter prompter;
    testkit::FakeWaiter waiter;
    ConnectionState connection;
};

TEST_F(SignUpFixture, ListsComeFromTheChampionshipServerEvenWhenPlayingAlone)
{
    fetcher.setAnswer("http://fixed.test/live_serverx.txt", "http://live.test");
    fetcher.setAnswer("http://live.test/connexion_site.asp", "ok");
    // The fixed server's pointer file names the live server, the live server is checked for "ok",
    // and only then are the lists asked for.
    fetcher.setAnswer("http://live.test/inscription_liste.asp", "501" + kSection + "|France" + kSection);
    const auto lists = flow.loadLists();
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->numbers, QStringList{"501"});
    EXPECT_EQ(connection.ServerBaseUrl, "http://live.test/");
    for (const auto& r : fetcher.requests()) {
        EXPECT_LE(r.timeoutSeconds, 10);
    }
    EXPECT_EQ(fetcher.requests().back().timeoutSeconds, 10);
    // A single one-second pause is taken along the way, and the fake waiter records it instead of
    // sleeping.
    EXPECT_EQ(waiter.sleeps(), std::vector<std::int64_t>{1000});
}

TEST_F(SignUpFixture, EachAnswerHasItsMessage)
{
    connection.ServerBaseUrl = "http://live.test/";
    struct Case
    {
        QString answer;
        SignUpAnswer kind;
        PromptIcon icon;
        QString startsWith;
    };
    // Only the exact text is matched, so "Ok" in another case, "ok" followed by a line end, and an
    // empty answer all fall to Error.
    const Case cases[] = {
        {"ok", SignUpAnswer::Ok, PromptIcon::Information, "To validate your inscription"},
        {"numero", SignUpAnswer::NumberReserved, PromptIcon::Critical,
         QStringLiteral("Erreur: ce num\u00e9ro")},
        {"idem", SignUpAnswer::SamePc, PromptIcon::Exclamation, "Another driver uses your PC"},
        {"pseudo", SignUpAnswer::LoginUsed, PromptIcon::Critical, "This login is already used"},
        {"email", SignUpAnswer::EmailUsed, PromptIcon::Critical, "This email is already used"},
        {"Ok", SignUpAnswer::Error, PromptIcon::Critical, "Inscription Error !"},
        {"ok\r\n", SignUpAnswer::Error, PromptIcon::Critical, "Inscription Error !"},
        {"", SignUpAnswer::Error, PromptIcon::Critical, "Inscription Error !"},
    };
    const SignUpValues values{"501", "Jo", "pw", "jo@mail.org", "France", "Woman"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        fetcher.setAnswer("http://live.test/inscription_valid.asp", c.answer);
        // The prompt log is cleared for each case, because the fixture's prompter lives through
        // the whole loop.
        prompter.clear();
        EXPECT_EQ(flow.send(values, MessageTexts()), c.kind);
        ASSERT_EQ(prompter.prompts().size(), 1u);
        EXPECT_TRUE(prompter.prompts()[0].text.startsWith(c.startsWith))
            << prompter.prompts()[0].text.toStdString();
        EXPECT_EQ(prompter.prompts()[0].icon, c.icon);
        // A reserved number, a used login or a used email fail the sign-up, while "idem" (another
        // driver on this PC) still counts as success.
        EXPECT_EQ(signUpSucceeded(c.kind), c.answer == "ok" || c.answer == "idem");
    }
    // The query items are compared in order, and the machine id from the fixture closes the list.
    EXPECT_EQ(fetcher.requests().back().query, (QueryItems{{"numero", "501"},
                                                           {"pseudo", "Jo"},
                                                           {"mdp", "pw"},
                                                           {"nationalite", "France"},
                                                           {"sexe", "Woman"},
                                                           {"email", "jo@mail.org"},
                                                           {"infoPC", "ID"}}));
}

TEST(UpdateNoticeFile, NeedsThreeFields)
{
    // Fewer than three "|"-separated fields give no notice, and an empty file gives none either.
    EXPECT_FALSE(parseUpdateNotice("0.7|Title"));
    EXPECT_FALSE(parseUpdateNotice(""));
    // A fourth field is ignored, and the trailing line end is kept off the download address
    // whether or not the address is the last field.
    const auto notice = parseUpdateNotice("0.7|Title|http://d/x|more\r\n");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title, "Title");
    EXPECT_EQ(notice->downloadUrl, "http://d/x");
    EXPECT_EQ(parseUpdateNotice("0.7|T|http://d/x\r\n")->downloadUrl, "http://d/x");
}

TEST(UpdateNoticeLink, OpensOnlyWebAddresses)
{
    testkit::FakePageFetcher fetcher;
    testkit::FakePrompter prompter;
    testkit::FakeShellOpener shell;
    SoftwareUpdateLogic logic(fetcher, prompter, shell, "http://site.test/", kConnectionErrorText);
    struct Case
    {
        QString caption;
        bool opened;
    };
    // Only http and https captions are opened. Any other caption, including a file address, a
    // local program path or an empty one, gives a single prompt instead.
    const Case cases[] = {{"http://d.test/get", true},   {"https://d.test/get", true},     {"Link", false},
                          {"file:///etc/passwd", false}, {"C:\\Windows\\calc.exe", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // The shell fake keeps every page opened across cases, so only the growth in this case is
        // compared.
        const auto before = shell.opened().size();
        prompter.clear();
        logic.linkClicked(c.caption);
        EXPECT_EQ(shell.opened().size() - before, c.opened ? 1u : 0u);
        EXPECT_EQ(prompter.prompts().size(), c.opened ? 0u : 1u);
    }
}

} // namespace
} // namespace pb
