/*
 * Keeps the drivers' reported results, one per rally, stage and login, in a map whose keys sort by
 * rally, then stage, then login, along with the stages each account number started and ended in
 * each rally. record and recordAllTimes fill it. standings ranks one stage's times, and comparison
 * builds the split and finish answers from that ranking, while livePage renders the book as HTML.
 * It holds no lock of its own: Pages calls it under its mutex.
 */
#include "ResultBook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Params.h"

namespace standin {
namespace {

std::string accountKey(const std::string& rally, const std::string& numero)
{
    return rally + "\n" + numero;
}

std::string timeText(int hundredths)
{
    char text[32];
    // Turns hundredths into "MM:SS.hh": 12345 gives 12345 / 6000 = 2 minutes, 123 % 60 = 3 seconds
    // and 45, so "02:03.45".
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

std::string gapText(int hundredths)
{
    // The sign is written apart from the formatted magnitude, so -150 gives "-00:01.50" and zero
    // gives "+00:00.00".
    return (hundredths < 0 ? "-" : "+") + timeText(std::abs(hundredths));
}

bool isStartReport(const std::string& logical)
{
    // Reports that open a stage; a split counts as a start, so a run that reached a split still
    // needs a result.
    return logical == "first_start.asp" || logical == "post_another.asp" || logical == "post_start.asp" ||
           logical == "post_split.asp";
}

// A finish (counted or not), a retirement or forfeit, or a result sent again.
bool isResultReport(const std::string& logical)
{
    return logical == "post_end.asp" || logical == "post_retry.asp" || logical == "post_time.asp";
}

} // namespace

// Escapes the five HTML-special characters; every other byte, Windows-1252 ones included, passes
// through.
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

std::string htmlPage(const std::string& title, const std::string& content)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + html(title) +
           "</title></head>\n<body>\n<h1>" + html(title) + "</h1>\n" + content + "</body></html>\n";
}

std::optional<int> timeTextHundredths(const std::string& text)
{
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // Only the exact eight-character form "MM:SS.hh" is read, with a seconds tens digit of at most
    // 5; minutes take two digits, so times of 100 minutes or more are refused.
    if (text.size() != 8 || text[2] != ':' || text[5] != '.' || !digit(0) || !digit(1) || !digit(3) ||
        !digit(4) || !digit(6) || !digit(7) || text[3] > '5') {
        return std::nullopt;
    }
    const auto number = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    // "02:03.45" gives (2 * 60 + 3) * 100 + 45 = 12345, the inverse of timeText.
    return (number(0) * 60 + number(3)) * 100 + number(6);
}

ResultBook::Result& ResultBook::resultOf(const std::string& rally, int stage, const std::string& pseudo)
{
    // Stage numbers padded so that the map keeps a rally's stages in order.
    Result& r = m_results[rally + "\n" + std::to_string(1000 + stage) + "\n" + pseudo];
    // operator[] creates the result on first use; the fields named in the key are set each time,
    // so a new entry carries them.
    r.rally = rally;
    r.pseudo = pseudo;
    r.stage = stage;
    return r;
}

void ResultBook::record(const std::string& logical, const Params& params)
{
    const std::string rally = params.get("rallye");
    const std::string numero = params.get("numero");
    const int stage = std::atoi(params.get("ES").c_str());
    // Starts and ends need the account number and a positive stage; a report without a login still
    // counts here.
    if (!rally.empty() && !numero.empty() && stage > 0) {
        if (isStartReport(logical)) {
            m_started[accountKey(rally, numero)].insert(stage);
        } else if (isResultReport(logical)) {
            m_ended[accountKey(rally, numero)].insert(stage);
        }
    }
    const std::string pseudo = params.get("pseudo");
    // The result itself is kept by login, so reports without one change only the start and end
    // sets.
    if (rally.empty() || pseudo.empty() || stage <= 0) {
        return;
    }
    // Every report with a login puts the driver on the online list.
    m_online.insert(pseudo);
    Result& r = resultOf(rally, stage, pseudo);
    for (const auto& [key, field] :
         {std::pair{"numero", &r.numero}, {"auto", &r.car}, {"PM", &r.pm}, {"statut", &r.statut}}) {
        // Only non-empty values overwrite, so a later report that leaves out the car or the status
        // keeps the earlier ones.
        if (!params.get(key).empty()) {
            *field = params.get(key);
        }
    }
    // A split report carries its time in "temps"; "split=2" fills the second split, and anything
    // else the first.
    if (logical == "post_split.asp") {
        (params.get("split") == "2" ? r.split2 : r.split1) = params.get("temps");
    } else if (logical == "post_end.asp" || logical == "post_time.asp") {
        // The finish time is always replaced, even by an empty value; the splits only when given.
        r.time = params.get("temps");
        if (!params.get("split1").empty()) {
            r.split1 = params.get("split1");
        }
        if (!params.get("split2").empty()) {
            r.split2 = params.get("split2");
        }
    } else if (logical == "post_retry.asp") {
        // A retirement stores its forfeit value in the time field.
        r.time = params.get("forfait");
    }
}

// N (account), R (rally), then per stage i the keys K1i, K2i (splits), Si (status) and Ti (time).
// Keys missing from the report (a split or time never driven) clear what was shown.
void ResultBook::recordAllTimes(const Params& params, const std::string& pseudo)
{
    const std::string numero = params.get("N");
    const std::string rally = params.get("R");
    if (numero.empty() || rally.empty()) {
        return;
    }
    // Stages 1 to 99 are scanned, and those without a status key are not touched; the start and
    // end sets and the online list do not change.
    for (int stage = 1; stage <= 99; ++stage) {
        const std::string i = std::to_string(stage);
        const std::string statut = params.get("S" + i);
        if (statut.empty()) {
            continue;
        }
        Result& r = resultOf(rally, stage, pseudo);
        r.numero = numero;
        r.statut = statut;
        r.split1 = params.get("K1" + i);
        r.split2 = params.get("K2" + i);
        r.time = params.get("T" + i);
    }
}

std::string ResultBook::pseudoOf(const std::string& numero) const
{
    std::string pseudo;
    // The last matching result in key order wins.
    for (const auto& [key, r] : m_results) {
        if (r.numero == numero && !r.pseudo.empty()) {
            pseudo = r.pseudo;
        }
    }
    return pseudo;
}

bool ResultBook::holdsEveryResult(const std::string& rally, const std::string& numero) const
{
    const auto started = m_started.find(accountKey(rally, numero));
    // An account that started nothing in the rally holds every result.
    if (started == m_started.end()) {
        return true;
    }
    const auto ended = m_ended.find(accountKey(rally, numero));
    // Each started stage needs an end in the same rally; extra ends do not matter.
    return std::all_of(started->second.begin(), started->second.end(),
                       [&](int stage) { return ended != m_ended.end() && ended->second.count(stage) != 0; });
}

void ResultBook::forgetRun(const std::string& rally, const std::string& numero)
{
    m_started.erase(accountKey(rally, numero));
    m_ended.erase(accountKey(rally, numero));
    // Results are removed by rally and account number, so results stored without a number stay.
    std::erase_if(m_results, [&](const auto& item) {
        return item.second.rally == rally && item.second.numero == numero;
    });
}

std::vector<ResultBook::Entry> ResultBook::standings(const std::string& rally, int stage, int split,
                                                     const std::string& car) const
{
    std::vector<Entry> entries;
    for (const auto& [key, r] : m_results) {
        // An empty car means no class filter.
        if (r.rally != rally || r.stage != stage || (!car.empty() && r.car != car)) {
            continue;
        }
        // A finish counts only when the stage was finished and counted.
        const std::string& text = split == 1 ? r.split1 : split == 2 ? r.split2 : r.time;
        // Split rankings take any status; the finish ranking takes only status "0".
        if (split == 0 && r.statut != "0") {
            continue;
        }
        // Times that do not read as "MM:SS.hh", empty ones included, are left out.
        if (const auto hundredths = timeTextHundredths(text)) {
            entries.push_back({r.pseudo, *hundredths});
        }
    }
    // stable_sort keeps equal times in the map's order, that is by login.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.hundredths < b.hundredths; });
    return entries;
}

// Options as the settings dialog offers them: 0 the overall leader, 1 the leader of the driver's
// class (the stand-in takes the car as the class), 2 a chosen driver (DriverNumber), 3 the
// driver's own records (the client does not read this answer), 4 the overall ranking, 5 the
// ranking of the class. A comparison is "<reference driver> <time>|<gap>"; a ranking is one line
// per place of the first three, and the driver's own place when it is further down.
std::string ResultBook::comparison(const Params& params, int split) const
{
    const std::string rally = params.get("rallye");
    const int stage = std::atoi(params.get("ES").c_str());
    const std::string pseudo = params.get("pseudo");
    const int option = std::atoi(params.get("OptTimes").c_str());
    // Only the class options filter by the driver's car ("auto").
    const std::string classCar = option == 1 || option == 5 ? params.get("auto") : std::string();
    const std::vector<Entry> entries = standings(rally, stage, split, classCar);

    if (option == 4 || option == 5) {
        std::string lines;
        for (std::size_t place = 0; place < entries.size(); ++place) {
            // The first three places, plus the driver's own line when it is lower, as "1. name
            // 02:03.45" lines joined by "|".
            if (place < 3 || entries[place].pseudo == pseudo) {
                lines += (lines.empty() ? "" : "|") + std::to_string(place + 1) + ". " +
                         entries[place].pseudo + " " + timeText(entries[place].hundredths);
            }
        }
        return lines.empty() ? "No time yet" : lines;
    }

    const std::optional<int> own = timeTextHundredths(params.get("temps"));
    std::optional<Entry> reference;
    if (option == 2) {
        const std::string wanted = params.get("DriverNumber");
        for (const auto& [key, r] : m_results) {
            // Option 2 finds the chosen account's result on this stage and takes that driver's
            // entry from the standings; a driver with no counted time gives no reference.
            if (r.rally == rally && r.stage == stage && r.numero == wanted) {
                for (const Entry& entry : entries) {
                    if (entry.pseudo == r.pseudo) {
                        reference = entry;
                    }
                }
            }
        }
    } else if (!entries.empty()) {
        // Options 0, 1, 3 and any other value compare with the fastest entry.
        reference = entries.front();
    }
    // Without a reference, or without a readable own time in "temps", the answer is a fixed
    // placeholder.
    if (!reference || !own) {
        return "No reference|--:--.--";
    }
    // The gap is own time minus the reference, so a slower driver gets a plus: 12345 against 12000
    // gives "+00:03.45".
    return reference->pseudo + " " + timeText(reference->hundredths) + "|" +
           gapText(*own - reference->hundredths);
}

std::string ResultBook::livePage(const std::string& logical, const Params& params) const
{
    const std::string rally = params.get("rallye");
    // Only live.asp filters by stage; the other live pages show every stage.
    const int only = logical == "live.asp" ? std::atoi(params.get("ES").c_str()) : 0;
    std::string content;
    if (logical == "pilotes_en_ligne.asp") {
        content = "<ul>\n";
        // m_online is a std::set, so drivers are listed in sorted order, each once.
        for (const auto& pseudo : m_online) {
            content += "<li>" + html(pseudo) + "</li>\n";
        }
        return htmlPage("Drivers online", content + "</ul>\n");
    }
    content = "<p>Rally: " + html(rally) +
              "</p>\n<table border=\"1\">\n<tr><th>ES</th><th>Driver</th><th>Car</th>"
              "<th>Split 1</th><th>Split 2</th><th>Time</th><th>Status</th></tr>\n";
    for (const auto& [key, r] : m_results) {
        // An empty rally shows the results of every rally; rows come in key order, by rally, stage
        // and login.
        if ((!rally.empty() && r.rally != rally) || (only > 0 && r.stage != only)) {
            continue;
        }
        content += "<tr><td>" + std::to_string(r.stage) + "</td><td>" + html(r.pseudo) + "</td><td>" +
                   html(r.car) + "</td><td>" + html(r.split1) + "</td><td>" + html(r.split2) + "</td><td>" +
                   html(r.time) + "</td><td>" + html(r.statut) + "</td></tr>\n";
    }
    content += "</table>\n";
    // Any live page other than the two named gets the general title.
    const std::string title = logical == "index_live.asp"        ? "Live index"
                              : logical == "classement_live.asp" ? "Live standings"
                                                                 : "Live results";
    return htmlPage(title, content);
}

} // namespace standin
