// The stand-in association server, asked through the client's own transport: what the other
// subsystems' tests and the demo rely on.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/HttpTransfer.h"
#include "core/Waiter.h"
#include "server/StandinServerProcess.h"

namespace pb {
namespace {

// Parts the fields of one row in the server's answers; the rows themselves are parted by "|".
const QString kSep = QStringLiteral("\u00a7");

// A stage result sent again (post_time.asp), whole, in the order of the protocol.
HttpForm timeResent(const char* rally, int stage, const char* time, const char* numero = "7")
{
    // Builds every key in protocol order; the session-check test shows that a resend missing keys,
    // or with a bad time text, is not answered "ok".
    return HttpForm()
        .add("numero", numero)
        .add("pseudo", "Ann")
        .add("rallye", rally)
        .add("ES", stage)
        .add("statut", 0)
        .add("temps", time)
        .add("PM", "Gravel Mod - WRC2008")
        .add("split1", "01:00.00")
        .add("split2", "02:00.00")
        .add("IDCar", 101)
        .add("auto", "Alder R4 WRC");
}

// Each test gets its own server process and one transport; a test must start the server before get
// or exists, which build addresses from m_server.baseUrl().
class StandinServerTest : public ::testing::Test
{
protected:
    QString get(const QString& page, const HttpForm& query = {})
    {
        // Returns the page text with a 5 second timeout; the tests read an empty string as a
        // refused or failed request, as with a 503 status or a server side set down.
        return InetOpenUrl(m_transfer, HttpUrl(m_server.baseUrl(), page, query), 5, AnswerSize::Page);
    }
    // Whether the page exists (any 2xx status), whatever it answers.
    bool exists(const QString& page)
    {
        // Asks the transport directly so that the status alone decides, since an existing page may
        // answer with empty text.
        return m_transfer.get(HttpUrl(m_server.baseUrl(), page), std::chrono::seconds(5), AnswerSize::Page)
            .ok();
    }

