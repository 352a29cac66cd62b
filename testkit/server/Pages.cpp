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
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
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
                                      eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1), formBody));
        }
        start = end + 1;
    }
    return params;
}

Pages::Pages(Scenario scenario, std::string base) : m_scenario(std::move(scenario)), m_base(std::move(base))
{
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
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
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

const Section* Pages::directive(const std::string& name) const
{
    if (const Section* s = m_scenario.section("page", name)) {
        return s;
    }
    if (name.rfind(kPublic, 0) == 0) {
        return m_scenario.section("page", name.substr(kPublic.size()));
    }
    return nullptr;
}

std::string Pages::answerText(const std::string& name, const std::string& logical, const Params& params,
                              const std::string& fallback) const
{
    if (const Section* answers = m_scenario.section("answers")) {
        if (auto text = answers->find(name)) {
            return toWin1252(expand(*text, params));
        }
        if (auto text = answers->find(logical)) {
            return toWin1252(expand(*text, params));
        }
    }
    return fallback;
}

Answer Pages::answer(const std::string& method, const std::string& name, const Params& params)
{
    Answer result;
    const bool isPublic = name.rfind(kPublic, 0) == 0;
    const std::string logical = isPublic ? name.substr(kPublic.size()) : name;

    const Section* files = m_scenario.section("files");
    if (files != nullptr && files->find(name)) {
        result.body = toWin1252(expand(*files->find(name), params));
    } else if (name == "live_serverx.txt" || name == "live_publicx.txt") {
        result.body = m_base;
    } else if (logical == "connexion_site.asp") {
        result.body = answerText(name, logical, params, "ok");
    } else if (logical == "login_live.asp") {
        result.body = answerText(name, logical, params, login(params));
    } else if (name == "inscription_liste.asp") {
        result.body = answerText(name, logical, params, signUpList());
    } else if (name == "inscription_valid.asp") {
        result.body = answerText(name, logical, params, signUp(params));
    } else if (name == "date_heure.asp") {
        result.body = clockText(std::time(nullptr));
    } else if (name == "official_session_active.asp") {
        result.body = answerText(name, logical, params, officialList(params));
    } else if (name == "public_session_active.asp") {
        result.body = answerText(name, logical, params, publicList());
    } else if (name == "test_car_choice.asp") {
        const Section* rally = m_scenario.section("rally", params.get("rallye"));
        result.body = answerText(name, logical, params, rally != nullptr ? rally->get("carchoice", "0") : "0");
    } else if (name == "test_asphalte.asp") {
        const Section* server = m_scenario.section("server");
        result.body = answerText(name, logical, params, toWin1252(server != nullptr ? server->get("tarmac") : ""));
    } else if (name == "installation.asp") {
        result.body = answerText(name, logical, params, officialInstall(params));
    } else if (name == "public_installation.asp") {
        result.body = answerText(name, logical, params, publicInstall(params));
    } else if (logical == "post_news.asp") {
        const Section* server = m_scenario.section("server");
        result.body = answerText(name, logical, params, server != nullptr ? server->get("news") : "");
    } else if (logical.rfind("post_", 0) == 0 || logical == "first_start.asp") {
        recordReport(logical, params);
        std::string fallback;
        if (logical == "post_split.asp") {
            fallback = toWin1252(expand("Split {q:split} : {q:temps}|Stage {q:ES}", params));
        } else if (logical == "post_end.asp" && method == "GET") {
            fallback = toWin1252(expand("Finish : {q:temps}|Stage {q:ES}", params));
        } else if (logical == "post_time.asp" || logical == "post_all_times.asp") {
            fallback = "ok";
        } else if (logical == "post_session.asp") {
            fallback = "2";
        }
        result.body = answerText(name, logical, params, fallback);
    } else if (logical == "live.asp" || logical == "classement_live.asp" || logical == "index_live.asp" ||
               logical == "pilotes_en_ligne.asp") {
        result.body = livePage(logical, params);
        result.contentType = "text/html; charset=windows-1252";
    } else if (logical == "profil_edit_P1.asp" || logical == "mod_news_pitboard.asp" || logical == "moment.asp" ||
               logical == "live_week.asp" || logical == "accueil.asp" || logical == "aide_logiciel.asp" ||
               logical == "temps_forfaitaires.asp" || logical == "download.html") {
        result.body = infoPage(name);
        result.contentType = "text/html; charset=windows-1252";
    } else if (const Section* answers = m_scenario.section("answers"); answers != nullptr && answers->find(name)) {
        result.body = toWin1252(expand(*answers->find(name), params));
    } else if (directive(name) != nullptr) {
        // A page that only the scenario knows: its directive gives the answer below.
    } else {
        result.status = 404;
        result.body = "not found";
    }

    if (const Section* d = directive(name)) {
        result.delayMs = std::atoi(d->get("delay", "0").c_str());
        if (auto text = d->find("answer")) {
            result.body = toWin1252(expand(*text, params));
        }
        if (yes(d->get("empty"))) {
            result.body.clear();
        }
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
        row1 += toWin1252(nationality) + kSection;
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
        out += toWin1252(rally->name) + kSection + "-" + kSection + rally->get("stages", std::to_string(stages.size())) +
               kSection + "-" + kSection + toWin1252(expand(rally->get("next"), params)) + kSection +
               rally->get("damage", "0") + kSection + rally->get("mode", "0") + "|";
    }
    return out;
}

std::string Pages::publicList() const
{
    std::string out;
    for (const Section* session : m_scenario.sectionsOf("session")) {
        const auto stages = session->all("stage");
        out += toWin1252(session->name) + kSection + toWin1252(session->get("password")) + kSection + "-" + kSection +
               session->get("stages", std::to_string(stages.size())) + kSection +
               toWin1252(expand(session->get("label"), {})) + kSection + session->get("damage", "0") + kSection +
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
        return toWin1252(expand(*fixed, params));
    }
    std::string out = toWin1252(rally->get("header", rally->name));
    for (const auto& stage : rally->all("stage")) {
        out += "|" + toWin1252(expand(stage, params));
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
        out += (out.empty() ? "" : "|") + toWin1252(expand(stage, params));
    }
    return out;
}

// Keeps the last report of each driver and stage for the live pages.
void Pages::recordReport(const std::string& logical, const Params& params)
{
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
    content = "<p>Rally: " + html(rally) + "</p>\n<table border=\"1\">\n<tr><th>ES</th><th>Driver</th><th>Car</th>"
              "<th>Split 1</th><th>Split 2</th><th>Time</th><th>Status</th></tr>\n";
    for (const auto& [key, r] : m_results) {
        if ((!rally.empty() && r.rally != rally) || (only > 0 && r.stage != only)) {
            continue;
        }
        content += "<tr><td>" + std::to_string(r.stage) + "</td><td>" + html(r.pseudo) + "</td><td>" + html(r.car) +
                   "</td><td>" + html(r.split1) + "</td><td>" + html(r.split2) + "</td><td>" + html(r.time) +
                   "</td><td>" + html(r.statut) + "</td></tr>\n";
    }
    content += "</table>\n";
    const std::string title = logical == "index_live.asp"       ? "Live index"
                              : logical == "classement_live.asp" ? "Live standings"
                                                                 : "Live results";
    return page(title, content);
}

std::string Pages::infoPage(const std::string& name) const
{
    return page(name, "<p>Stand-in page " + html(name) + " at " + html(clockText(std::time(nullptr))) + ".</p>\n");
}

} // namespace standin
