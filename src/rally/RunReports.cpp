/*
 * Turns a report kind and a set of values into a request ready for the transport. A constant table
 * indexed by Report gives each kind its page, its stage-1 page, its method, whether the session
 * prefix applies, its time-out and its ordered keys. buildReport walks those keys, takes each
 * key's wire name from reportKeyName and its value from valueOf, and makeRequest puts the form in
 * the URL for a GET or in the body for a POST. The all-times report is built apart, from a
 * per-stage list that allTimesList takes from the session record. The last three functions turn
 * the server's text answers into a Status.
 */
#include "rally/RunReports.h"

#include <array>

#include "rally/RallyState.h"

namespace pb {
namespace {

using K = ReportKey;

// These key lists fix both which values a report carries and their order in the form, since
// buildReport adds them in exactly this order; kStageStart differs from kMissedStageStart only by
// K::version.
constexpr K kStageStart[] = {K::numero, K::pseudo, K::rallye,  K::ES,   K::statut, K::PM,  K::auto_,
                             K::temps,  K::IDCar,  K::version, K::slot, K::pack,   K::tyre};
constexpr K kMissedStageStart[] = {K::numero, K::pseudo, K::rallye, K::ES,   K::statut, K::PM,
                                   K::auto_,  K::temps,  K::IDCar,  K::slot, K::pack,   K::tyre};
constexpr K kLeftStart[] = {K::numero,  K::pseudo, K::rallye, K::ES,   K::statut,
                            K::forfait, K::auto_,  K::PM,     K::IDCar};
constexpr K kSplit[] = {K::numero, K::pseudo, K::rallye, K::ES,       K::statut,      K::temps,
                        K::auto_,  K::PM,     K::split,  K::OptTimes, K::DriverNumber};
constexpr K kFinish[] = {K::numero, K::pseudo, K::rallye, K::ES,    K::statut,   K::temps,       K::auto_,
                         K::PM,     K::split1, K::split2, K::IDCar, K::OptTimes, K::DriverNumber};
constexpr K kRetiredFinish[] = {K::numero, K::pseudo, K::rallye, K::ES,     K::statut, K::temps,
                                K::auto_,  K::PM,     K::split1, K::split2, K::IDCar};
// Shared by GiveUp and RepairRetry, which send the same body to the same page.
constexpr K kGiveUp[] = {K::numero, K::pseudo, K::rallye, K::ES, K::statut, K::forfait, K::auto_, K::PM};
constexpr K kMissedRetry[] = {K::numero,  K::pseudo, K::rallye, K::ES,   K::statut,
                              K::forfait, K::auto_,  K::PM,     K::slot, K::pack};
constexpr K kRestart[] = {K::numero, K::pseudo, K::rallye, K::ES, K::pourcent};
constexpr K kStageTime[] = {K::numero, K::pseudo, K::rallye, K::ES,    K::statut, K::temps,
                            K::PM,     K::split1, K::split2, K::IDCar, K::auto_};
constexpr K kAccountAndRally[] = {K::numero, K::rallye};
constexpr K kIdleClose[] = {K::rallye, K::pseudo, K::numero};
constexpr K kFullClose[] = {K::pseudo, K::numero,   K::rallye, K::tmps, K::macaddress,
                            K::idDD,   K::serialDD, K::pcname, K::verif};
constexpr K kShortClose[] = {K::pseudo, K::numero, K::rallye};
constexpr K kExitClose[] = {K::pseudo, K::rallye, K::numero};
constexpr K kInfo[] = {K::numero, K::pseudo, K::rallye, K::info};
// The list queries carry the password; autorisation is not read from ReportValues but always sent
// as "1" by valueOf.
constexpr K kOfficialList[] = {K::autorisation, K::version, K::numero, K::pseudo, K::mdp};
constexpr K kPublicList[] = {K::autorisation, K::numero, K::pseudo, K::mdp};
constexpr K kRallyOnly[] = {K::rallye};
constexpr K kAccountOnly[] = {K::numero};
constexpr K kOfficialInstall[] = {K::rallye, K::nbr_es, K::pseudo, K::numero, K::CarChoice, K::RallyMod};
constexpr K kPublicInstall[] = {K::rallye, K::nbr_es, K::pseudo, K::numero};

constexpr auto Get = ReportMethod::Get;
constexpr auto Post = ReportMethod::Post;

// reportSpec indexes this table by the Report value, so its rows must stay in the enum's order and
// its size must equal the enum's count. Each row holds the kind, the page, the stage-1 page or
// nullptr, the method, the prefix flag, the time-out in seconds and the keys.
const std::array<ReportSpec, 26> kSpecs = {{
    {Report::StageStart, "post_another.asp", "first_start.asp", Post, true, 5, kStageStart},
    {Report::MissedStageStart, "post_another.asp", "first_start.asp", Post, true, 5, kMissedStageStart},
    {Report::LeftStart, "post_start.asp", nullptr, Post, true, 5, kLeftStart},
    {Report::Split, "post_split.asp", nullptr, Get, true, 5, kSplit},
    {Report::Finish, "post_end.asp", nullptr, Get, true, 5, kFinish},
    {Report::RetiredFinish, "post_end.asp", nullptr, Post, true, 5, kRetiredFinish},
    {Report::GiveUp, "post_retry.asp", nullptr, Post, true, 5, kGiveUp},
    {Report::MissedStartRetry, "post_retry.asp", nullptr, Post, true, 5, kMissedRetry},
    {Report::RepairRetry, "post_retry.asp", nullptr, Post, true, 5, kGiveUp},
    {Report::Restart, "post_restart.asp", nullptr, Post, false, 5, kRestart},
    {Report::StageTime, "post_time.asp", nullptr, Get, true, 10, kStageTime},
    // Its keys are made per stage (allTimesList).
    {Report::AllTimes, "post_all_times.asp", nullptr, Get, true, 10, {}},
    {Report::SessionCheck, "post_session.asp", nullptr, Get, true, 10, kAccountAndRally},
    {Report::VoidFirstStage, "post_session1.asp", nullptr, Post, true, 5, kAccountAndRally},
    {Report::IdleClose, "post_close_session.asp", nullptr, Post, true, 5, kIdleClose},
    {Report::FullClose, "post_close.asp", nullptr, Post, true, 5, kFullClose},
    {Report::ShortClose, "post_close.asp", nullptr, Post, true, 5, kShortClose},
    {Report::ExitClose, "post_close.asp", nullptr, Post, true, 5, kExitClose},
    {Report::Info, "post_info.asp", nullptr, Post, false, 5, kInfo},
    {Report::ServerClock, "date_heure.asp", nullptr, Get, false, 5, {}},
    {Report::OfficialList, "official_session_active.asp", nullptr, Get, false, 5, kOfficialList},
    {Report::PublicList, "public_session_active.asp", nullptr, Get, false, 5, kPublicList},
    {Report::CarClassQuery, "test_car_choice.asp", nullptr, Get, false, 5, kRallyOnly},
    {Report::TarmacOptions, "test_asphalte.asp", nullptr, Get, false, 5, kAccountOnly},
    {Report::OfficialInstall, "installation.asp", nullptr, Get, false, 5, kOfficialInstall},
    {Report::PublicInstall, "public_installation.asp", nullptr, Get, false, 5, kPublicInstall},
}};

// One overload for every integer field, so int and std::int32_t values all widen to long long and
// print as plain decimals.
QString number(long long value)
{
    return QString::number(value);
}

// Maps each key to its field of ReportValues; the switch names every ReportKey, so the final empty
// return is reached only by a value outside the enum.
QString valueOf(ReportKey key, const ReportValues& v)
{
    switch (key) {
    case K::numero:
        return v.account;
    case K::pseudo:
        return v.login;
    case K::rallye:
        return v.rally;
    case K::ES:
        return number(v.stage);
    case K::statut:
        return number(v.status);
    case K::PM:
        return v.pm;
    case K::auto_:
        return v.car;
    case K::temps:
        return v.time;
    case K::forfait:
        return v.forfeit;
    case K::IDCar:
        return number(v.carId);
    case K::version:
        return v.version;
    case K::slot:
        return number(v.slot);
    case K::pack:
        return v.pack;
    case K::tyre:
        return number(v.tyre);
    case K::split:
        return number(v.splitNumber);
    case K::OptTimes:
        return number(v.optionOnlineTimes);
    case K::DriverNumber:
        return number(v.compareDriverNumber);
    case K::split1:
        return v.split1;
    case K::split2:
        return v.split2;
    case K::pourcent:
        return number(v.percent);
    case K::tmps:
        return v.timesTable;
    case K::macaddress:
        return v.macAddress;
    case K::idDD:
        return v.volumeId;
    case K::serialDD:
        return v.disk;
    case K::pcname:
        return v.computerName;
    case K::verif:
        return v.installErrors;
    case K::info:
        return v.info;
    case K::autorisation:
        return QStringLiteral("1");
    case K::mdp:
        return v.password;
    case K::nbr_es:
        return number(v.stageCount);
    case K::CarChoice:
        return number(v.carChoice);
    case K::RallyMod:
        return number(v.rallyMod);
    }
    return {};
}

QString pageOf(const ReportSpec& spec, int stage, const ReportServer& server)
{
    // The stage-1 page is used only when the spec has one and the stage is 1: StageStart at stage
    // 1 asks for first_start.asp, and at stage 2 for post_another.asp. The prefix is added only
    // for prefixed specs, so with the prefix "public_" the first becomes public_first_start.asp,
    // while Restart stays post_restart.asp.
    const char* page = spec.firstStagePage != nullptr && stage == 1 ? spec.firstStagePage : spec.page;
    return (spec.prefixed ? server.pagePrefix : QString()) + QString::fromLatin1(page);
}

ReportRequest makeRequest(const ReportSpec& spec, const QString& page, const HttpForm& form,
                          const ReportServer& server)
{
    ReportRequest request;
    request.report = spec.report;
    request.method = spec.method;
    request.page = page;
    request.timeout = std::chrono::seconds(spec.timeoutSeconds);
    // A GET carries the form as the URL query; a POST sends the bare page URL with the form as
    // body, so the same form reaches the server either way.
    if (spec.method == ReportMethod::Get) {
        request.url = HttpUrl(server.baseUrl, page, form);
    } else {
        request.url = HttpUrl(server.baseUrl, page);
        request.body = form;
    }
    return request;
}

// The shared check of a text answer. A transport failure gives ReportNotSent with the transport's
// message. Any answer other than exactly `expected` gives ReportRefused and quotes it, so "OK"
// against "ok" is refused.
Status answerIs(const Result<QString>& answer, const QString& expected, const QString& what)
{
    if (!answer) {
        return Status::failure(
            ReportNotSent,
            QStringLiteral("%1 did not reach the server: %2").arg(what, answer.status().message()));
    }
    if (*answer != expected) {
        return Status::failure(ReportRefused,
                               QStringLiteral("%1: the server answered \"%2\".").arg(what, *answer));
    }
    return Status::success();
}

} // namespace

QString reportKeyName(ReportKey key)
{
    // Indexed by the ReportKey value, so the strings must follow the enum's order; auto_ goes out
    // as "auto", and at() throws on a value past the 32 names.
    static const std::array<const char*, 32> names = {
        "numero",       "pseudo", "rallye",  "ES",           "statut", "PM",         "auto",      "temps",
        "forfait",      "IDCar",  "version", "slot",         "pack",   "tyre",       "split",     "OptTimes",
        "DriverNumber", "split1", "split2",  "pourcent",     "tmps",   "macaddress", "idDD",      "serialDD",
        "pcname",       "verif",  "info",    "autorisation", "mdp",    "nbr_es",     "CarChoice", "RallyMod"};
    return QString::fromLatin1(names.at(static_cast<std::size_t>(key)));
}

std::span<const ReportSpec> reportSpecs()
{
    return kSpecs;
}

const ReportSpec& reportSpec(Report report)
{
    // Relies on kSpecs following the order of Report; at() throws std::out_of_range for a value
    // outside the table.
    return kSpecs.at(static_cast<std::size_t>(report));
}

ReportRequest buildReport(Report report, const ReportValues& values, const ReportServer& server)
{
    const ReportSpec& spec = reportSpec(report);
    HttpForm form;
    // The spec's key order becomes the form's order; AllTimes and ServerClock have empty key
    // lists, so they build an empty form here.
    for (const ReportKey key : spec.keys) {
        form.add(reportKeyName(key), valueOf(key, values));
    }
    return makeRequest(spec, pageOf(spec, values.stage, server), form, server);
}

HttpForm allTimesList(const SessionRecord& session, int stageCount, const QString& account,
                      const QString& rally)
{
    HttpForm list;
    list.add(QStringLiteral("N"), account).add(QStringLiteral("R"), rally);
    // The session arrays are indexed by stage number from 1; the loop also stops at the first
    // stage that isStageSlot rejects, even when stageCount is larger.
    for (int stage = 1; stage <= stageCount && isStageSlot(stage); ++stage) {
        const auto i = static_cast<std::size_t>(stage);
        // Each key is a letter code plus the stage number. Stage 3 gives K13, K23, S3, M3, P3,
        // SF3, T3, SP3 and I3, with the split and time keys only when their texts are not empty.
        const QString n = QString::number(stage);
        if (!session.Split1[i].isEmpty()) {
            list.add(QStringLiteral("K1") + n, session.Split1[i]);
        }
        if (!session.Split2[i].isEmpty()) {
            list.add(QStringLiteral("K2") + n, session.Split2[i]);
        }
        list.add(QStringLiteral("S") + n, session.Status[i]);
        list.add(QStringLiteral("M") + n, session.Weather[i]);
        list.add(QStringLiteral("P") + n, session.Country[i]);
        list.add(QStringLiteral("SF") + n, session.Surface[i]);
        if (!session.Time[i].isEmpty()) {
            list.add(QStringLiteral("T") + n, session.Time[i]);
        }
        list.add(QStringLiteral("SP") + n, session.Stage[i]);
        list.add(QStringLiteral("I") + n, static_cast<long long>(session.CarId[i]));
    }
    return list;
}

ReportRequest buildAllTimes(const HttpForm& list, const ReportServer& server)
{
    const ReportSpec& spec = reportSpec(Report::AllTimes);
    HttpForm query;
    // A=2 goes first, ahead of the copied list; allTimesUrl leaves it out.
    query.add(QStringLiteral("A"), 2);
    for (const auto& [key, value] : list.pairs()) {
        query.add(key, value);
    }
    // Stage 0 keeps pageOf on the plain page, with the prefix added only when the spec is
    // prefixed.
    return makeRequest(spec, pageOf(spec, 0, server), query, server);
}

QString allTimesUrl(const HttpForm& list, const QString& baseUrl)
{
    // Built from the unprefixed page with the list alone, so it differs from the request by both
    // the prefix and A=2.
    return HttpUrl(baseUrl, QString::fromLatin1(reportSpec(Report::AllTimes).page), list).toString();
}

QString timesTableText(const std::vector<TimesRow>& rows)
{
    QString text;
    for (const TimesRow& row : rows) {
        for (const QString& cell : row.cells) {
            // Blanks become '*', each cell ends with '!' and each row with '|'. Cells "A B" and
            // "C" give "A*B!C!|", and an empty list gives an empty text.
            text += QString(cell).replace(QLatin1Char(' '), QLatin1Char('*')) + QLatin1Char('!');
        }
        text += QLatin1Char('|');
    }
    return text;
}

Status stageTimeAccepted(const Result<QString>& answer)
{
    return answerIs(answer, QStringLiteral("ok"), QStringLiteral("The stage time"));
}

Status allTimesAccepted(const Result<QString>& answer)
{
    // A failed transport is handed to answerIs, which returns ReportNotSent before the empty
    // expected text is ever compared.
    if (!answer) {
        return answerIs(answer, {}, QStringLiteral("The times"));
    }
    // Only the exact text "refuse" refuses; any other answer, an empty one included, is accepted.
    if (*answer == QLatin1String("refuse")) {
        return Status::failure(ReportRefused, QStringLiteral("The server refused the times."));
    }
    return Status::success();
}

Status serverHoldsTimes(const Result<QString>& answer)
{
    return answerIs(answer, QStringLiteral("2"), QStringLiteral("The check of the times"));
}

} // namespace pb
