#include "Pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace standin {
namespace {

const std::string kSection = "\xA7"; // "§" in Windows-1252, the field separator of the answers
const std::string kPublic = "public_";

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string decode(const std::string& text, bool formBody)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (c == '+' || (formBody && c == kSection[0])) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string html(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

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
    return static_cast<long long>(timegm(&tm));
}

std::string page(const std::string& title, const std::string& content)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + html(title) +
           "</title></head>\n<body>\n<h1>" + html(title) + "</h1>\n" + content + "</body></html>\n";
}

} // namespace

std::string Params::get(const std::string& key) const
{
    const std::string wanted = lower(key);
    for (const auto& [k, v] : pairs) {
        if (lower(k) == wanted) {
            return v;
        }
    }
    return {};
}

Params parseParams(const std::string& encoded, bool formBody)
{
    Params params;
    std::size_t start = 0;
    while (start <= encoded.size()) {
        auto end = encoded.find('&', start);
        if (end == std::string::npos) {
            end = encoded.size();
        }
        const std::string pair = encoded.substr(start, end - start);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            params.pairs.emplace_back(decode(pair.substr(0, eq), formBody),
                                      eq == std::string::npos ? std::string()
                                                              : decode(pair.substr(eq + 1), formBody));
        }
        start = end + 1;
    }
    return params;
}

Pages::Pages(Scenario scenario, std::string base) : m_scenario(std::move(scenario)), m_base(std::move(base))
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
    m_started = std::time(nullptr);
    const Section* server = m_scenario.section("server");
    const std::string clock = server != nullptr ? server->get("clock", "now") : "now";
    const long long zone = server != nullptr ? std::atoll(server->get("zone", "1").c_str()) : 1;
    if (clock.rfind("now", 0) == 0) {
        m_clockShift = zone * 3600 + std::atoll(clock.c_str() + 3);
    } else if (const long long fixed = parseClock(clock); fixed >= 0) {
        m_clockShift = fixed - static_cast<long long>(m_started);
    } else {
        m_clockShift = zone * 3600;
    }
    for (const Section* s : m_scenario.sectionsOf("account")) {
        m_accounts.push_back({s->name, s->get("pseudo"), s->get("mdp"), s->get("email")});
    }
    if (server != nullptr) {
        m_freeNumbers = splitList(server->get("numbers"), ',');
    }
}

std::string Pages::clockText(std::time_t now) const
{
    const std::time_t shifted = now + static_cast<std::time_t>(m_clockShift);
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// Placeholders: {base}, {clock}, {clock+N}, {clock-N} (the server clock when the server started,
// moved by N seconds) and {q:key} (a value of the request).
std::string Pages::expand(const std::string& text, const Params& params) const
{
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const auto open = text.find('{', pos);
        const auto close = open == std::string::npos ? std::string::npos : text.find('}', open);
        if (close == std::string::npos) {
            out += text.substr(pos);
            return out;
        }
        out += text.substr(pos, open - pos);
        const std::string name = text.substr(open + 1, close - open - 1);
        if (name == "base") {
            out += m_base;
        } else if (name.rfind("clock", 0) == 0) {
            out += clockText(m_started + static_cast<std::time_t>(std::atoll(name.c_str() + 5)));
        } else if (name.rfind("q:", 0) == 0) {
            out += params.get(name.substr(2));
        } else if (name == "cr") {
            out += '\r';
        } else if (name == "lf") {
            out += '\n';
        } else {
            out += text.substr(open, close - open + 1);
        }
        pos = close + 1;
    }
}

