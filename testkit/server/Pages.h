#pragma once

#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Scenario.h"

namespace standin {

// Request keys, decoded; names compare without regard to case, as the association's pages do.
struct Params
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string get(const std::string& key) const;
};

// "a=1&b=2" decoded: "%XX" to its byte, "+" to a blank; in a form body also "§" (0xA7) to a blank.
Params parseParams(const std::string& encoded, bool formBody);

struct Answer
{
    int status = 200;
    std::string body; // Windows-1252 bytes
    std::string contentType = "text/plain; charset=windows-1252";
    int delayMs = 0;
};

// The association's pages, answered from a scenario. Thread-safe: the HTTP server calls it from
// its worker threads.
class Pages
{
public:
    Pages(Scenario scenario, std::string base);

    Answer answer(const std::string& method, const std::string& page, const Params& params);

    // Text of the server clock (GMT+1 unless the scenario says otherwise) at the given time.
    std::string clockText(std::time_t now) const;

private:
    struct Account
    {
        std::string numero, pseudo, mdp, email;
    };
    struct Result
    {
        std::string rally, numero, pseudo, car, pm, statut, split1, split2, time;
        int stage = 0;
    };

    std::string expand(const std::string& text, const Params& params) const;
    std::string sharedName(const std::string& page) const;
    const Section* directive(const std::string& page) const;
    // The answer that the scenario fixes for the page (a directive's answer or emptiness, or an
    // [answers] entry), expanded; nothing when the page answers by itself.
    std::optional<std::string> fixedAnswer(const std::string& page, const Params& params) const;

    std::string login(const Params& params);
    std::string signUpList() const;
    std::string signUp(const Params& params);
    std::string officialList(const Params& params) const;
    std::string publicList() const;
    std::string officialInstall(const Params& params) const;
    std::string publicInstall(const Params& params) const;
    void recordReport(const std::string& logical, const Params& params);
    void recordAllTimes(const Params& params);
    std::string livePage(const std::string& page, const Params& params) const;
    std::string infoPage(const std::string& page) const;

    Scenario m_scenario;
    std::string m_base;
    long long m_clockShift = 0; // seconds added to UTC to get the server clock
    std::time_t m_started = 0;
    mutable std::mutex m_mutex;
    std::vector<Account> m_accounts;
    std::vector<std::string> m_freeNumbers;
    std::set<std::string> m_online;
    std::map<std::string, Result> m_results; // by rally, stage and driver
};

} // namespace standin