    standin::StandinServerProcess m_server;
    // Declared after m_server, so it is destroyed before the server process.
    QtHttpTransfer m_transfer{defaultWaiter()};
};

TEST_F(StandinServerTest, DefaultScenarioListsAndInstallsItsRallyAndSession)
{
    // PB_TEST_DATA_DIR expands to a string literal, and the adjacent literals join into the path
    // of the shared default scenario.
    ASSERT_TRUE(m_server.startWithFile(
        QStringLiteral(PB_TEST_DATA_DIR "/../../../testkit/server/scenarios/default.scn")));

    const QStringList official = get(QStringLiteral("official_session_active.asp"),
                                     HttpForm().add("autorisation", 1).add("version", "1.0.0"))
                                     .split(QLatin1Char('|'));
    ASSERT_EQ(official.size(), 2); // one row, then the empty text after the last "|"
    // Fields of the one rally row; field 0 is the rally name then passed to installation.asp.
    const QStringList rally = official[0].split(kSep);
    ASSERT_GE(rally.size(), 7);
    // The third field must read 3, the same number later sent as nbr_es, which yields three stage
    // rows after the header row.
    EXPECT_EQ(rally[2], QStringLiteral("3"));

    const QStringList itinerary =
        get(QStringLiteral("installation.asp"), HttpForm().add("rallye", rally[0]).add("nbr_es", 3))
            .split('|');
    ASSERT_EQ(itinerary.size(), 4); // a header row and one row per stage
    EXPECT_GE(itinerary[1].split(kSep).size(), 11);

    // Only the first row of the public session list is read; its field 0 names the rally asked for
    // at public_installation.asp.
    const QStringList session = get(QStringLiteral("public_session_active.asp")).split('|')[0].split(kSep);
    ASSERT_GE(session.size(), 7);
    const QStringList publicItinerary =
        get(QStringLiteral("public_installation.asp"), HttpForm().add("rallye", session[0])).split('|');
    ASSERT_EQ(publicItinerary.size(), 2);
    EXPECT_GE(publicItinerary[0].split(kSep).size(), 9);

    // The server clock is a date and a time: DD/MM/YYYY HH:MM:SS.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(get(QStringLiteral("date_heure.asp")))
                    .hasMatch());
    // A text file is served like a page; its content must be an address.
    EXPECT_TRUE(get(QStringLiteral("live_serverx.txt")).startsWith(QStringLiteral("http://")));
}

TEST_F(StandinServerTest, LoginAndSignUpFollowTheAccounts)
{
    // Scenario text: [server] gives the numbers and nationalities offered at sign-up, and [account
    // 7] one existing account with its pseudo, password and email.
    ASSERT_TRUE(
        m_server.start(QStringLiteral("[server]\nnumbers = 501, 502\nnationalities = France, Belgium\n"
                                      "[account 7]\npseudo = Ann\nmdp = pw\nemail = ann@example.org\n")));
    auto login = [this](const QString& page, const QString& numero, const QString& pseudo,
                        const QString& mdp) {
        return get(page,
                   HttpForm().add("numero", numero).add("pseudo", pseudo).add("mdp", mdp).add("infoPC", "-"));
    };
    EXPECT_EQ(login(QStringLiteral("login_live.asp"), "7", "Ann", "pw"), QStringLiteral("ok"));
    // Passwords compare with case, so "PW" does not match "pw".
    EXPECT_NE(login(QStringLiteral("login_live.asp"), "7", "Ann", "PW"), QStringLiteral("ok"));
    // The public login carries a blank after the password.
    EXPECT_EQ(login(QStringLiteral("public_login_live.asp"), "7", "Ann", "pw "), QStringLiteral("ok"));

    // Each list ends with the field separator and the two lists are parted by "|".
    EXPECT_EQ(get(QStringLiteral("inscription_liste.asp")),
              QStringLiteral("501") + kSep + "502" + kSep + "|France" + kSep + "Belgium" + kSep);
    auto signUp = [this](const QString& numero, const QString& pseudo, const QString& email) {
        return get(
            QStringLiteral("inscription_valid.asp"),
            HttpForm().add("numero", numero).add("pseudo", pseudo).add("mdp", "x").add("email", email));
    };
    // A pseudo already taken, even in other letter case, answers "pseudo" although the email is
    // new; an email already used answers "email".
    EXPECT_EQ(signUp("501", "ann", "new@example.org"), QStringLiteral("pseudo"));
    EXPECT_EQ(signUp("501", "Bob", "ann@example.org"), QStringLiteral("email"));
    // A successful sign-up takes number 501, so the next sign-up asking for it is refused with
    // "numero".
    EXPECT_EQ(signUp("501", "Bob", "bob@example.org"), QStringLiteral("ok"));
    EXPECT_EQ(signUp("501", "Cid", "cid@example.org"), QStringLiteral("numero")); // taken now
}

TEST_F(StandinServerTest, DirectivesApplyToBothPageNamesAndLivePagesShowThePostedTimes)
{
    // [page X] sections set one page's answer text or status; the test name expects each to reach
    // the page under both its plain and its public_ name.
    ASSERT_TRUE(m_server.start(QStringLiteral("[page post_split.asp]\nanswer = P1|+0.00\n"
                                              "[page public_post_time.asp]\nstatus = 503\n")));
    // The answer set for post_split.asp also serves public_post_split.asp.
    EXPECT_EQ(get(QStringLiteral("public_post_split.asp")), QStringLiteral("P1|+0.00"));
    EXPECT_EQ(get(QStringLiteral("public_post_time.asp")), QString());
    // post_time.asp still answers "ok" to a whole resend, though public_post_time.asp was set to
    // 503.
    EXPECT_EQ(get(QStringLiteral("post_time.asp"), timeResent("Spring_Cup", 1, "03:00.00")),
              QStringLiteral("ok"));

    HttpForm finish;
    finish.add("pseudo", "<b>Ann</b>")
        .add("rallye", "Spring_Cup")
        .add("ES", 2)
        .add("statut", 1)
        .add("temps", "03:21.45");
    // InetPostForm sends the form as a POST body; the test needs it to succeed before reading the
    // live page.
    ASSERT_TRUE(InetPostForm(m_transfer, ConnectionMode::Championship,
                             HttpUrl(m_server.baseUrl(), QStringLiteral("post_end.asp")), finish)
                    .ok());
    // live.asp shows the posted results of one rally and stage, so the finish posted above must
    // appear with its time.
    const QString live = get(QStringLiteral("live.asp"), HttpForm().add("rallye", "Spring_Cup").add("ES", 2));
    EXPECT_TRUE(live.contains(QStringLiteral("03:21.45")));
    // The pseudo is shown HTML-escaped, never as markup.
    EXPECT_TRUE(live.contains(QStringLiteral("&lt;b&gt;Ann&lt;/b&gt;")));
    EXPECT_FALSE(live.contains(QStringLiteral("<b>Ann")));
}

TEST_F(StandinServerTest, AccentedNamesMatchAndComeBackAsTheyWereSent)
{
    // Requests carry Windows-1252 bytes; the scenario is written in UTF-8.
    ASSERT_TRUE(m_server.start(QStringLiteral("[account 7]\npseudo = Séb\nmdp = clé\n"
                                              "[rally Coupe_Été]\ncarchoice = 4\nheader = Étape\n"
                                              "stage = 0§0§0§0§{clock}§0§0§Pack é§-1§101§0\n"
                                              "[answers]\npost_split.asp = {q:pseudo}|{q:PM}\n")));
    // The login matches only when the Windows-1252 pseudo and password sent equal the account's
    // values written in UTF-8.
    EXPECT_EQ(get(QStringLiteral("login_live.asp"), HttpForm()
                                                        .add("numero", "7")
                                                        .add("pseudo", QStringLiteral("Séb"))
                                                        .add("mdp", QStringLiteral("clé"))),
              QStringLiteral("ok"));
    // carchoice = 4 in the rally's section is what test_car_choice.asp answers for that rally,
    // whose name holds accented letters.
    EXPECT_EQ(
        get(QStringLiteral("test_car_choice.asp"), HttpForm().add("rallye", QStringLiteral("Coupe_Été"))),
        QStringLiteral("4"));
    const QStringList itinerary =
        get(QStringLiteral("installation.asp"), HttpForm().add("rallye", QStringLiteral("Coupe_Été")))
            .split('|');
    ASSERT_EQ(itinerary.size(), 2);
    EXPECT_EQ(itinerary[0], QStringLiteral("Étape"));
    // Field 7 of the stage row is the scenario's "Pack é"; value() gives an empty string on a
    // shorter row, so the check fails rather than reading out of range.
    EXPECT_EQ(itinerary[1].split(kSep).value(7), QStringLiteral("Pack é"));
    // A value of the request goes into the answer byte for byte, and the fields after it survive.
    EXPECT_EQ(get(QStringLiteral("post_split.asp"),
                  HttpForm().add("pseudo", QStringLiteral("Zoé")).add("PM", QStringLiteral("Mod - Pâck"))),
              QStringLiteral("Zoé|Mod - Pâck"));
}

TEST_F(StandinServerTest, PagesExistUnderTheNamesTheClientAsks)
{
    // An empty [server] section, so existence depends on the page name alone.
    ASSERT_TRUE(m_server.start(QStringLiteral("[server]\n")));
    struct Case
    {
        const char* page;
        bool exists;
    };
    const Case cases[] = {
        // Per-session pages: both names.
        {"post_split.asp", true},
        {"public_post_split.asp", true},
        {"post_close_session.asp", true},
        {"public_post_close_session.asp", true},
        {"public_login_live.asp", true},
        {"public_live.asp", true},
        {"public_pilotes_en_ligne.asp", true},
        // Pages that never take the prefix.
        {"post_restart.asp", true},
        {"public_post_restart.asp", false},
        {"public_post_info.asp", false},
        {"public_date_heure.asp", false},
        {"public_installation.asp", true},
        {"public_public_installation.asp", false},
        {"public_inscription_liste.asp", false},
        // Pages whose own name begins with "public_".
        {"public_moment.asp", true},
        {"moment.asp", false},
        {"public_accueil.asp", true},
        {"accueil.asp", false},
        {"live_week.asp", true},
        {"unknown.asp", false},
    };
    for (const auto& c : cases) {
        // fromLatin1 reads the page names exactly, as they are plain ASCII.
        EXPECT_EQ(exists(QString::fromLatin1(c.page)), c.exists) << c.page;
    }
}

TEST_F(StandinServerTest, ScenarioAnswersReplaceEveryPageAndPostsReadTheirQueryToo)
{
    // [answers] gives fixed text per page; classement_live.asp is then asked under its public_
    // name and still gets that text.
    ASSERT_TRUE(m_server.start(QStringLiteral("[answers]\ndate_heure.asp = 01/02/2010 10:11:12\n"
                                              "classement_live.asp = closed\n")));
    EXPECT_EQ(get(QStringLiteral("date_heure.asp")), QStringLiteral("01/02/2010 10:11:12"));
    EXPECT_EQ(get(QStringLiteral("public_classement_live.asp")), QStringLiteral("closed"));

    // A key in the address of a POST counts as one of its form.
    HttpForm finish;
    finish.add("pseudo", "Ann").add("ES", 1).add("statut", 0).add("temps", "02:03.04");
    // The rallye key rides in the address while the others are in the body; live.asp for that
    // rally and stage 1 must show the time, so the server reads both.
    ASSERT_TRUE(InetPostForm(m_transfer, ConnectionMode::Championship,
                             HttpUrl(m_server.baseUrl(), QStringLiteral("post_end.asp"),
                                     HttpForm().add("rallye", "Spring_Cup")),
                             finish)
                    .ok());
    EXPECT_TRUE(get(QStringLiteral("live.asp"), HttpForm().add("rallye", "Spring_Cup").add("ES", 1))
                    .contains(QStringLiteral("02:03.04")));
}

TEST_F(StandinServerTest, AllTimesReportFillsTheLivePagesUnderTheDriverOfItsAccount)
{
    // Only account 12 has a login; account 9 is known only from the start posted below, and 77
    // from nothing.
    ASSERT_TRUE(m_server.start(QStringLiteral("[account 12]\npseudo = Bob\nmdp = x\n")));
    HttpForm start;
    start.add("numero", 9)
        .add("pseudo", "Ann O'Hara")
        .add("rallye", "Spring_Cup")
        .add("ES", 1)
        .add("statut", 2);
    // first_start.asp ties the pseudo with an apostrophe to number 9 for this rally, and the live
    // page later shows that pseudo for number 9's report.
    ASSERT_TRUE(InetPostForm(m_transfer, ConnectionMode::Championship,
                             HttpUrl(m_server.baseUrl(), QStringLiteral("first_start.asp")), start)
                    .ok());
    auto allTimes = [this](const QString& numero, const QString& time2) {
        // The numbered keys S1, T1, S2 and T2 carry two stages in one request; only N and the
        // second time change between the three calls.
        return get(QStringLiteral("post_all_times.asp"), HttpForm()
                                                             .add("A", 2)
                                                             .add("N", numero)
                                                             .add("R", "Spring_Cup")
                                                             .add("K11", "01:00.00")
                                                             .add("S1", 0)
                                                             .add("T1", "03:00.00")
                                                             .add("S2", 1)
                                                             .add("T2", time2));
    };
    EXPECT_EQ(allTimes("9", "05:00.00"), QStringLiteral("ok"));
    EXPECT_EQ(allTimes("12", "06:00.00"), QStringLiteral("ok"));
    EXPECT_EQ(allTimes("77", "07:00.00"), QStringLiteral("ok"));

    const QString stage2 =
        get(QStringLiteral("live.asp"), HttpForm().add("rallye", "Spring_Cup").add("ES", 2));
    // The driver who reported under account 9, the login of account 12, the bare number 77.
    EXPECT_TRUE(stage2.contains(QStringLiteral("<td>Ann O&#39;Hara</td>"))) << stage2.toStdString();
    EXPECT_TRUE(stage2.contains(QStringLiteral("<td>Bob</td>")));
    EXPECT_TRUE(stage2.contains(QStringLiteral("<td>77</td>")));
    EXPECT_TRUE(stage2.contains(QStringLiteral("05:00.00")) && stage2.contains(QStringLiteral("07:00.00")));
    EXPECT_FALSE(stage2.contains(QStringLiteral("03:00.00"))); // stage 1 is another page
    // K11's time, sent with no stage number, shows on the rally's classement page.
    EXPECT_TRUE(get(QStringLiteral("classement_live.asp"), HttpForm().add("rallye", "Spring_Cup"))
                    .contains(QStringLiteral("01:00.00")));
}

TEST_F(StandinServerTest, RequestLogKeepsEachRequestRawAndInOrder)
{
    // Only post_close.asp is set to fail; the scenario holds no accounts, so the public login
    // below is refused.
    ASSERT_TRUE(m_server.start(QStringLiteral("[page post_close.asp]\nstatus = 500\n")));
    EXPECT_EQ(get(QStringLiteral("public_login_live.asp"),
                  HttpForm().add("numero", 1).add("pseudo", QStringLiteral("Zoé")).add("mdp", "a b ")),
              QStringLiteral("refused"));
    HttpForm close;
    close.add("pseudo", "Ann Lee").add("rallye", "Spring_Cup");
    // Refused by its status, yet logged like every other request.
    EXPECT_FALSE(InetPostForm(m_transfer, ConnectionMode::Championship,
                              HttpUrl(m_server.baseUrl(), QStringLiteral("post_close.asp")), close)
                     .ok());
    get(QStringLiteral("nowhere.asp"));

    // The log keeps arrival order, with one entry for each of the three requests, the failed POST
    // and the unknown page included.
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].page, "public_login_live.asp");
    // The raw query keeps the client's bytes: é as %E9 and each blank of the password, trailing
    // one included, as %20.
    EXPECT_EQ(requests[0].query(), "numero=1&pseudo=Zo%E9&mdp=a%20b%20");
    EXPECT_EQ(requests[1].method, "POST");
    // The POST body keeps its raw bytes, with the blank written as 0xA7 by the form-body encoding.
    EXPECT_EQ(requests[1].body, "pseudo=Ann\xA7Lee&rallye=Spring_Cup");
    // header() gives an optional; value_or("") turns a missing Content-Type into a failed
    // comparison instead of an access to an empty optional.
    EXPECT_EQ(requests[1].header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[2].page, "nowhere.asp");
}