// The pages of the association's servers by the name the client asks for. `both`: the page is
// also asked with the "public_" prefix that a public session puts before its per-session pages;
// the others exist under their one name only (several of which begin with "public_" themselves).
namespace {

enum class Kind
{
    Connexion,
    Login,
    SignUpList,
    SignUp,
    News,
    Clock,
    OfficialList,
    CarChoice,
    Tarmac,
    OfficialInstall,
    PublicList,
    PublicInstall,
    Report,
    Live,
    Info,
};

struct PageEntry
{
    const char* name;
    Kind kind;
    bool both;
};

constexpr PageEntry kPages[] = {
    {"connexion_site.asp", Kind::Connexion, false},
    {"login_live.asp", Kind::Login, true},
    {"inscription_liste.asp", Kind::SignUpList, false},
    {"inscription_valid.asp", Kind::SignUp, false},
    {"post_news.asp", Kind::News, false},
    {"date_heure.asp", Kind::Clock, false},
    {"official_session_active.asp", Kind::OfficialList, false},
    {"test_car_choice.asp", Kind::CarChoice, false},
    {"test_asphalte.asp", Kind::Tarmac, false},
    {"installation.asp", Kind::OfficialInstall, false},
    {"public_session_active.asp", Kind::PublicList, false},
    {"public_installation.asp", Kind::PublicInstall, false},
    {"first_start.asp", Kind::Report, true},
    {"post_another.asp", Kind::Report, true},
    {"post_start.asp", Kind::Report, true},
    {"post_split.asp", Kind::Report, true},
    {"post_end.asp", Kind::Report, true},
    {"post_retry.asp", Kind::Report, true},
    {"post_time.asp", Kind::Report, true},
    {"post_all_times.asp", Kind::Report, true},
    {"post_session.asp", Kind::Report, true},
    {"post_session1.asp", Kind::Report, true},
    {"post_close_session.asp", Kind::Report, true},
    {"post_close.asp", Kind::Report, true},
    {"post_restart.asp", Kind::Report, false},
    {"post_info.asp", Kind::Report, false},
    {"index_live.asp", Kind::Live, true},
    {"live.asp", Kind::Live, true},
    {"classement_live.asp", Kind::Live, true},
    {"pilotes_en_ligne.asp", Kind::Live, true},
    {"profil_edit_P1.asp", Kind::Info, false},
    {"mod_news_pitboard.asp", Kind::Info, false},
    {"public_moment.asp", Kind::Info, false},
    {"live_week.asp", Kind::Info, false},
    {"public_accueil.asp", Kind::Info, false},
    {"aide_logiciel.asp", Kind::Info, false},
    {"temps_forfaitaires.asp", Kind::Info, false},
    {"download.html", Kind::Info, false},
};

// The page asked for, or nothing for a page the association's servers do not have.
const PageEntry* findPage(const std::string& name)
{
    for (const auto& entry : kPages) {
        if (name == entry.name || (entry.both && name == kPublic + entry.name)) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

// The name whose directives and answers also serve this page: the page without "public_" when
// the page is served under both names, or when neither name is a page of the server.
std::string Pages::sharedName(const std::string& name) const
{
    if (name.rfind(kPublic, 0) != 0) {
        return {};
    }
    const std::string bare = name.substr(kPublic.size());
    if (const PageEntry* entry = findPage(name)) {
        return entry->both ? bare : std::string();
    }
    // "public_" before a page that exists under its one name only is still no page.
    return findPage(bare) == nullptr ? bare : std::string();
}

const Section* Pages::directive(const std::string& name) const
{
    if (const Section* s = m_scenario.section("page", name)) {
        return s;
    }
    const std::string shared = sharedName(name);
    return shared.empty() ? nullptr : m_scenario.section("page", shared);
}

std::optional<std::string> Pages::fixedAnswer(const std::string& name, const Params& params) const
{
    const Section* d = directive(name);
    if (d != nullptr && yes(d->get("empty"))) {
        return std::string();
    }
    if (d != nullptr && d->find("answer")) {
        return expand(*d->find("answer"), params);
    }
    if (const Section* answers = m_scenario.section("answers")) {
        if (auto text = answers->find(name)) {
            return expand(*text, params);
        }
        const std::string shared = sharedName(name);
        if (auto text = shared.empty() ? std::nullopt : answers->find(shared)) {
            return expand(*text, params);
        }
    }
    return std::nullopt;
}

Answer Pages::answer(const std::string& method, const std::string& name, const Params& params)
{
    Answer result;
    const Section* d = directive(name);
    const std::optional<std::string> fixed = fixedAnswer(name, params);
    const Section* files = m_scenario.section("files");
    const Section* server = m_scenario.section("server");
    const PageEntry* entry = findPage(name);
    const std::string logical = entry != nullptr ? entry->name : name;

    if (files != nullptr && files->find(name)) {
        result.body = expand(*files->find(name), params);
    } else if (name == "live_serverx.txt" || name == "live_publicx.txt") {
        result.body = m_base;
    } else if (entry == nullptr) {
        if (!fixed && d == nullptr) {
            result.status = 404;
            result.body = "not found";
        }
        // Otherwise a page that only the scenario knows: its directive or answer gives the answer.
    } else {
        switch (entry->kind) {
        case Kind::Connexion:
            result.body = "ok";
            break;
        case Kind::Login:
            result.body = fixed ? std::string() : login(params);
            break;
        case Kind::SignUpList:
            result.body = signUpList();
            break;
        case Kind::SignUp:
            result.body = fixed ? std::string() : signUp(params);
            break;
        case Kind::News:
            result.body = server != nullptr ? server->get("news") : "";
            break;
        case Kind::Clock:
            result.body = clockText(std::time(nullptr));
            break;
        case Kind::OfficialList:
            result.body = officialList(params);
            break;
        case Kind::CarChoice: {
            const Section* rally = m_scenario.section("rally", params.get("rallye"));
            result.body = rally != nullptr ? rally->get("carchoice", "0") : "0";
            break;
        }
        case Kind::Tarmac:
            result.body = server != nullptr ? server->get("tarmac") : "";
            break;
        case Kind::OfficialInstall:
            result.body = officialInstall(params);
            break;
        case Kind::PublicList:
            result.body = publicList();
            break;
        case Kind::PublicInstall:
            result.body = publicInstall(params);
            break;
        case Kind::Report:
            // The server keeps what a run reports whatever it answers.
            recordReport(logical, params);
            if (logical == "post_split.asp") {
                result.body = expand("Split {q:split} : {q:temps}|Stage {q:ES}", params);
            } else if (logical == "post_end.asp" && method == "GET") {
                result.body = expand("Finish : {q:temps}|Stage {q:ES}", params);
            } else if (logical == "post_time.asp" || logical == "post_all_times.asp") {
                result.body = "ok";
            } else if (logical == "post_session.asp") {
                result.body = "2";
            }
            break;
        case Kind::Live:
            result.body = livePage(logical, params);
            result.contentType = "text/html; charset=windows-1252";
            break;
        case Kind::Info:
            result.body = infoPage(name);
            result.contentType = "text/html; charset=windows-1252";
            break;
        }
    }

    if (fixed) {
        result.body = *fixed;
    }
    if (d != nullptr) {
        result.delayMs = std::atoi(d->get("delay", "0").c_str());
        if (auto status = d->find("status")) {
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
    mdp.erase(mdp.find_last_not_of(' ') + 1);
    std::lock_guard lock(m_mutex);
    bool accepted = server != nullptr && yes(server->get("open-login"));
    for (const auto& account : m_accounts) {
        if (account.numero == numero && account.pseudo == pseudo && account.mdp == mdp) {
            accepted = true;
        }
    }
    if (accepted) {
        m_online.insert(pseudo);
    }
    return accepted ? "ok" : "refused";
}

std::string Pages::signUpList() const
{
    const Section* server = m_scenario.section("server");
    std::lock_guard lock(m_mutex);
    std::string row0;
    for (const auto& number : m_freeNumbers) {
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
    Account account{params.get("numero"), params.get("pseudo"), params.get("mdp"), params.get("email")};
    std::lock_guard lock(m_mutex);
    const auto number = std::find(m_freeNumbers.begin(), m_freeNumbers.end(), account.numero);
    if (number == m_freeNumbers.end()) {
        return "numero";
    }
    for (const auto& a : m_accounts) {
        if (lower(a.pseudo) == lower(account.pseudo)) {
            return "pseudo";
        }
        if (!account.email.empty() && lower(a.email) == lower(account.email)) {
            return "email";
        }
    }
    m_freeNumbers.erase(number);
    m_accounts.push_back(std::move(account));
    return "ok";
}

std::string Pages::officialList(const Params& params) const
{
    const Section* server = m_scenario.section("server");
    const std::string minimum = server != nullptr ? server->get("min-version") : "";
    if (!minimum.empty() && params.get("version") < minimum) {
        return "noVersion";
    }
    std::string out;
    for (const Section* rally : m_scenario.sectionsOf("rally")) {
        const auto stages = rally->all("stage");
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
        out += session->name + kSection + session->get("password") + kSection + "-" + kSection +
               session->get("stages", std::to_string(stages.size())) + kSection +
               expand(session->get("label"), {}) + kSection + session->get("damage", "0") + kSection +
               session->get("carchange", "0") + "|";
    }
    return out;
}

std::string Pages::officialInstall(const Params& params) const
{
    const Section* rally = m_scenario.section("rally", params.get("rallye"));
    if (rally == nullptr) {
        return "none";
    }
    if (auto fixed = rally->find("install")) {
        return expand(*fixed, params);
    }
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
        out += (out.empty() ? "" : "|") + expand(stage, params);
    }
    return out;
}

// Keeps the last report of each driver and stage for the live pages.
void Pages::recordReport(const std::string& logical, const Params& params)
{
    if (logical == "post_all_times.asp") {
        recordAllTimes(params);
        return;
    }
    const std::string rally = params.get("rallye");
    const std::string pseudo = params.get("pseudo");
    const int stage = std::atoi(params.get("ES").c_str());
    if (rally.empty() || pseudo.empty() || stage <= 0) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_online.insert(pseudo);
    Result& r = m_results[rally + "\n" + std::to_string(1000 + stage) + "\n" + pseudo];
    r.rally = rally;
    r.pseudo = pseudo;
    r.stage = stage;
    if (!params.get("numero").empty()) {
        r.numero = params.get("numero");
    }
    if (!params.get("auto").empty()) {
        r.car = params.get("auto");
    }
    if (!params.get("PM").empty()) {
        r.pm = params.get("PM");
    }
    if (!params.get("statut").empty()) {
        r.statut = params.get("statut");
    }
    if (logical == "post_split.asp") {
        (params.get("split") == "2" ? r.split2 : r.split1) = params.get("temps");
    } else if (logical == "post_end.asp" || logical == "post_time.asp") {
        r.time = params.get("temps");
        if (!params.get("split1").empty()) {
            r.split1 = params.get("split1");
        }
        if (!params.get("split2").empty()) {
            r.split2 = params.get("split2");
        }
    } else if (logical == "post_retry.asp") {
        r.time = params.get("forfait");
    }
}

// The whole table of a session's results: N (account), R (rally), then per stage i the keys
// K1i, K2i (splits), Si (status) and Ti (time), the stage number written right after the letters.
// The report names no driver: the one who reported under that account before, else the account's
// login, else the number itself.
void Pages::recordAllTimes(const Params& params)
{
    const std::string numero = params.get("N");
    const std::string rally = params.get("R");
    if (numero.empty() || rally.empty()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    std::string pseudo;
    for (const auto& [key, r] : m_results) {
        if (r.numero == numero && !r.pseudo.empty()) {
            pseudo = r.pseudo;
        }
    }
    for (const auto& account : m_accounts) {
        if (pseudo.empty() && account.numero == numero) {
            pseudo = account.pseudo;
        }
    }
    if (pseudo.empty()) {
        pseudo = numero;
    }
    for (int stage = 1; stage <= 99; ++stage) {
        const std::string i = std::to_string(stage);
        const std::string statut = params.get("S" + i);
        if (statut.empty()) {
            continue;
        }
        Result& r = m_results[rally + "\n" + std::to_string(1000 + stage) + "\n" + pseudo];
        r.rally = rally;
        r.numero = numero;
        r.pseudo = pseudo;
        r.stage = stage;
        r.statut = statut;
        // Keys missing from the report (a split or time never driven) clear what was shown.
        r.split1 = params.get("K1" + i);
        r.split2 = params.get("K2" + i);
        r.time = params.get("T" + i);
    }
}

std::string Pages::livePage(const std::string& logical, const Params& params) const
{
    const std::string rally = params.get("rallye");
    const int only = logical == "live.asp" ? std::atoi(params.get("ES").c_str()) : 0;
    std::lock_guard lock(m_mutex);
    std::string content;
    if (logical == "pilotes_en_ligne.asp") {
        content = "<ul>\n";
        for (const auto& pseudo : m_online) {
            content += "<li>" + html(pseudo) + "</li>\n";
        }
        return page("Drivers online", content + "</ul>\n");
    }
    content = "<p>Rally: " + html(rally) +
              "</p>\n<table border=\"1\">\n<tr><th>ES</th><th>Driver</th><th>Car</th>"
              "<th>Split 1</th><th>Split 2</th><th>Time</th><th>Status</th></tr>\n";
    for (const auto& [key, r] : m_results) {
        if ((!rally.empty() && r.rally != rally) || (only > 0 && r.stage != only)) {
            continue;
        }
        content += "<tr><td>" + std::to_string(r.stage) + "</td><td>" + html(r.pseudo) + "</td><td>" +
                   html(r.car) + "</td><td>" + html(r.split1) + "</td><td>" + html(r.split2) + "</td><td>" +
                   html(r.time) + "</td><td>" + html(r.statut) + "</td></tr>\n";
    }
    content += "</table>\n";
    const std::string title = logical == "index_live.asp"        ? "Live index"
                              : logical == "classement_live.asp" ? "Live standings"
                                                                 : "Live results";
    return page(title, content);
}

std::string Pages::infoPage(const std::string& name) const
{
    return page(name,
                "<p>Stand-in page " + html(name) + " at " + html(clockText(std::time(nullptr))) + ".</p>\n");
}

} // namespace standin
