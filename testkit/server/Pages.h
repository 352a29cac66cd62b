#pragma once

#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Params.h"
#include "ResultBook.h"
#include "Scenario.h"

namespace standin {

struct Answer
{
    int status = 200;
    std::string body; // Windows-1252 bytes
    std::string contentType = "text/plain; charset=windows-1252";
    int delayMs = 0;
};

// The two servers one instance plays: the live server (every page, at the base URL) and the
// upload server (the same pages below "upload/"), which the re-send window alternates between.
enum class Server
{
    Live,
    Upload,
};

// The association's pages, answered from a scenario. Thread-safe: the HTTP server calls it from
// its worker threads.
class Pages
{
public:
    Pages(Scenario scenario, std::string base);

    Answer answer(Server server, const std::string& method, const std::string& page, const Params& params);

    // Text of the server clock (GMT+1 unless the scenario says otherwise) at the given time.
    std::string clockText(std::time_t now) const;

    // Whether the scenario makes a page of its own under this name (an answer, a directive or a
    // file), which the protocol's table then does not judge.
    bool scenarioPage(const std::string& page) const;
    // Whether a request that does not match the protocol is refused with an HTTP error.
    bool strict() const;

private:
    struct Account
    {
        std::string numero, pseudo, mdp, email, infoPC;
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
    std::string officialInstall(const Params& params);
    std::string publicInstall(const Params& params) const;
    std::string report(const std::string& logical, const std::string& method, const Params& params);
    std::string infoPage(const std::string& page) const;

    Scenario m_scenario;
    std::string m_base;
    std::string m_uploadBase;
    long long m_clockShift = 0; // seconds added to UTC to get the server clock
    std::time_t m_started = 0;
    mutable std::mutex m_mutex;
    std::vector<Account> m_accounts;
    std::vector<std::string> m_freeNumbers;
    std::set<std::string> m_registered; // official rally and account of each installation
    ResultBook m_book;
};

} // namespace standin
