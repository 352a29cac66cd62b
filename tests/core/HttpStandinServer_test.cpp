// The stand-in association server, asked through the client's own transport: what the other
// subsystems' tests and the demo rely on.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/HttpTransfer.h"
#include "core/Waiter.h"
#include "server/StandinServerProcess.h"

namespace pb {
namespace {

const QString kSep = QStringLiteral("\u00a7");

class StandinServerTest : public ::testing::Test
{
protected:
    QString get(const QString& page, const HttpForm& query = {})
    {
        return InetOpenUrl(m_transfer, HttpUrl(m_server.baseUrl(), page, query), 5);
    }
    // Whether the page exists (any 2xx status), whatever it answers.
    bool exists(const QString& page)
    {
        return m_transfer.get(HttpUrl(m_server.baseUrl(), page), std::chrono::seconds(5)).ok();
    }

    standin::StandinServerProcess m_server;
    QtHttpTransfer m_transfer{defaultWaiter()};
};

TEST_F(StandinServerTest, DefaultScenarioListsAndInstallsItsRallyAndSession)
{
    ASSERT_TRUE(m_server.startWithFile(
        QStringLiteral(PB_TEST_DATA_DIR "/../../../testkit/server/scenarios/default.scn")));

    const QStringList official = get(QStringLiteral("official_session_active.asp"),
                                     HttpForm().add("autorisation", 1).add("version", "1.0.0"))
                                     .split(QLatin1Char('|'));
    ASSERT_EQ(official.size(), 2); // one row, then the empty text after the last "|"
    const QStringList rally = official[0].split(kSep);
    ASSERT_GE(rally.size(), 7);
    EXPECT_EQ(rally[2], QStringLiteral("3"));

    const QStringList itinerary =
        get(QStringLiteral("installation.asp"), HttpForm().add("rallye", rally[0]).add("nbr_es", 3))
            .split('|');
    ASSERT_EQ(itinerary.size(), 4); // a header row and one row per stage
    EXPECT_GE(itinerary[1].split(kSep).size(), 11);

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
    EXPECT_TRUE(get(QStringLiteral("live_serverx.txt")).startsWith(QStringLiteral("http://")));
}

TEST_F(StandinServerTest, LoginAndSignUpFollowTheAccounts)
{
    ASSERT_TRUE(
        m_server.start(QStringLiteral("[server]\nnumbers = 501, 502\nnationalities = France, Belgium\n"
                                      "[account 7]\npseudo = Ann\nmdp = pw\nemail = ann@example.org\n")));
    auto login = [this](const QString& page, const QString& numero, const QString& pseudo,
                        const QString& mdp) {
        return get(page,
                   HttpForm().add("numero", numero).add("pseudo", pseudo).add("mdp", mdp).add("infoPC", "-"));
    };
    EXPECT_EQ(login(QStringLiteral("login_live.asp"), "7", "Ann", "pw"), QStringLiteral("ok"));
    EXPECT_NE(login(QStringLiteral("login_live.asp"), "7", "Ann", "PW"), QStringLiteral("ok"));
    // The public login carries a blank after the password.
    EXPECT_EQ(login(QStringLiteral("public_login_live.asp"), "7", "Ann", "pw "), QStringLiteral("ok"));

    EXPECT_EQ(get(QStringLiteral("inscription_liste.asp")),
              QStringLiteral("501") + kSep + "502" + kSep + "|France" + kSep + "Belgium" + kSep);
    auto signUp = [this](const QString& numero, const QString& pseudo, const QString& email) {
        return get(
            QStringLiteral("inscription_valid.asp"),
            HttpForm().add("numero", numero).add("pseudo", pseudo).add("mdp", "x").add("email", email));
    };
    EXPECT_EQ(signUp("501", "ann", "new@example.org"), QStringLiteral("pseudo"));
    EXPECT_EQ(signUp("501", "Bob", "ann@example.org"), QStringLiteral("email"));
    EXPECT_EQ(signUp("501", "Bob", "bob@example.org"), QStringLiteral("ok"));
    EXPECT_EQ(signUp("501", "Cid", "cid@example.org"), QStringLiteral("numero")); // taken now
}

TEST_F(StandinServerTest, DirectivesApplyToBothPageNamesAndLivePagesShowThePostedTimes)
{
    ASSERT_TRUE(m_server.start(QStringLiteral("[page post_split.asp]\nanswer = P1|+0.00\n"
                                              "[page public_post_time.asp]\nstatus = 503\n")));
    EXPECT_EQ(get(QStringLiteral("public_post_split.asp")), QStringLiteral("P1|+0.00"));
    EXPECT_EQ(get(QStringLiteral("public_post_time.asp")), QString());
    EXPECT_EQ(get(QStringLiteral("post_time.asp")), QStringLiteral("ok"));

    HttpForm finish;
    finish.add("pseudo", "<b>Ann</b>")
        .add("rallye", "Spring_Cup")
        .add("ES", 2)
        .add("statut", 1)
        .add("temps", "03:21.45");
    ASSERT_TRUE(InetPostForm(m_transfer, ConnectionMode::Championship,
                             HttpUrl(m_server.baseUrl(), QStringLiteral("post_end.asp")), finish)
                    .ok());
    const QString live = get(QStringLiteral("live.asp"), HttpForm().add("rallye", "Spring_Cup").add("ES", 2));
    EXPECT_TRUE(live.contains(QStringLiteral("03:21.45")));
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
    EXPECT_EQ(get(QStringLiteral("login_live.asp"), HttpForm()
                                                        .add("numero", "7")
                                                        .add("pseudo", QStringLiteral("Séb"))
                                                        .add("mdp", QStringLiteral("clé"))),
              QStringLiteral("ok"));
    EXPECT_EQ(
        get(QStringLiteral("test_car_choice.asp"), HttpForm().add("rallye", QStringLiteral("Coupe_Été"))),
        QStringLiteral("4"));
    const QStringList itinerary =
        get(QStringLiteral("installation.asp"), HttpForm().add("rallye", QStringLiteral("Coupe_Été")))
            .split('|');
    ASSERT_EQ(itinerary.size(), 2);
    EXPECT_EQ(itinerary[0], QStringLiteral("Étape"));
    EXPECT_EQ(itinerary[1].split(kSep).value(7), QStringLiteral("Pack é"));
    // A value of the request goes into the answer byte for byte, and the fields after it survive.
    EXPECT_EQ(get(QStringLiteral("post_split.asp"),
                  HttpForm().add("pseudo", QStringLiteral("Zoé")).add("PM", QStringLiteral("Mod - Pâck"))),
              QStringLiteral("Zoé|Mod - Pâck"));
}

TEST_F(StandinServerTest, PagesExistUnderTheNamesTheClientAsks)
{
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
        EXPECT_EQ(exists(QString::fromLatin1(c.page)), c.exists) << c.page;
    }
}

TEST_F(StandinServerTest, ScenarioAnswersReplaceEveryPageAndPostsReadTheirQueryToo)
{
    ASSERT_TRUE(m_server.start(QStringLiteral("[answers]\ndate_heure.asp = 01/02/2010 10:11:12\n"
                                              "classement_live.asp = closed\n")));
    EXPECT_EQ(get(QStringLiteral("date_heure.asp")), QStringLiteral("01/02/2010 10:11:12"));
    EXPECT_EQ(get(QStringLiteral("public_classement_live.asp")), QStringLiteral("closed"));

    // A key in the address of a POST counts as one of its form.
    HttpForm finish;
    finish.add("pseudo", "Ann").add("ES", 1).add("statut", 0).add("temps", "02:03.04");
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
    ASSERT_TRUE(m_server.start(QStringLiteral("[account 12]\npseudo = Bob\nmdp = x\n")));
    HttpForm start;
    start.add("numero", 9)
        .add("pseudo", "Ann O'Hara")
        .add("rallye", "Spring_Cup")
        .add("ES", 1)
        .add("statut", 2);
    ASSERT_TRUE(InetPostForm(m_transfer, ConnectionMode::Championship,
                             HttpUrl(m_server.baseUrl(), QStringLiteral("first_start.asp")), start)
                    .ok());
    auto allTimes = [this](const QString& numero, const QString& time2) {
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
    EXPECT_TRUE(get(QStringLiteral("classement_live.asp"), HttpForm().add("rallye", "Spring_Cup"))
                    .contains(QStringLiteral("01:00.00")));
}

TEST_F(StandinServerTest, RequestLogKeepsEachRequestRawAndInOrder)
{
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

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].page, "public_login_live.asp");
    EXPECT_EQ(requests[0].query(), "numero=1&pseudo=Zo%E9&mdp=a%20b%20");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "pseudo=Ann\xA7Lee&rallye=Spring_Cup");
    EXPECT_EQ(requests[1].header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[2].page, "nowhere.asp");
}

} // namespace
} // namespace pb
