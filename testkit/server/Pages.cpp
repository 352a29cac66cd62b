/*
 * Answers each page of the association's servers from a scenario. The constructor converts the
 * scenario to Windows-1252, sets the clock offset and loads the accounts and free sign-up numbers.
 * answer() then picks a body by the page's kind in the protocol table, replaces it with any answer
 * the scenario fixes, and applies a directive's size, delay and status. Accounts, free numbers,
 * registrations and the result book are shared by the worker threads and are touched only under
 * m_mutex. Directives and answers given for a bare page also serve its "public_" form through
 * sharedName.
 */
#include "Pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "PageTable.h"

namespace standin {
namespace {

const std::string kSection = "\xA7"; // "§" in Windows-1252, the field separator of the answers
const std::string kPublic = "public_";
// Appended to the base URL to give the upload server's base, which {upload} expands to.
const std::string kUploadFolder = "upload/";

// Reads a scenario flag without regard to case: "Yes" or "ON" count, and anything else, a missing
// (empty) value included, is false.
bool yes(const std::string& value)
{
    const std::string v = lower(value);
    return v == "1" || v == "yes" || v == "true" || v == "on";
}

std::vector<std::string> splitList(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(text);
    // Each piece is trimmed of blanks at both ends and all-blank pieces are dropped, so " 12, ,15
    // " gives {"12","15"}.
    while (std::getline(in, item, separator)) {
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        if (first != std::string::npos) {
            items.push_back(item.substr(first, last - first + 1));
        }
    }
    return items;
}

// "DD/MM/YYYY HH:MM:SS" read as a moment of the server clock; -1 when it is no such text.
long long parseClock(const std::string& text)
{
    int d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
    // All six fields must be read; a date alone or any other text fails here.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d", &d, &mo, &y, &h, &mi, &s) != 6) {
        return -1;
    }
    std::tm tm{};
    tm.tm_mday = d;
    tm.tm_mon = mo - 1;
    tm.tm_year = y - 1900;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC, the same scale clockText uses after adding the shift, so the
    // text given in the scenario is what the clock shows at start-up.
    return static_cast<long long>(timegm(&tm));
}

} // namespace

Pages::Pages(Scenario scenario, std::string base)
    : m_scenario(std::move(scenario)), m_base(std::move(base)), m_uploadBase(m_base + kUploadFolder)
{
    // Requests arrive in Windows-1252 and answers leave in it: hold the scenario in it too, so that
    // names and passwords compare byte for byte and request values go into answers unchanged.
    for (auto& section : m_scenario.sections) {
        section.name = toWin1252(section.name);
        for (auto& [key, value] : section.entries) {
            key = toWin1252(key);
            value = toWin1252(value);
        }
    }
    // The clock shift is measured from this moment, and the {clock+N} and {clock-N} placeholders
    // count from it too.
    m_started = std::time(nullptr);
    const Section* server = m_scenario.section("server");
    const std::string clock = server != nullptr ? server->get("clock", "now") : "now";
    const long long zone = server != nullptr ? std::atoll(server->get("zone", "1").c_str()) : 1;
    // With "now" the clock follows real time in the zone, plus any seconds written after "now":
    // zone 1 and "now-60" give 3600 - 60 = 3540.
    if (clock.rfind("now", 0) == 0) {
        m_clockShift = zone * 3600 + std::atoll(clock.c_str() + 3);
    } else if (const long long fixed = parseClock(clock); fixed >= 0) {
        // A fixed clock text is taken as server time already, so the zone is not added; the clock
        // shows that text at start-up and runs on from it.
        m_clockShift = fixed - static_cast<long long>(m_started);
    } else {
        // Text that is neither "now…" nor a full clock falls back to real time in the zone.
        m_clockShift = zone * 3600;
    }
    // Each account section's name is the account number that login and sign-up compare with the
    // "numero" key.
    for (const Section* s : m_scenario.sectionsOf("account")) {
        m_accounts.push_back({s->name, s->get("pseudo"), s->get("mdp"), s->get("email"), s->get("infopc")});
    }
    if (server != nullptr) {
        // Numbers still free for sign-up; signUp removes a number once it is taken.
        m_freeNumbers = splitList(server->get("numbers"), ',');
    }
}

