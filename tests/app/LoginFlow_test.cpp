/*
 * Tests LoginFlow: the three modes chosen by index (0 plays alone, 1 public, 2 championship),
 * live-server discovery through pointer files on the fixed server, and the login request. It also
 * covers the version check on update.txt, saved passwords, the web profile page, the developer's
 * local run and closing. LoginFixture fills ServerAddresses and a FakePageFetcher that answers
 * every page with success. flow() builds the LoginFlow lazily, so a test can change addresses,
 * settings or answers before its first call. The same instance then serves every later call in
 * that test. RecordingView keeps the sequence of button states and a count of version notices.
 */
#include "app/LoginFlow.h"

#include <gtest/gtest.h>

#include "app/ProfileSettings.h"
#include "core/GamePath.h"
#include "fakes/FakePageFetcher.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeShellOpener.h"
#include "fakes/FakeWaiter.h"

namespace pb {
namespace {

// Pointer files on kFixed name the live server; kLive ends with a slash, so page names are
// appended directly.
const QString kFixed = QStringLiteral("http://fixed.test/");
const QString kLive = QStringLiteral("http://live.test/x/");

// Each setButtonsEnabled call is appended, so tests can check both the order and the final state
// of the buttons.
class RecordingView final : public LoginView
{
public:
    void setButtonsEnabled(bool enabled) override { states.push_back(enabled); }
    void showVersionNotice() override { ++notices; }

    std::vector<bool> states;
    int notices = 0;
};

struct LoginFixture : ::testing::Test
{
    // Version "0.6" in update.txt matches the program's version, so no update prompt appears by
    // default. Both pointer files name kLive, whose connexion_site.asp and both login pages answer
    // "ok".
    LoginFixture()
    {
        addresses.fixedServer = kFixed;
        addresses.uploadServer = QStringLiteral("http://upload.test/");
        addresses.localTestServer = QStringLiteral("http://127.0.0.1/local/");
        addresses.developerGamePath = QStringLiteral("D:\\RBR_original");
        addresses.developerExeName = QStringLiteral("Pitboard2010_1");
        addresses.defaultPassword = QStringLiteral("VKpolind7263");
        addresses.webSite = QStringLiteral("http://site.test/");
        settings.ProfileName = QStringLiteral("Bob");
        // A server that knows the program's current version and answers every page.
        fetcher.setAnswer(kFixed + "update.txt", QStringLiteral("0.6|Pitboard|http://site.test/dl"));
        fetcher.setAnswer(kFixed + "live_serverx.txt", kLive);
        fetcher.setAnswer(kFixed + "live_publicx.txt", kLive);
        fetcher.setAnswer(kLive + "connexion_site.asp", QStringLiteral("ok"));
        fetcher.setAnswer(kLive + "login_live.asp", QStringLiteral("ok"));
        fetcher.setAnswer(kLive + "public_login_live.asp", QStringLiteral("ok"));
    }

    // Built on first use, so changes made before the first call to addresses or store, such as
    // defaultPassword or LiveSite, are seen. The lambda supplies the fixed machine text that is
    // sent as infoPC.
    LoginFlow& flow()
    {
        if (!m_flow) {
            m_flow = std::make_unique<LoginFlow>(
                LoginFlow::Services{fetcher, store, prompter, waiter, shell}, settings, connection, addresses,
                [] { return QStringLiteral("MAC|1|DISK|PC"); }, view);
        }
        return *m_flow;
    }

    std::string stored(const std::string& section, const std::string& key)
    {
        // "<missing>" stands apart from every value a test expects, so an absent key fails the
        // comparison visibly.
        return store.get("Pitboard2010", section, key).value_or("<missing>");
    }

    bool askedFor(const QString& url) const
    {
        const auto urls = fetcher.urls();
        return std::find(urls.begin(), urls.end(), url) != urls.end();
    }