// A request as its keys go on the wire: "key=value key=value", in order (values without blanks).
HttpForm formOf(const char* keys)
{
    // Splitting on blanks means values cannot hold one; any "=" after the first stays in the
    // value, and "rallye=" still adds the key with an empty value.
    HttpForm form;
    for (const QString& pair : QString::fromLatin1(keys).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        form.add(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    }
    return form;
}

TEST_F(StandinServerTest, RequestsThatDoNotMatchTheProtocolAreMarkedAndRefusedWhenStrict)
{
    // strict = yes makes the server refuse a request that breaks the protocol's key list; every
    // request is still logged with a mismatch note.
    ASSERT_TRUE(m_server.start(QStringLiteral("[server]\nstrict = yes\n")));
    struct Case
    {
        const char* method;
        const char* page;
        const char* keys;
        const char* marked; // what the log line says, or nullptr for a request that matches
    };
    // Order, presence, method and page are all checked: the first two rows differ only in where
    // auto stands.
    const Case cases[] = {
        {"GET", "post_split.asp",
         "numero=7 pseudo=Ann rallye=R ES=1 statut=2 temps=01:00.00 auto=Car PM=M split=1 OptTimes=0 "
         "DriverNumber=0",
         nullptr},
        {"GET", "post_split.asp",
         "numero=7 pseudo=Ann rallye=R ES=1 statut=2 auto=Car temps=01:00.00 PM=M split=1 OptTimes=0 "
         "DriverNumber=0",
         "keys out of order"},
        {"GET", "public_post_split.asp",
         "numero=7 pseudo=Ann rallye=R ES=1 statut=2 temps=01:00.00 auto=Car PM=M split=1 OptTimes=0",
         "missing DriverNumber"},
        {"GET", "post_session.asp", "numero=7 rallye=R ES=1", "extra ES"},
        {"POST", "post_split.asp", "numero=7", "does not take POST"},
        {"POST", "public_post_restart.asp", "numero=7 pseudo=Ann rallye=R ES=1 pourcent=40",
         "has no public_ form"},
        {"GET", "nowhere.asp", "", "no such page"},
        // Optional keys: the missed start leaves "version" out; the all-times page leaves out the
        // splits and times a stage does not have.
        {"POST", "first_start.asp",
         "numero=7 pseudo=Ann rallye=R ES=1 statut=2 PM=M auto=Car temps=09:00.00 IDCar=101 slot=0 pack=P "
         "tyre=1",
         nullptr},
        {"GET", "post_all_times.asp",
         "A=2 N=7 R=R K11=01:00.00 S1=0 M1=0 P1=0 SF1=0 T1=03:00.00 SP1=1 I1=101 S2=3 M2=0 P2=0 SF2=0 SP2=2 "
         "I2=101",
         nullptr},
        {"GET", "post_all_times.asp", "A=2 N=7 R=R S1=0 M1=0 P1=0 SF1=0 SP1=1 T1=03:00.00 I1=101",
         "keys out of order"},
        // The login window's championship login has no "rallye"; the public one always has it.
        {"GET", "login_live.asp", "numero=7 pseudo=Ann mdp=pw infoPC=x", nullptr},
        {"GET", "public_login_live.asp", "numero=7 pseudo=Ann mdp=pw infoPC=x", "missing rallye"},
        {"GET", "public_login_live.asp", "numero=7 pseudo=Ann mdp=pw rallye= infoPC=x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.page + " " + c.keys);
        // Comparing the log size before and after proves each case adds exactly one entry, refused
        // or not.
        const std::size_t before = m_server.requests().size();
        const QString page = QString::fromLatin1(c.page);
        // GET sends the keys in the address; POST sends them as a form body to the bare page
        // address.
        const bool answered =
            QLatin1String(c.method) == QLatin1String("GET")
                ? m_transfer
                      .get(HttpUrl(m_server.baseUrl(), page, formOf(c.keys)), std::chrono::seconds(5),
                           AnswerSize::Page)
                      .ok()
                : m_transfer
                      .post(HttpUrl(m_server.baseUrl(), page), formOf(c.keys).encoded(HttpEncoding::FormBody),
                            std::chrono::seconds(5))
                      .ok();
        const auto requests = m_server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const auto& mismatch = requests.back().mismatch;
        if (c.marked == nullptr) {
            // The streamed message is only built when the check fails, that is when mismatch holds
            // a note.
            EXPECT_FALSE(mismatch) << *mismatch;
            EXPECT_TRUE(answered);
        } else {
            ASSERT_TRUE(mismatch);
            // The note must contain the expected phrase, such as "missing DriverNumber" for
            // public_post_split.asp without that key.
            EXPECT_NE(mismatch->find(c.marked), std::string::npos) << *mismatch;
            EXPECT_FALSE(answered) << "a strict server refuses it";
        }
    }
}

TEST_F(StandinServerTest, TheSessionCheckFollowsTheResultsReported)
{
    ASSERT_TRUE(m_server.start(QStringLiteral("[server]\n")));
    const auto post = [this](const char* page, const char* keys) {
        // A fatal assertion inside this void lambda returns only from the lambda, then the test
        // goes on and reports the failure.
        ASSERT_TRUE(InetPostForm(m_transfer, ConnectionMode::Championship,
                                 HttpUrl(m_server.baseUrl(), QString::fromLatin1(page)), formOf(keys))
                        .ok());
    };
    const auto holdsAll = [this](const char* numero) {
        // post_session.asp answers "2" when every stage this account started in rally R has a
        // result.
        return get(QStringLiteral("post_session.asp"), HttpForm().add("numero", numero).add("rallye", "R"));
    };
    EXPECT_EQ(holdsAll("7"), QStringLiteral("2")) << "nothing started, nothing missing";

    post("first_start.asp", "numero=7 pseudo=Ann rallye=R ES=1 statut=2");
    post("post_start.asp", "numero=7 pseudo=Ann rallye=R ES=1 statut=2");
    EXPECT_NE(holdsAll("7"), QStringLiteral("2")) << "a start without a finish";
    // post_end.asp answers a GET too, with the time and its gap to the reference; the first finish
    // is its own reference, so the gap is zero.
    EXPECT_EQ(get(QStringLiteral("post_end.asp"),
                  formOf("numero=7 pseudo=Ann rallye=R ES=1 statut=0 temps=03:00.00")),
              QStringLiteral("Ann 03:00.00|+00:00.00"));
    EXPECT_EQ(holdsAll("7"), QStringLiteral("2"));
    // The check is kept per account, and account 8 started nothing.
    EXPECT_EQ(holdsAll("8"), QStringLiteral("2")) << "another account's check";

    post("post_another.asp", "numero=7 pseudo=Ann rallye=R ES=2 statut=2");
    EXPECT_NE(holdsAll("7"), QStringLiteral("2"));
    // statut=1 with a forfait time closes stage 2 as a retirement.
    post("post_retry.asp", "numero=7 pseudo=Ann rallye=R ES=2 statut=1 forfait=09:00.00");
    EXPECT_EQ(holdsAll("7"), QStringLiteral("2")) << "a retirement is a result";

    // A result sent again counts only when it is whole and its time is a time text.
    post("post_another.asp", "numero=7 pseudo=Ann rallye=R ES=3 statut=2");
    const HttpForm partial = HttpForm()
                                 .add("numero", "7")
                                 .add("pseudo", "Ann")
                                 .add("rallye", "R")
                                 .add("ES", 3)
                                 .add("temps", "04:00.00");
    // Without statut, PM, the splits, IDCar and auto the resend is not accepted.
    EXPECT_NE(get(QStringLiteral("post_time.asp"), partial), QStringLiteral("ok"));
    // Each breaks the MM:SS.hh form: one-digit minutes, no hundredths, 60 seconds, dashes, or
    // nothing.
    for (const char* bad : {"4:00.00", "04:00", "04:60.00", "--:--.--", ""}) {
        EXPECT_NE(get(QStringLiteral("post_time.asp"), timeResent("R", 3, bad)), QStringLiteral("ok")) << bad;
    }
    // None of the refused resends closed stage 3.
    EXPECT_NE(holdsAll("7"), QStringLiteral("2"));
    EXPECT_EQ(get(QStringLiteral("post_time.asp"), timeResent("R", 3, "04:00.00")), QStringLiteral("ok"));
    EXPECT_EQ(holdsAll("7"), QStringLiteral("2"));
    EXPECT_TRUE(get(QStringLiteral("live.asp"), HttpForm().add("rallye", "R").add("ES", 3))
                    .contains(QStringLiteral("04:00.00")));
}

TEST_F(StandinServerTest, SignUpAndInstallationRememberWhoCameBefore)
{
    // Account 7's infopc is the machine text a later sign-up repeats; the rally has a single stage
    // line.
    ASSERT_TRUE(
        m_server.start(QStringLiteral("[server]\nnumbers = 501, 502, 503\n"
                                      "[account 7]\npseudo = Ann\nmdp = pw\ninfopc = MAC1|1|D|PC1\n"
                                      "[rally Spring_Cup]\nstage = 0§0§0§0§{clock}§0§0§§-1§101§0\n")));
    const auto signUp = [this](const char* numero, const char* pseudo, const char* infoPC) {
        return get(QStringLiteral("inscription_valid.asp"),
                   HttpForm()
                       .add("numero", numero)
                       .add("pseudo", pseudo)
                       .add("mdp", "x")
                       .add("nationalite", "France")
                       .add("sexe", "Man")
                       .add("email", QStringLiteral("%1@example.org").arg(pseudo))
                       .add("infoPC", infoPC));
    };
    // Sign-ups are remembered, so a later one from the same machine answers "idem", whether the
    // machine came from a scenario account or an earlier sign-up.
    EXPECT_EQ(signUp("501", "Bob", "MAC2|2|D|PC2"), QStringLiteral("ok"));
    EXPECT_EQ(signUp("502", "Cid", "MAC1|1|D|PC1"), QStringLiteral("idem")) << "Ann's machine";
    EXPECT_EQ(signUp("503", "Dan", "MAC2|2|D|PC2"), QStringLiteral("idem")) << "Bob's machine";

    const auto install = [this](const char* numero) {
        return get(QStringLiteral("installation.asp"), HttpForm()
                                                           .add("rallye", "Spring_Cup")
                                                           .add("nbr_es", 1)
                                                           .add("pseudo", "Ann")
                                                           .add("numero", numero)
                                                           .add("CarChoice", 0)
                                                           .add("RallyMod", 0));
    };
    // The first installation answers the itinerary, led by the rally name; a second one by the
    // same account answers AlreadyRegistered.
    EXPECT_TRUE(install("7").startsWith(QStringLiteral("Spring_Cup|")));
    EXPECT_EQ(install("7"), QStringLiteral("AlreadyRegistered"));
    EXPECT_TRUE(install("8").startsWith(QStringLiteral("Spring_Cup|"))) << "another account";
    // A void first stage lets the driver start the rally again.
    ASSERT_TRUE(InetPostForm(m_transfer, ConnectionMode::Championship,
                             HttpUrl(m_server.baseUrl(), QStringLiteral("post_session1.asp")),
                             HttpForm().add("numero", "7").add("rallye", "Spring_Cup"))
                    .ok());
    EXPECT_TRUE(install("7").startsWith(QStringLiteral("Spring_Cup|")));
}

TEST_F(StandinServerTest, SplitAndFinishAnswersCompareByTheOptionAsked)
{
    ASSERT_TRUE(m_server.start(QStringLiteral("[server]\n")));
    // Every call posts split 1 of stage 1 in rally R; option chooses the reference compared
    // against, and driver names that reference when option is 2.
    const auto split = [this](const char* numero, const char* pseudo, const char* car, const char* time,
                              int option, const char* driver = "0") {
        return get(QStringLiteral("post_split.asp"), HttpForm()
                                                         .add("numero", numero)
                                                         .add("pseudo", pseudo)
                                                         .add("rallye", "R")
                                                         .add("ES", 1)
                                                         .add("statut", 2)
                                                         .add("temps", time)
                                                         .add("auto", car)
                                                         .add("PM", "M")
                                                         .add("split", 1)
                                                         .add("OptTimes", option)
                                                         .add("DriverNumber", driver));
    };
    // The first split compares with itself, so the gap is +00:00.00.
    EXPECT_EQ(split("1", "Ann", "Alder", "01:00.00", 0), QStringLiteral("Ann 01:00.00|+00:00.00"));
    // The faster second time leads overall and so is its own reference too.
    EXPECT_EQ(split("2", "Bob", "Brenner", "00:58.00", 0), QStringLiteral("Bob 00:58.00|+00:00.00"));
    struct Case
    {
        int option;
        const char* driver;
        QString answer;
    };
    // The third time 01:01.50 is 03.50 behind the overall best 00:58.00 and 01.50 behind the best
    // of the same car, 01:00.00; options 4 and 5 rank every car and the same car, and the third
    // driver appears once though posted six times.
    const Case cases[] = {
        {0, "0", QStringLiteral("Bob 00:58.00|+00:03.50")}, // the overall leader
        {1, "0", QStringLiteral("Ann 01:00.00|+00:01.50")}, // the leader of the same car
        {2, "2", QStringLiteral("Bob 00:58.00|+00:03.50")}, // the driver asked for
        {2, "9", QStringLiteral("No reference|--:--.--")},  // who has no time
        {4, "0", QStringLiteral("1. Bob 00:58.00|2. Ann 01:00.00|3. Cid 01:01.50")},
        {5, "0", QStringLiteral("1. Ann 01:00.00|2. Cid 01:01.50")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(split("3", "Cid", "Alder", "01:01.50", c.option, c.driver), c.answer);
    }
    // The finish compares finishes only, and only counted ones.
    const auto finish = [this](const char* pseudo, const char* statut, const char* time) {
        return get(QStringLiteral("post_end.asp"), HttpForm()
                                                       .add("numero", 1)
                                                       .add("pseudo", pseudo)
                                                       .add("rallye", "R")
                                                       .add("ES", 1)
                                                       .add("statut", statut)
                                                       .add("temps", time)
                                                       .add("OptTimes", 0));
    };
    // The first counted finish is its own reference.
    EXPECT_EQ(finish("Ann", "0", "03:10.00"), QStringLiteral("Ann 03:10.00|+00:00.00"));
    // This statut=1 finish at 02:00.00 is faster than every other but is not counted.
    ASSERT_TRUE(InetPostForm(m_transfer, ConnectionMode::Championship,
                             HttpUrl(m_server.baseUrl(), QStringLiteral("post_end.asp")),
                             formOf("numero=2 pseudo=Bob rallye=R ES=1 statut=1 temps=02:00.00"))
                    .ok());
    EXPECT_EQ(finish("Cid", "0", "03:05.00"), QStringLiteral("Cid 03:05.00|+00:00.00"));
    // 03:20.00 against the best counted finish 03:05.00 gives +00:15.00; the uncounted 02:00.00
    // plays no part.
    EXPECT_EQ(finish("Dan", "0", "03:20.00"), QStringLiteral("Cid 03:05.00|+00:15.00"));
}

TEST_F(StandinServerTest, UploadAndLiveServersAreToldApartAndOneCanBeDown)
{
    // down = upload makes the upload address fail while the live one answers; the [files] entry
    // serves text with {upload} replaced by that address.
    ASSERT_TRUE(m_server.start(QStringLiteral("[server]\ndown = upload\n[files]\nwhere.txt = {upload}\n")));
    EXPECT_EQ(get(QStringLiteral("where.txt")), m_server.uploadUrl());
    const auto resend = [this](const QString& base) {
        return InetOpenUrl(m_transfer,
                           HttpUrl(base, QStringLiteral("post_time.asp"), timeResent("R", 1, "03:00.00")), 5,
                           AnswerSize::Page);
    };
    // The same page and keys go to both servers; only the base address differs.
    EXPECT_EQ(resend(m_server.uploadUrl()), QString()) << "the upload server is down";
    EXPECT_EQ(resend(m_server.baseUrl()), QStringLiteral("ok"));
    const auto requests = m_server.requests();
    // The failed upload request is logged too, after where.txt and before the live resend, and
    // toUpload() tells the two resends apart.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[1].toUpload());
    EXPECT_FALSE(requests[2].toUpload());
    EXPECT_EQ(requests[1].page, "post_time.asp");

    // A second server with the live side down: its upload side still accepts resends.
    standin::StandinServerProcess liveDown;
    ASSERT_TRUE(liveDown.start(QStringLiteral("[server]\ndown = live\n")));
    EXPECT_EQ(InetOpenUrl(m_transfer,
                          HttpUrl(liveDown.uploadUrl(), QStringLiteral("post_time.asp"),
                                  timeResent("R", 1, "03:00.00")),
                          5, AnswerSize::Page),
              QStringLiteral("ok"));
    // With the live side down, its pages give no answer, so get returns an empty string.
    EXPECT_EQ(InetOpenUrl(m_transfer, HttpUrl(liveDown.baseUrl(), QStringLiteral("date_heure.asp")), 5,
                          AnswerSize::Page),
              QString());
}

TEST_F(StandinServerTest, DemoScenarioTakesOnlyItsOwnAccountsPassword)
{
    ASSERT_TRUE(m_server.startWithFile(
        QStringLiteral(PB_TEST_DATA_DIR "/../../../testkit/server/scenarios/default.scn")));
    // Account 1001 of default.scn takes its own password "demo"; any other is answered "refused".
    const auto login = [this](const char* mdp) {
        return get(
            QStringLiteral("login_live.asp"),
            HttpForm().add("numero", "1001").add("pseudo", "Demo Driver").add("mdp", mdp).add("infoPC", "-"));
    };
    EXPECT_EQ(login("demo"), QStringLiteral("ok"));
    EXPECT_EQ(login("wrong"), QStringLiteral("refused"));
    EXPECT_EQ(login("VKpolind7263"), QStringLiteral("refused")) << "the login window's default password";
}

} // namespace
} // namespace pb
