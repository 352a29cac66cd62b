#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "core/HttpForm.h"
#include "core/Result.h"
#include "core/TimesRow.h"

namespace pb {

struct SessionRecord;

// Every report of a run and a session that the client sends to the association's server. Several
// kinds share a page with another body.
enum class Report
{
    StageStart,       // first_start.asp (stage 1) or post_another.asp, from GO
    MissedStageStart, // the same pages without the version, for a missed start window
    LeftStart,        // post_start.asp: the run left the start line
    Split,            // post_split.asp
    Finish,           // post_end.asp, a counted finish (GET, answer shown in the game)
    RetiredFinish,    // post_end.asp, the finish of a jumped or retired run (POST)
    GiveUp,           // post_retry.asp: given up, or the game closed during the run
    MissedStartRetry, // post_retry.asp with the slot and the pack
    RepairRetry,      // post_retry.asp: given up for a repair
    Restart,          // post_restart.asp (official rallies, never prefixed)
    StageTime,        // post_time.asp: a stage result sent again
    AllTimes,         // post_all_times.asp: every result of the session
    SessionCheck,     // post_session.asp: does the server hold the times?
    VoidFirstStage,   // post_session1.asp
    IdleClose,        // post_close_session.asp from the idle timer
    FullClose,        // post_close.asp with the times table and the machine identity
    ShortClose,       // post_close.asp of a session in which no stage was run
    ExitClose,        // post_close.asp when the driver leaves the program
    Info,             // post_info.asp: the configuration anomalies (never prefixed)
    // Entering a rally or session; none of them takes the prefix.
    ServerClock,     // date_heure.asp: the server's date and time
    OfficialList,    // official_session_active.asp: the rallies open to the driver
    PublicList,      // public_session_active.asp: the public sessions
    CarClassQuery,   // test_car_choice.asp: which car-class dialog the rally needs
    TarmacOptions,   // test_asphalte.asp: the tarmac cup's car options
    OfficialInstall, // installation.asp: registration and itinerary of an official rally
    PublicInstall,   // public_installation.asp: itinerary of a public session
};

enum class ReportMethod
{
    Get,
    Post,
};

// The keys of the reports, each with the value that ReportValues gives it.
enum class ReportKey
{
    numero,
    pseudo,
    rallye,
    ES,
    statut,
    PM,
    auto_, // "auto"
    temps,
    forfait,
    IDCar,
    version,
    slot,
    pack,
    tyre,
    split,
    OptTimes,
    DriverNumber,
    split1,
    split2,
    pourcent,
    tmps,
    macaddress,
    idDD,
    serialDD,
    pcname,
    verif,
    info,
    autorisation,
    mdp,
    nbr_es,
    CarChoice,
    RallyMod,
};

// The key as the server reads it.
QString reportKeyName(ReportKey key);

// One kind of report: its page, method, prefix rule, time-out and keys in order.
struct ReportSpec
{
    Report report;
    const char* page;
    const char* firstStagePage; // the page for stage 1, when it differs
    ReportMethod method;
    bool prefixed; // takes "public_" in a public session
    int timeoutSeconds;
    std::span<const ReportKey> keys;
};

// The table of every report, in the order of Report.
std::span<const ReportSpec> reportSpecs();
const ReportSpec& reportSpec(Report report);

// The values a report may carry; each report takes the keys of its spec.
struct ReportValues
{
    QString account; // numero
    QString login;   // pseudo
    QString rally;   // rallye
    int stage = 0;   // ES
    int status = 0;  // statut
    QString pm;      // PM: mod " - " pack (or the session record's pack and mod)
    QString car;     // auto
    QString time;    // temps: a forfeit, split or final time
    QString forfeit; // forfait
    std::int32_t carId = 0;
    QString version;
    int slot = 0;
    QString pack;
    int tyre = 0;
    int splitNumber = 0;
    int optionOnlineTimes = 0;
    int compareDriverNumber = 0;
    QString split1;
    QString split2;
    int percent = 0;
    // The full close report and the anomaly report.
    QString timesTable;
    QString macAddress;
    QString volumeId;
    QString disk;
    QString computerName;
    QString installErrors;
    QString info;
    // The lists and the installations.
    QString password; // mdp: the driver's account password
    int stageCount = 0;
    int carChoice = 0;
    int rallyMod = 0;
};

// Where the reports go: the server base (ending in "/") and the session's page prefix.
struct ReportServer
{
    QString baseUrl;
    QString pagePrefix;
};

// One request ready for the transport.
struct ReportRequest
{
    Report report = Report::LeftStart;
    ReportMethod method = ReportMethod::Post;
    QString page; // as requested, prefix included
    HttpUrl url;  // with the query for a GET
    HttpForm body;
    std::chrono::milliseconds timeout{5000};
};

// The request of a report. Values go through the transport's encoding: reserved characters are
// percent-encoded, a blank in a POST body becomes "§". The stage number picks first_start.asp or
// post_another.asp.
ReportRequest buildReport(Report report, const ReportValues& values, const ReportServer& server);

// The list part of the all-times page: N, R, then per stage 1..stageCount K1i, K2i (only when the
// split is known), Si, Mi, Pi, SFi, Ti (only when the time is known), SPi, Ii.
HttpForm allTimesList(const SessionRecord& session, int stageCount, const QString& account,
                      const QString& rally);
// The all-times request: the prefixed page with A=2 before the list.
ReportRequest buildAllTimes(const HttpForm& list, const ReportServer& server);
// The address kept for the archive's web shortcut: no prefix, no A.
QString allTimesUrl(const HttpForm& list, const QString& baseUrl);

// The times table as one text for the full close report: per row, every cell with its blanks as
// "*" and followed by "!", then "|".
QString timesTableText(const std::vector<TimesRow>& rows);

// What the answers of the pages that are read mean. A request that did not reach the server is
// never taken as an answer.
enum ReportErrorCode : int
{
    ReportNotSent = 20, // the transport failed: no answer at all
    ReportRefused = 21, // the server answered, and not with what confirms
};
// post_time.asp: accepted only on exactly "ok".
[[nodiscard]] Status stageTimeAccepted(const Result<QString>& answer);
// post_all_times.asp: refused on exactly "refuse"; any other answer is accepted.
[[nodiscard]] Status allTimesAccepted(const Result<QString>& answer);
// post_session.asp: the server holds the times only on exactly "2".
[[nodiscard]] Status serverHoldsTimes(const Result<QString>& answer);

} // namespace pb