std::string Pages::clockText(std::time_t now) const
{
    // m_clockShift already includes the zone, so gmtime_r, which ignores the local time zone,
    // gives the server's wall clock.
    const std::time_t shifted = now + static_cast<std::time_t>(m_clockShift);
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// Placeholders: {base}, {upload}, {clock}, {clock+N}, {clock-N} (the server clock when the server started,
// moved by N seconds) and {q:key} (a value of the request).
std::string Pages::expand(const std::string& text, const Params& params) const
{
    std::string out;
    std::size_t pos = 0;
    // Scans left to right; an opening brace with no closing brace after it ends the scan, and the
    // rest is copied as it is.
    while (true) {
        const auto open = text.find('{', pos);
        const auto close = open == std::string::npos ? std::string::npos : text.find('}', open);
        if (close == std::string::npos) {
            out += text.substr(pos);
            return out;
        }
        out += text.substr(pos, open - pos);
        // The name runs to the first closing brace, so in "{a{b}" it is "a{b", which matches
        // nothing and is copied back literally.
        const std::string name = text.substr(open + 1, close - open - 1);
        if (name == "base") {
            out += m_base;
        } else if (name == "upload") {
            out += m_uploadBase;
        } else if (name.rfind("clock", 0) == 0) {
            // The characters after "clock" are the offset: "{clock+90}" is atoll("+90") = 90
            // seconds after start-up, and a bare "{clock}" gives 0.
            out += clockText(m_started + static_cast<std::time_t>(std::atoll(name.c_str() + 5)));
        } else if (name.rfind("q:", 0) == 0) {
            // The request's value, looked up without regard to case; a missing key expands to
            // nothing.
            out += params.get(name.substr(2));
        } else if (name == "cr") {
            out += '\r';
        } else if (name == "lf") {
            out += '\n';
        } else {
            // Unknown names stay in the text with their braces.
            out += text.substr(open, close - open + 1);
        }
        pos = close + 1;
    }
}

// The name whose directives and answers also serve this page: the page without "public_" when
// the page is served under both names, or when neither name is a page of the server.
std::string Pages::sharedName(const std::string& name) const
{
    // A name without the prefix shares with nothing.
    if (name.rfind(kPublic, 0) != 0) {
        return {};
    }
    const std::string bare = name.substr(kPublic.size());
    // findPage also knows the prefixed form, so a hit here is a table page, which shares only when
    // the table serves it under both names.
    if (const PageEntry* entry = findPage(name)) {
        return entry->alsoPublic ? bare : std::string();
    }
    // "public_" before a page that exists under its one name only is still no page.
    return findPage(bare) == nullptr ? bare : std::string();
}

const Section* Pages::directive(const std::string& name) const
{
    // A directive for the exact name wins over one for the shared bare name.
    if (const Section* s = m_scenario.section("page", name)) {
        return s;
    }
    const std::string shared = sharedName(name);
    return shared.empty() ? nullptr : m_scenario.section("page", shared);
}

std::optional<std::string> Pages::fixedAnswer(const std::string& name, const Params& params) const
{
    const Section* d = directive(name);
    // An empty directive wins over its own answer and over [answers].
    if (d != nullptr && yes(d->get("empty"))) {
        return std::string();
    }
    if (d != nullptr && d->find("answer")) {
        return expand(*d->find("answer"), params);
    }
    // [answers] entries are looked up by the exact name first, then by the shared name, and are
    // expanded with the request's values.
    if (const Section* answers = m_scenario.section("answers")) {
        if (auto text = answers->find(name)) {
            return expand(*text, params);
        }
        const std::string shared = sharedName(name);
        if (auto text = shared.empty() ? std::nullopt : answers->find(shared)) {
            return expand(*text, params);
        }
    }
    // With no fixed answer the caller builds the body from the page's kind.
    return std::nullopt;
}

bool Pages::scenarioPage(const std::string& name) const
{
    const Section* files = m_scenario.section("files");
    const Section* answers = m_scenario.section("answers");
    // Any of the three scenario sources counts, but [files] and [answers] only under the exact
    // name, while a directive may also come through the shared name.
    return directive(name) != nullptr || (files != nullptr && files->find(name)) ||
           (answers != nullptr && answers->find(name));
}

bool Pages::strict() const
{
    const Section* server = m_scenario.section("server");
    // Strict mode is off unless the server section says yes.
    return server != nullptr && yes(server->get("strict"));
}

Answer Pages::answer(Server to, const std::string& method, const std::string& name, const Params& params)
{
    Answer result;
    const Section* d = directive(name);
    // Computed once up front: it decides below whether the state-changing handlers run, and it
    // replaces the body at the end.
    const std::optional<std::string> fixed = fixedAnswer(name, params);
    const Section* files = m_scenario.section("files");
    const Section* server = m_scenario.section("server");
    const PageEntry* entry = findPage(name);
    // The table's name for the page; report and the live pages compare against it, so a prefixed
    // request is handled under its entry's name.
    const std::string logical = entry != nullptr ? std::string(entry->name) : name;

    // A server the scenario takes down answers nothing but an error, and keeps nothing.
    const std::string down = server != nullptr ? server->get("down") : std::string();
    // The scenario takes one server down by naming it ("upload" or "live"), or one page through
    // its directive's "down". This comes before the body, so nothing is recorded, and the
    // directive's bytes, delay and status are not applied.
    if (down == (to == Server::Upload ? "upload" : "live") || (d != nullptr && yes(d->get("down")))) {
        result.status = 503;
        result.body = "service unavailable";
        return result;
    }

    // A [files] entry under the exact name overrides even a table page's own handler.
    if (files != nullptr && files->find(name)) {
        result.body = expand(*files->find(name), params);
    } else if (name == "live_serverx.txt" || name == "live_publicx.txt") {
        // Both list files answer with the base URL itself.
        result.body = m_base;
    } else if (entry == nullptr || entry->kind == PageKind::File) {
        // Unknown pages and plain text files are served only when the scenario fixes something for
        // them; a directive alone gives an empty 200 body, which its status can still change.
        if (!fixed && d == nullptr) {
            result.status = 404;
            result.body = "not found";
        }
        // Otherwise a page that only the scenario knows: its directive or answer gives the answer.
    } else {
        switch (entry->kind) {
        case PageKind::File:
            break;
        case PageKind::Connexion:
            result.body = "ok";
            break;
        case PageKind::Login:
            // A fixed answer replaces the body below anyway; skipping login here keeps the driver
            // from being marked online.
            result.body = fixed ? std::string() : login(params);
            break;
        case PageKind::SignUpList:
            result.body = signUpList();
            break;
        case PageKind::SignUp:
            // Likewise a fixed sign-up answer leaves the free numbers and the accounts untouched.
            result.body = fixed ? std::string() : signUp(params);
            break;
        case PageKind::News:
            // The news text is sent as the scenario writes it, without expanding placeholders.
            result.body = server != nullptr ? server->get("news") : "";
            break;
        case PageKind::Clock:
            result.body = clockText(std::time(nullptr));
            break;
        case PageKind::OfficialList:
            result.body = officialList(params);
            break;
        case PageKind::CarChoice: {
            // The rally is looked up by the "rallye" key; an unknown rally, or a rally without
            // "carchoice", gives "0".
            const Section* rally = m_scenario.section("rally", params.get("rallye"));
            result.body = rally != nullptr ? rally->get("carchoice", "0") : "0";
            break;
        }
        case PageKind::Tarmac:
            result.body = server != nullptr ? server->get("tarmac") : "";
            break;
        case PageKind::OfficialInstall:
            // With a fixed answer the installation is not registered, so a later request is not
            // refused as AlreadyRegistered.
            result.body = fixed ? std::string() : officialInstall(params);
            break;
        case PageKind::PublicList:
            result.body = publicList();
            break;
        case PageKind::PublicInstall:
            result.body = publicInstall(params);
            break;
        case PageKind::Report:
            // Reports are recorded even when the scenario fixes the answer, since the fixed text
            // only replaces the body afterwards.
            result.body = report(logical, method, params);
            break;
        case PageKind::Live: {
            // The result book has no lock of its own; every access to it goes through m_mutex.
            std::lock_guard lock(m_mutex);
            result.body = m_book.livePage(logical, params);
            result.contentType = "text/html; charset=windows-1252";
            break;
        }
        case PageKind::Info:
            result.body = infoPage(name);
            result.contentType = "text/html; charset=windows-1252";
            break;
        }
    }

    // The scenario's fixed answer replaces whatever the page's kind produced.
    if (fixed) {
        result.body = *fixed;
    }
    if (d != nullptr) {
        // A body of that many bytes: the answer, then blanks (an answer too large to read).
        const long long bytes = std::atoll(d->get("bytes", "0").c_str());
        // This only pads: a bytes value at or below the body's size, or no value at all, leaves
        // the body as it is.
        if (bytes > static_cast<long long>(result.body.size())) {
            result.body.resize(static_cast<std::size_t>(bytes), ' ');
        }
        // The delay travels in the answer to the HTTP server; this method does not wait.
        result.delayMs = std::atoi(d->get("delay", "0").c_str());
        if (auto status = d->find("status")) {
            // A directive's status wins over the 404 set above.
            result.status = std::atoi(status->c_str());
        }
    }
    return result;
}

std::string Pages::login(const Params& params)
{
    const Section* server = m_scenario.section("server");
    const std::string numero = params.get("numero");
    const std::string pseudo = params.get("pseudo");
    // The public login puts a blank after the password (" &rallye="): ignore blanks at its end.
    std::string mdp = params.get("mdp");
    // find_last_not_of gives npos for an empty or all-blank password, and npos + 1 wraps to 0, so
    // the whole string is erased.
    mdp.erase(mdp.find_last_not_of(' ') + 1);
    std::lock_guard lock(m_mutex);
    // With open-login every request is accepted; the account loop can only turn acceptance on.
    bool accepted = server != nullptr && yes(server->get("open-login"));
    for (const auto& account : m_accounts) {
        // Number, login and password compare byte for byte, case included, unlike signUp's login
        // check.
        if (account.numero == numero && account.pseudo == pseudo && account.mdp == mdp) {
            accepted = true;
        }
    }
    if (accepted) {
        // Every accepted login appears on the drivers-online page, whether or not it matched an
        // account.
        m_book.markOnline(pseudo);
    }
    return accepted ? "ok" : "refused";
}

std::string Pages::signUpList() const
{
    const Section* server = m_scenario.section("server");
    std::lock_guard lock(m_mutex);
    std::string row0;
    for (const auto& number : m_freeNumbers) {
        // Row 0 holds each free number followed by §, e.g. "12§15§"; row 1 holds the nationalities
        // the same way, and "|" joins the two rows.
        row0 += number + kSection;
    }
    std::string row1;
    for (const auto& nationality : splitList(server != nullptr ? server->get("nationalities") : "", ',')) {
        row1 += nationality + kSection;
    }
    return row0 + "|" + row1;
}

std::string Pages::signUp(const Params& params)
{
    Account account{params.get("numero"), params.get("pseudo"), params.get("mdp"), params.get("email"),
                    params.get("infoPC")};
    std::lock_guard lock(m_mutex);
    // Only a number still on the free list can be taken; a taken or unknown number answers
    // "numero" before any other check.
    const auto number = std::find(m_freeNumbers.begin(), m_freeNumbers.end(), account.numero);
    if (number == m_freeNumbers.end()) {
        return "numero";
    }
    bool knownMachine = false;
    for (const auto& a : m_accounts) {
        // Logins and e-mail addresses clash without regard to case; the first clashing account
        // decides which error is answered.
        if (lower(a.pseudo) == lower(account.pseudo)) {
            return "pseudo";
        }
        // An empty e-mail never clashes.
        if (!account.email.empty() && lower(a.email) == lower(account.email)) {
            return "email";
        }
        // The scan goes on after a machine match, so a later login or e-mail clash still refuses
        // the sign-up.
        knownMachine = knownMachine || (!account.infoPC.empty() && a.infoPC == account.infoPC);
    }
    // Another account signed up from this machine: the sign-up goes through, for an administrator
    // to look at.
    m_freeNumbers.erase(number);
    m_accounts.push_back(std::move(account));
    return knownMachine ? "idem" : "ok";
}

std::string Pages::officialList(const Params& params) const
{
    const Section* server = m_scenario.section("server");
    const std::string minimum = server != nullptr ? server->get("min-version") : "";
    // Versions compare as strings, byte by byte.
    if (!minimum.empty() && params.get("version") < minimum) {
        return "noVersion";
    }
    std::string out;
    for (const Section* rally : m_scenario.sectionsOf("rally")) {
        const auto stages = rally->all("stage");
        // One row per rally section in scenario order: fields joined by §, each row ended by "|".
        // The stage count defaults to the number of stage entries, and "next" may hold
        // placeholders.
        out += rally->name + kSection + "-" + kSection + rally->get("stages", std::to_string(stages.size())) +
               kSection + "-" + kSection + expand(rally->get("next"), params) + kSection +
               rally->get("damage", "0") + kSection + rally->get("mode", "0") + "|";
    }
    return out;
}

std::string Pages::publicList() const
{
    std::string out;
    for (const Section* session : m_scenario.sectionsOf("session")) {
        const auto stages = session->all("stage");
        // Same shape for public sessions, with the password in the second field; the label is
        // expanded without request values, so {q:...} gives nothing.
        out += session->name + kSection + session->get("password") + kSection + "-" + kSection +
               session->get("stages", std::to_string(stages.size())) + kSection +
               expand(session->get("label"), {}) + kSection + session->get("damage", "0") + kSection +
               session->get("carchange", "0") + "|";
    }
    return out;
}

std::string Pages::officialInstall(const Params& params)
{
    const Section* rally = m_scenario.section("rally", params.get("rallye"));
    if (rally == nullptr) {
        // An unknown rally answers "none" and registers nothing.
        return "none";
    }
    // A fixed "install" text answers every request and never registers the account.
    if (auto fixed = rally->find("install")) {
        return expand(*fixed, params);
    }
    {
        // One installation per account and rally, until a void first stage frees it again.
        std::lock_guard lock(m_mutex);
        // insert reports false when the rally and number pair is already held; the lock ends
        // before the stages are expanded.
        if (!m_registered.insert(rally->name + "\n" + params.get("numero")).second) {
            return "AlreadyRegistered";
        }
    }
    // The header, which defaults to the rally name, then each stage entry after a "|".
    std::string out = rally->get("header", rally->name);
    for (const auto& stage : rally->all("stage")) {
        out += "|" + expand(stage, params);
    }
    return out;
}

std::string Pages::publicInstall(const Params& params) const
{
    const Section* session = m_scenario.section("session", params.get("rallye"));
    if (session == nullptr) {
        return {};
    }
    std::string out;
    for (const auto& stage : session->all("stage")) {
        // Unlike the official installation there is no header: stages are joined by "|" with none
        // in front, and an unknown session answers empty.
        out += (out.empty() ? "" : "|") + expand(stage, params);
    }
    return out;
}

// Keeps what a run reports, whatever the page then answers, and answers the pages whose answer
// the client reads.
std::string Pages::report(const std::string& logical, const std::string& method, const Params& params)
{
    std::lock_guard lock(m_mutex);
    if (logical == "post_all_times.asp") {
        // The report names no driver: the one who reported under that account before, else the
        // account's login, else the number itself.
        const std::string numero = params.get("N");
        // pseudoOf gives the last match in the book's key order; the account list is consulted
        // only when the book has none.
        std::string pseudo = m_book.pseudoOf(numero);
        for (const auto& account : m_accounts) {
            if (pseudo.empty() && account.numero == numero) {
                pseudo = account.pseudo;
            }
        }
        m_book.recordAllTimes(params, pseudo.empty() ? numero : pseudo);
        return "ok";
    }
    if (logical == "post_time.asp") {
        // A stage result sent again is taken only whole and with a time the client could have sent.
        for (const char* key : {"numero", "pseudo", "rallye", "ES", "statut", "temps", "PM", "split1",
                                "split2", "IDCar", "auto"}) {
            // has() tells a missing key from an empty one; only presence is checked here.
            if (!params.has(key)) {
                return "incomplete";
            }
        }
        // The time must read "MM:SS.hh", the stage must be positive, and the number and the rally
        // must be given.
        if (!timeTextHundredths(params.get("temps")) || std::atoi(params.get("ES").c_str()) <= 0 ||
            params.get("numero").empty() || params.get("rallye").empty()) {
            return "bad time";
        }
        m_book.record(logical, params);
        return "ok";
    }
    if (logical == "post_session.asp") {
        // Answers "2" when every stage the account started in this rally has a result, which
        // includes having started none, and "1" otherwise.
        return m_book.holdsEveryResult(params.get("rallye"), params.get("numero")) ? "2" : "1";
    }
    if (logical == "post_session1.asp") {
        // Clears the run's starts, ends and results and frees the official installation, so
        // officialInstall accepts the account again.
        m_book.forgetRun(params.get("rallye"), params.get("numero"));
        m_registered.erase(params.get("rallye") + "\n" + params.get("numero"));
        return {};
    }
    // Every other report is recorded first, so the comparison that follows already holds this
    // driver's new time.
    m_book.record(logical, params);
    if (logical == "post_split.asp") {
        // "split=2" compares the second split; any other value compares the first.
        return m_book.comparison(params, params.get("split") == "2" ? 2 : 1);
    }
    // Only a GET finish is answered with a comparison; a posted finish answers empty.
    if (logical == "post_end.asp" && method == "GET") {
        return m_book.comparison(params, 0);
    }
    return {};
}

std::string Pages::infoPage(const std::string& name) const
{
    // A plain HTML page naming the page and the current server clock.
    return htmlPage(name, "<p>Stand-in page " + html(name) + " at " + html(clockText(std::time(nullptr))) +
                              ".</p>\n");
}

} // namespace standin
