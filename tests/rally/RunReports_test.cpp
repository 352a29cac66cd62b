/*
 * Pins down the exact wire form of each report buildReport makes: method, page, key order and
 * encoding, plus the all-times list, the times table text and which server answers count as
 * accepted. A POST body turns spaces into 0xA7 and a GET query into %20, while an ampersand inside
 * a value becomes %26 in both. The server's page prefix appears on some pages and not on others,
 * as the cases show. The comparisons are byte for byte, so any change in key order or a page name
 * fails here.
 */
#include "rally/RunReports.h"

#include <gtest/gtest.h>

#include "rally/RallyState.h"

namespace pb {
namespace {

// One set of values for every report; each case below changes only the stage, so a key a report
// does not use simply does not appear in its text.
ReportValues sample()
{
    ReportValues v;
    v.account = "4711";
    v.login = "Tom & Jerry";
    v.rally = "Spring_Rally";
    v.stage = 3;
    v.status = 2;
    v.pm = "Gravel Mod - Legends Pack";
    v.car = "Audi Quattro";
    v.time = "01:23.45";
    v.forfeit = "08:27.00";
    v.carId = 903;
    v.version = "0.6";
    v.slot = 2;
    v.pack = "Legends Pack";
    v.tyre = 4;
    v.splitNumber = 1;
    v.optionOnlineTimes = 4;
    v.compareDriverNumber = 17;
    v.split1 = "00:41.37";
    v.split2 = "";
    v.percent = 45;
    v.info = "a b";
    return v;
}

TEST(RunReportsTest, EachReportCarriesItsKeysInOrderOnItsPage)
{
    const ReportServer official{"http://server.test/", ""};
    const ReportServer publicSession{"http://server.test/", "public_"};
    // One expected request per report kind; url and body are compared as encoded bytes.
    struct Case
    {
        Report report;
        ReportServer server;
        int stage;
        const char* method;
        const char* url; // address as sent
        const char* body;
    };
    // "§" is the byte 0xA7 in a POST body; an "&" in a value is %26 wherever it goes.
    const Case cases[] = {
        {Report::StageStart, official, 1, "POST", "http://server.test/first_start.asp",
         "numero=4711&pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&ES=1&statut=2&PM=Gravel\xA7Mod\xA7-"
         "\xA7Legends\xA7Pack"
         "&auto=Audi\xA7Quattro&temps=01:23.45&IDCar=903&version=0.6&slot=2&pack=Legends\xA7Pack&tyre=4"},
        {Report::StageStart, publicSession, 2, "POST", "http://server.test/public_post_another.asp",
         "numero=4711&pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&ES=2&statut=2&PM=Gravel\xA7Mod\xA7-"
         "\xA7Legends\xA7Pack"
         "&auto=Audi\xA7Quattro&temps=01:23.45&IDCar=903&version=0.6&slot=2&pack=Legends\xA7Pack&tyre=4"},
        {Report::MissedStageStart, official, 2, "POST", "http://server.test/post_another.asp",
         "numero=4711&pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&ES=2&statut=2&PM=Gravel\xA7Mod\xA7-"
         "\xA7Legends\xA7Pack"
         "&auto=Audi\xA7Quattro&temps=01:23.45&IDCar=903&slot=2&pack=Legends\xA7Pack&tyre=4"},
        {Report::LeftStart, official, 3, "POST", "http://server.test/post_start.asp",
         "numero=4711&pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&ES=3&statut=2&forfait=08:27.00"
         "&auto=Audi\xA7Quattro&PM=Gravel\xA7Mod\xA7-\xA7Legends\xA7Pack&IDCar=903"},
        {Report::Split, publicSession, 3, "GET",
         "http://server.test/"
         "public_post_split.asp?numero=4711&pseudo=Tom%20%26%20Jerry&rallye=Spring_Rally&ES=3"
         "&statut=2&temps=01:23.45&auto=Audi%20Quattro&PM=Gravel%20Mod%20-%20Legends%20Pack&split=1&OptTimes="
         "4"
         "&DriverNumber=17",
         ""},
        {Report::Finish, official, 3, "GET",
         "http://server.test/"
         "post_end.asp?numero=4711&pseudo=Tom%20%26%20Jerry&rallye=Spring_Rally&ES=3&statut=2"
         "&temps=01:23.45&auto=Audi%20Quattro&PM=Gravel%20Mod%20-%20Legends%20Pack&split1=00:41.37&split2="
         "&IDCar=903&OptTimes=4&DriverNumber=17",
         ""},
        {Report::RetiredFinish, official, 3, "POST", "http://server.test/post_end.asp",
         "numero=4711&pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&ES=3&statut=2&temps=01:23.45&auto="
         "Audi\xA7Quattro"
         "&PM=Gravel\xA7Mod\xA7-\xA7Legends\xA7Pack&split1=00:41.37&split2=&IDCar=903"},
        {Report::GiveUp, official, 3, "POST", "http://server.test/post_retry.asp",
         "numero=4711&pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&ES=3&statut=2&forfait=08:27.00"
         "&auto=Audi\xA7Quattro&PM=Gravel\xA7Mod\xA7-\xA7Legends\xA7Pack"},
        {Report::MissedStartRetry, official, 3, "POST", "http://server.test/post_retry.asp",
         "numero=4711&pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&ES=3&statut=2&forfait=08:27.00"
         "&auto=Audi\xA7Quattro&PM=Gravel\xA7Mod\xA7-\xA7Legends\xA7Pack&slot=2&pack=Legends\xA7Pack"},
        {Report::Restart, publicSession, 3, "POST", "http://server.test/post_restart.asp",
         "numero=4711&pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&ES=3&pourcent=45"},
        {Report::StageTime, publicSession, 3, "GET",
         "http://server.test/"
         "public_post_time.asp?numero=4711&pseudo=Tom%20%26%20Jerry&rallye=Spring_Rally&ES=3"
         "&statut=2&temps=01:23.45&PM=Gravel%20Mod%20-%20Legends%20Pack&split1=00:41.37&split2=&IDCar=903"
         "&auto=Audi%20Quattro",
         ""},
        {Report::SessionCheck, official, 3, "GET",
         "http://server.test/post_session.asp?numero=4711&rallye=Spring_Rally", ""},
        {Report::VoidFirstStage, official, 1, "POST", "http://server.test/post_session1.asp",
         "numero=4711&rallye=Spring_Rally"},
        {Report::IdleClose, publicSession, 3, "POST", "http://server.test/public_post_close_session.asp",
         "rallye=Spring_Rally&pseudo=Tom\xA7%26\xA7Jerry&numero=4711"},
        {Report::ShortClose, official, 3, "POST", "http://server.test/post_close.asp",
         "pseudo=Tom\xA7%26\xA7Jerry&numero=4711&rallye=Spring_Rally"},
        {Report::ExitClose, official, 3, "POST", "http://server.test/post_close.asp",
         "pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&numero=4711"},
        {Report::Info, publicSession, 3, "POST", "http://server.test/post_info.asp",
         "numero=4711&pseudo=Tom\xA7%26\xA7Jerry&rallye=Spring_Rally&info=a\xA7"
         "b"},
    };
    // Near twins differ: StageStart on stage 1 goes to first_start.asp but on stage 2 to
    // post_another.asp, MissedStageStart leaves out version, ShortClose and ExitClose hit one page
    // with rallye and numero in other orders, and Restart and Info keep the plain page on the
    // public server, unlike IdleClose.
    for (const Case& c : cases) {
        ReportValues values = sample();
        values.stage = c.stage;
        const ReportRequest request = buildReport(c.report, values, c.server);
        SCOPED_TRACE(request.page.toStdString());
        // GET reports carry everything in the query with an empty body; POST reports keep the url
        // to the page alone.
        EXPECT_EQ(request.method == ReportMethod::Get ? "GET" : "POST", std::string(c.method));
        EXPECT_EQ(request.url.encoded(), QByteArray(c.url));
        // Encoded as a form body, which is where the 0xA7 form of a space applies.
        EXPECT_EQ(request.body.encoded(HttpEncoding::FormBody), QByteArray(c.body));
    }

    // Every kind has its place in the table, with the time-out of its page.
    for (std::size_t i = 0; i < reportSpecs().size(); ++i) {
        // Each entry's report equals its position, so the table follows the enum order with no
        // gaps.
        EXPECT_EQ(static_cast<std::size_t>(reportSpecs()[i].report), i);
    }
    // Timeouts come per page: StageTime waits 10 s, while a built Split request carries 5 s.
    EXPECT_EQ(reportSpec(Report::StageTime).timeoutSeconds, 10);
    EXPECT_EQ(buildReport(Report::Split, sample(), official).timeout, std::chrono::seconds(5));
}

TEST(RunReportsTest, AllTimesListsEveryStageWithItsNumberInTheKeys)
{
    SessionRecord session;
    for (int n = 1; n <= 12; ++n) {
        const auto i = static_cast<std::size_t>(n);
        session.Status[i] = 0;
        session.Weather[i] = 1;
        session.Country[i] = 2;
        session.Surface[i] = 3;
        session.Stage[i] = n;
        session.CarId[i] = 40 + n;
        session.Time[i] = "05:00.00";
        session.Split1[i] = "01:00.00";
        session.Split2[i] = "02:00.00";
    }
    // Stage 2 was jumped: a status and no times.
    session.Status[2] = 3;
    // Empty times are left out of the list: stage 2 gets no K12, K22 or T2 key, and stage 12 no
    // K212.
    session.Time[2] = session.Split1[2] = session.Split2[2] = "";
    session.Split2[12] = "";

    const HttpForm list = allTimesList(session, 12, "4711", "Spring_Rally");
    const QByteArray query = list.encoded(HttpEncoding::Query);
    EXPECT_TRUE(
        query.startsWith("N=4711&R=Spring_Rally&K11=01:00.00&K21=02:00.00&S1=0&M1=1&P1=2&SF1=3&T1=05:00.00"
                         "&SP1=1&I1=41&S2=3&M2=1&P2=2&SF2=3&SP2=2&I2=42&K13="))
        << query.constData();
    EXPECT_TRUE(query.endsWith("&K112=01:00.00&S12=0&M12=1&P12=2&SF12=3&T12=05:00.00&SP12=12&I12=52"))
        << query.constData();

    // buildAllTimes puts A=2 ahead of the list and adds the server's page prefix; allTimesUrl
    // below takes only a base url, with neither prefix nor A key.
    const ReportRequest request = buildAllTimes(list, {"http://server.test/", "public_"});
    EXPECT_TRUE(request.url.encoded().startsWith(
        "http://server.test/public_post_all_times.asp?A=2&N=4711&R=Spring_Rally&K11="));
    EXPECT_EQ(request.timeout, std::chrono::seconds(10));
    EXPECT_TRUE(allTimesUrl(list, "http://server.test/")
                    .startsWith("http://server.test/post_all_times.asp?N=4711&R="));

    // Never past the 15 slots, whatever the count says.
    EXPECT_FALSE(allTimesList(session, 40, "1", "R").encoded(HttpEncoding::Query).contains("S16="));
}

TEST(RunReportsTest, TimesTableTextAndTheAnswersThatConfirm)
{
    TimesRow row;
    row[TimesColumn::Name] = "4711 - driver";
    row[TimesColumn::Time] = "01:00.00";
    // Spaces inside a cell become '*', as "4711 - driver" shows; two rows, one of them empty, give
    // 32 '!' in all and one '|' per row, and no rows give empty text.
    const QString text = timesTableText({row, TimesRow{}});
    EXPECT_TRUE(text.startsWith("4711*-*driver!!!!!!!!01:00.00!"));
    EXPECT_EQ(text.count('!'), 32);
    EXPECT_EQ(text.count('|'), 2);
    EXPECT_EQ(timesTableText({}), "");

    // A failed Result, as left by a request that got no answer in time; every check maps it to
    // ReportNotSent.
    const Result<QString> notSent = Status::failure(3, "No answer within 10000 ms.");
    struct Case
    {
        Result<QString> answer;
        int stageTime;
        int allTimes;
        int holds;
    };
    // stageTimeAccepted takes only lowercase "ok" and refuses "OK" or anything else;
    // allTimesAccepted refuses only "refuse"; serverHoldsTimes takes only "2". So an empty answer
    // is refused by the first and third yet accepted by allTimesAccepted.
    const Case cases[] = {
        {QString("ok"), 0, 0, ReportRefused},
        {QString("OK"), ReportRefused, 0, ReportRefused},
        {QString("refuse"), ReportRefused, ReportRefused, ReportRefused},
        {QString("2"), ReportRefused, 0, 0},
        {QString(""), ReportRefused, 0, ReportRefused},
        {notSent, ReportNotSent, ReportNotSent, ReportNotSent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer->toStdString() : "not sent");
        EXPECT_EQ(stageTimeAccepted(c.answer).code(), c.stageTime);
        EXPECT_EQ(allTimesAccepted(c.answer).code(), c.allTimes);
        EXPECT_EQ(serverHoldsTimes(c.answer).code(), c.holds);
    }
}

} // namespace
} // namespace pb