    testkit::FakePageFetcher fetcher;
    testkit::FakeSettingsStore store;
    testkit::FakePrompter prompter;
    testkit::FakeWaiter waiter;
    testkit::FakeShellOpener shell;
    RecordingView view;
    ProfileSettings settings;
    ConnectionState connection;
    ServerAddresses addresses;

private:
    std::unique_ptr<LoginFlow> m_flow;
};

// Mode 0 fills empty boxes with number "0", login "guest" and the default password, then saves
// them as the last profile and in the guest profile. The stored mdp differs from the clear
// password but deciphers back with the login and number. The fetcher gets no request at all.
TEST_F(LoginFixture, PlayAloneWithEmptyBoxesSavesTheDefaultsAndSendsNothing)
{
    LoginEntries boxes;
    EXPECT_EQ(flow().chooseMode(0, boxes), ModeOutcome::OpenMainWindow);

    EXPECT_TRUE(fetcher.requests().empty());
    EXPECT_EQ(connection.ConnectionMode, ConnectionMode::PlayAlone);
    EXPECT_EQ(boxes.number, "0");
    EXPECT_EQ(boxes.login, "guest");
    EXPECT_EQ(boxes.password, "VKpolind7263");
    EXPECT_EQ(stored("LastProfil", "Number"), "0");
    EXPECT_EQ(stored("LastProfil", "Profil"), "guest");
    EXPECT_EQ(stored("guest Settings", "Numero"), "0");
    EXPECT_EQ(stored("guest Settings", "Pseudo"), "guest");
    const QString mdp = QString::fromStdString(stored("guest Settings", "mdp"));
    EXPECT_NE(mdp, "VKpolind7263");
    EXPECT_EQ(decipherProfilePassword(mdp, "guest", "0"), "VKpolind7263");
    EXPECT_TRUE(prompter.prompts().empty());
}

// Changed before flow() first runs, so the flow reads this value.
TEST_F(LoginFixture, DefaultPasswordComesFromTheSetting)
{
    addresses.defaultPassword = QStringLiteral("other-default");
    LoginEntries boxes{QStringLiteral("12"), QStringLiteral("Bob"), {}};
    flow().chooseMode(0, boxes);
    EXPECT_EQ(boxes.password, "other-default");
}

// Discovery comes first (pointer file, then connexion_site.asp), then the version check, then the
// login. The login query carries the password raw, ampersand and equals sign included, and uses a
// 5-second time-out against 10 for the pointer request. Buttons are disabled once and stay
// disabled on success.
TEST_F(LoginFixture, ChampionshipFindsThePointerServerAndLogsIn)
{
    LoginEntries boxes{QStringLiteral("12"), QStringLiteral("Bob Two"), QStringLiteral("p&w=1")};
    EXPECT_EQ(flow().chooseMode(2, boxes), ModeOutcome::OpenMainWindow);

    ASSERT_EQ(fetcher.urls(), (std::vector<QString>{kFixed + "live_serverx.txt", kLive + "connexion_site.asp",
                                                    kFixed + "update.txt", kLive + "login_live.asp"}));
    const auto& login = fetcher.requests().back();
    EXPECT_EQ(
        login.query,
        (QueryItems{{"numero", "12"}, {"pseudo", "Bob Two"}, {"mdp", "p&w=1"}, {"infoPC", "MAC|1|DISK|PC"}}));
    EXPECT_EQ(login.timeoutSeconds, 5);
    EXPECT_EQ(fetcher.requests()[0].timeoutSeconds, 10);
    EXPECT_EQ(connection.ConnectionMode, ConnectionMode::Championship);
    EXPECT_TRUE(connection.LiveServerFound);
    EXPECT_EQ(connection.ServerBaseUrl, kLive);
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_EQ(view.states, std::vector<bool>{false});
}

TEST_F(LoginFixture, PublicSessionsUseThePublicPointerAndSendTheBlankAfterThePassword)
{
    // A pointer without a trailing slash still works: the base gains a slash and replaces the
    // earlier base.
    fetcher.setAnswer(kFixed + "live_publicx.txt", QStringLiteral("http://public.test"));
    fetcher.setAnswer("http://public.test/connexion_site.asp", QStringLiteral("ok"));
    fetcher.setAnswer("http://public.test/public_login_live.asp", QStringLiteral("ok"));
    connection.ServerBaseUrl = QStringLiteral("http://old.test/");
    LoginEntries boxes{QStringLiteral("7"), QStringLiteral("Ann"), QStringLiteral("pw")};

    EXPECT_EQ(flow().chooseMode(1, boxes), ModeOutcome::OpenMainWindow);
    EXPECT_EQ(connection.ServerBaseUrl, "http://public.test/");
    const auto& login = fetcher.requests().back();
    EXPECT_EQ(login.url, "http://public.test/public_login_live.asp");
    // Public login adds a blank after the password and an empty "rallye" item before infoPC.
    EXPECT_EQ(login.query, (QueryItems{{"numero", "7"},
                                       {"pseudo", "Ann"},
                                       {"mdp", "pw "},
                                       {"rallye", ""},
                                       {"infoPC", "MAC|1|DISK|PC"}}));
}

// Only the exact "ok" logs in. Case changes, line breaks and surrounding blanks all refuse, with
// one critical kRefusedText prompt and the buttons enabled again.
TEST_F(LoginFixture, OnlyTheExactAnswerOkLogsIn)
{
    const QString answers[] = {"OK", "ok\r\n", "ok ", " ok", "", "refused", "Ok"};
    for (const QString& answer : answers) {
        // The same rule is checked on both the public (1) and championship (2) login pages.
        for (int mode : {1, 2}) {
            SCOPED_TRACE(answer.toStdString() + " mode " + std::to_string(mode));
            fetcher.setAnswer(kLive + (mode == 1 ? "public_login_live.asp" : "login_live.asp"), answer);
            prompter.clear();
            view.states.clear();
            LoginEntries boxes{QStringLiteral("12"), QStringLiteral("Bob"), QStringLiteral("pw")};
            EXPECT_EQ(flow().chooseMode(mode, boxes), ModeOutcome::Refused);
            ASSERT_EQ(prompter.prompts().size(), 1u);
            EXPECT_EQ(prompter.prompts()[0].text, kRefusedText);
            EXPECT_EQ(prompter.prompts()[0].icon, PromptIcon::Critical);
            EXPECT_EQ(view.states.back(), true);
        }
    }
}

// Each discovery failure refuses before login_live.asp is asked and leaves LiveServerFound false.
// The failures are an empty pointer, another scheme, a leading blank, an "OK" in the wrong case
// and no answer.
TEST_F(LoginFixture, FailedDiscoveryRefusesWithoutSendingTheLogin)
{
    struct Case
    {
        const char* name;
        QString pointer;
        QString connexion;
    };
    const Case cases[] = {
        {"no pointer", {}, "ok"},
        {"other scheme", "https://live.test/x/", "ok"},
        {"leading blank", " http://live.test/x/", "ok"},
        {"server says OK", kLive, "OK"},
        {"server silent", kLive, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fetcher.clear();
        prompter.clear();
        view.states.clear();
        fetcher.setAnswer(kFixed + "live_serverx.txt", c.pointer);
        // The https page does answer "ok", so that case fails on the scheme alone.
        fetcher.setAnswer("https://live.test/x/connexion_site.asp", "ok");
        fetcher.setAnswer(kLive + "connexion_site.asp", c.connexion);
        LoginEntries boxes{QStringLiteral("12"), QStringLiteral("Bob"), QStringLiteral("pw")};
        EXPECT_EQ(flow().chooseMode(2, boxes), ModeOutcome::Refused);
        EXPECT_FALSE(connection.LiveServerFound);
        EXPECT_FALSE(askedFor(kLive + "login_live.asp"));
        ASSERT_FALSE(prompter.prompts().empty());
        // back() is checked rather than the count, since the refusal must be the final prompt.
        EXPECT_EQ(prompter.prompts().back().text, kRefusedText);
        // Disabled through the version check, given back by the refusal alone.
        EXPECT_EQ(view.states, (std::vector<bool>{false, true}));
    }
}

TEST_F(LoginFixture, PointerWithALineBreakAtItsEndIsUsable)
{
    // The line break after the address is dropped, so the base equals kLive exactly.
    fetcher.setAnswer(kFixed + "live_serverx.txt", kLive + "\r\n");
    LoginEntries boxes{QStringLiteral("12"), QStringLiteral("Bob"), QStringLiteral("pw")};
    EXPECT_EQ(flow().chooseMode(2, boxes), ModeOutcome::OpenMainWindow);
    EXPECT_EQ(connection.ServerBaseUrl, kLive);
}

// A LiveSite in the profile's settings replaces both pointer files for both modes; its missing
// slash is added.
TEST_F(LoginFixture, LiveSiteWithoutSlashServesBothModes)
{
    const QString own = QStringLiteral("http://own.test/live");
    store.set("Pitboard2010", "Bob Settings", "LiveSite", own.toStdString());
    fetcher.setAnswer(own + "/connexion_site.asp", "ok");
    fetcher.setAnswer(own + "/login_live.asp", "ok");
    fetcher.setAnswer(own + "/public_login_live.asp", "ok");
    for (int mode : {2, 1}) {
        fetcher.clear();
        LoginEntries boxes{QStringLiteral("12"), QStringLiteral("Bob"), QStringLiteral("pw")};
        EXPECT_EQ(flow().chooseMode(mode, boxes), ModeOutcome::OpenMainWindow) << mode;
        EXPECT_EQ(connection.ServerBaseUrl, own + "/");
        EXPECT_FALSE(askedFor(kFixed + "live_serverx.txt"));
        EXPECT_FALSE(askedFor(kFixed + "live_publicx.txt"));
    }
}

TEST_F(LoginFixture, VersionCheckComparesDottedNumbers)
{
    struct Case
    {
        QString notice;
        bool asked;
    };
    // Notices are "version|name|url". Parts compare as numbers, so "0.10" is newer than "0.6",
    // while "0.5.9" is older. A bare "0.6.1" with a line break and "1|x" still count as newer.
    const Case cases[] = {
        {"0.7|New|http://d", true},    {"0.10|New|http://d", true}, {"0.6|Same|http://d", false},
        {"0.5.9|Old|http://d", false}, {"0.6.1\r\n", true},         {"1|x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        fetcher.setAnswer(kFixed + "update.txt", c.notice);
        prompter.clear();
        // Called directly on the same flow each time, so the check holds no state from one notice
        // to the next.
        flow().CheckUpdate();
        EXPECT_EQ(prompter.prompts().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(prompter.prompts()[0].text, kNotUpToDateText);
            EXPECT_EQ(prompter.prompts()[0].buttons, PromptButtons::YesNo);
            EXPECT_EQ(prompter.prompts()[0].icon, PromptIcon::Exclamation);
        }
    }
}

// Yes to the update prompt shows the notice, No does not; the login completes either way.
TEST_F(LoginFixture, NewerVersionOffersTheNoticeAndTheLoginGoesOn)
{
    fetcher.setAnswer(kFixed + "update.txt", "0.7|New|http://d");
    prompter.answerNext(PromptAnswer::Yes);
    LoginEntries boxes{QStringLiteral("12"), QStringLiteral("Bob"), QStringLiteral("pw")};
    EXPECT_EQ(flow().chooseMode(2, boxes), ModeOutcome::OpenMainWindow);
    EXPECT_EQ(view.notices, 1);

    prompter.answerNext(PromptAnswer::No);
    EXPECT_EQ(flow().chooseMode(2, boxes), ModeOutcome::OpenMainWindow);
    EXPECT_EQ(view.notices, 1);
}

TEST_F(LoginFixture, UnreadableNoticeTellsAndTheLoginGoesOn)
{
    // An empty answer from update.txt gives one kNoInformationText prompt and does not stop the
    // login.
    fetcher.setAnswer(kFixed + "update.txt", {});
    LoginEntries boxes{QStringLiteral("12"), QStringLiteral("Bob"), QStringLiteral("pw")};
    EXPECT_EQ(flow().chooseMode(2, boxes), ModeOutcome::OpenMainWindow);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, kNoInformationText);
}

TEST_F(LoginFixture, SavedPasswordIsOfferedForAKnownLogin)
{
    LoginEntries boxes{QStringLiteral("123"), QStringLiteral("Carla"), QStringLiteral("secret99")};
    flow().SaveLogin(boxes);
    // The login is trimmed before lookup, and the number must match too: "124" finds nothing.
    EXPECT_EQ(flow().savedPasswordFor(QStringLiteral(" Carla "), QStringLiteral("123")), "secret99");
    EXPECT_EQ(flow().savedPasswordFor(QStringLiteral("Nobody"), QStringLiteral("123")), std::nullopt);
    EXPECT_EQ(flow().savedPasswordFor(QStringLiteral("Carla"), QStringLiteral("124")), std::nullopt);
}

// From public mode the profile page on the live server opens and the mode drops to PlayAlone. With
// no pointer address, nothing opens.
TEST_F(LoginFixture, WebProfileOpensTheProfilePageAndLeavesPlayAlone)
{
    connection.ConnectionMode = ConnectionMode::Public;
    flow().openWebProfile();
    ASSERT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(shell.opened()[0], QUrl(kLive + "profil_edit_P1.asp"));
    EXPECT_EQ(connection.ConnectionMode, ConnectionMode::PlayAlone);

    fetcher.setAnswer(kFixed + "live_serverx.txt", {});
    flow().openWebProfile();
    EXPECT_EQ(shell.opened().size(), 1u);
}

// Only the developer executable name prompts. No leaves the base empty. The next call, with no
// answer queued, goes on to set the local server, the developer game path and the executable
// inside it.
TEST_F(LoginFixture, LocalRunOnlyForTheDeveloperNameAndOnYes)
{
    flow().offerLocalRun(QStringLiteral("Pitboard2010"));
    EXPECT_TRUE(prompter.prompts().empty());

    prompter.answerNext(PromptAnswer::No);
    flow().offerLocalRun(QStringLiteral("Pitboard2010_1"));
    EXPECT_TRUE(connection.ServerBaseUrl.isEmpty());

    flow().offerLocalRun(QStringLiteral("Pitboard2010_1"));
    EXPECT_EQ(prompter.prompts().back().text, "Lancer en local ?");
    EXPECT_EQ(connection.ServerBaseUrl, "http://127.0.0.1/local/");
    EXPECT_EQ(settings.GamePath, "D:\\RBR_original");
    EXPECT_EQ(settings.GameExePath, joinPath(settings.GamePath, "RichardBurnsRally_SSE.exe"));
}

// Closing cancels the one pending request and saves the boxes as the last profile.
TEST_F(LoginFixture, ClosingCancelsTheRequestAndSavesTheLogin)
{
    flow().closeByUser({QStringLiteral("5"), QStringLiteral("Dan"), QStringLiteral("x1")});
    EXPECT_EQ(fetcher.cancels(), 1);
    EXPECT_EQ(stored("LastProfil", "Profil"), "Dan");
}

TEST(CompareVersions, DottedNumbers)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Missing parts count as zero ("0.6" equals "0.6.0"), "0.6b" is above "0.6a", and an empty
    // version is below "0.6".
    const Case cases[] = {{"0.6", "0.6", 0},   {"0.7", "0.6", 1},  {"0.10", "0.6", 1},  {"0.6", "0.6.0", 0},
                          {"0.6.1", "0.6", 1}, {"1.0", "0.99", 1}, {"0.6b", "0.6a", 1}, {"", "0.6", -1}};
    for (const Case& c : cases) {
        const int r = compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign of the result is meaningful, so it is reduced to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

} // namespace
} // namespace pb
