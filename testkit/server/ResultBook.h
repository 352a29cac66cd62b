#pragma once

// What the run reports told the server: the last report of each driver and stage (for the live
// pages and the comparisons shown in the game), which stages each account started and which of
// them have a result, and who is online. Not thread-safe: its owner locks around each call.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {

struct Params;

// "&", "<", ">", '"' and "'" as HTML entities.
std::string html(const std::string& text);
// A small HTML page with a title and the given body content.
std::string htmlPage(const std::string& title, const std::string& content);

// A time text "MM:SS.CC" in hundredths; nothing for any other text.
std::optional<int> timeTextHundredths(const std::string& text);

class ResultBook
{
public:
    // Keeps what a run report (page name without "public_") says.
    void record(const std::string& logical, const Params& params);
    // The whole table of a session (post_all_times.asp) under the driver `pseudo`.
    void recordAllTimes(const Params& params, const std::string& pseudo);
    // The driver that reported under the account before, or "".
    std::string pseudoOf(const std::string& numero) const;

    // Whether every stage the account started in the rally has a finish, a retirement or a time
    // sent again.
    bool holdsEveryResult(const std::string& rally, const std::string& numero) const;
    // A void first stage: the account may start the rally again, as if it never had.
    void forgetRun(const std::string& rally, const std::string& numero);

    // The answer of post_split.asp and of a counted post_end.asp: the reference the driver asked
    // for (OptTimes) and the gap to it, or a short ranking; `split` 1 or 2, 0 for the finish.
    std::string comparison(const Params& params, int split) const;

    void markOnline(const std::string& pseudo) { m_online.insert(pseudo); }
    // live.asp, classement_live.asp, index_live.asp, pilotes_en_ligne.asp.
    std::string livePage(const std::string& logical, const Params& params) const;

private:
    struct Result
    {
        std::string rally, numero, pseudo, car, pm, statut, split1, split2, time;
        int stage = 0;
    };
    struct Entry
    {
        std::string pseudo;
        int hundredths = 0;
    };
    // The drivers' times at one point of a stage (split 1, 2 or the finish), best first.
    std::vector<Entry> standings(const std::string& rally, int stage, int split,
                                 const std::string& car) const;
    Result& resultOf(const std::string& rally, int stage, const std::string& pseudo);

    std::map<std::string, Result> m_results;                 // by rally, stage and driver
    std::map<std::string, std::set<int>> m_started, m_ended; // by rally and account: stage numbers
    std::set<std::string> m_online;
};

} // namespace standin
