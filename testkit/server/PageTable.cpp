#include "PageTable.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace standin {
namespace {

const std::string kPublic = "public_";

// One request the protocol defines for a page. Keys are written in order, separated by blanks; a
// key followed by "?" is left out when its value is empty. `perStage` is repeated for stage 1,
// 2, ... with "#" standing for the stage number, written right after the letters of the key.
// `ownNameOnly`: the form is never sent to the page's "public_" name.
struct Form
{
    std::string_view method;
    std::string_view keys;
    std::string_view perStage = {};
    bool ownNameOnly = false;
};

struct Page
{
    PageEntry entry;
    std::vector<Form> forms;
};

const std::vector<Page>& pages()
{
    // The start of a stage: the report of a missed start window leaves "version" out.
    static const Form stageStart{
        "POST", "numero pseudo rallye ES statut PM auto temps IDCar version? slot pack tyre"};
    static const Form liveIndex{"GET", "rallye view LiveES ES c"};
    static const std::vector<Page> table = {
        // The fixed web server's files and the discovery.
        {{"update.txt", PageKind::File, false}, {{"GET", ""}}},
        {{"live_serverx.txt", PageKind::File, false}, {{"GET", ""}}},
        {{"live_publicx.txt", PageKind::File, false}, {{"GET", ""}}},
        {{"connexion_site.asp", PageKind::Connexion, false}, {{"GET", ""}}},
        // Login and sign-up. The championship login of the login window has no "rallye"; the
        // public login and the rally windows' login checks put " &rallye=" after the password.
        {{"login_live.asp", PageKind::Login, true},
         {{"GET", "numero pseudo mdp infoPC", {}, true}, {"GET", "numero pseudo mdp rallye infoPC"}}},
        {{"inscription_liste.asp", PageKind::SignUpList, false}, {{"GET", ""}}},
        {{"inscription_valid.asp", PageKind::SignUp, false},
         {{"GET", "numero pseudo mdp nationalite sexe email infoPC"}}},
        {{"post_news.asp", PageKind::News, false}, {{"GET", "numero"}}},
        // Rally and session lists, the installations and the clock.
        {{"date_heure.asp", PageKind::Clock, false}, {{"GET", ""}}},
        {{"official_session_active.asp", PageKind::OfficialList, false},
         {{"GET", "autorisation version numero pseudo mdp"}}},
        {{"test_car_choice.asp", PageKind::CarChoice, false}, {{"GET", "rallye"}}},
        {{"test_asphalte.asp", PageKind::Tarmac, false}, {{"GET", "numero"}}},
        {{"installation.asp", PageKind::OfficialInstall, false},
         {{"GET", "rallye nbr_es pseudo numero CarChoice RallyMod"}}},
        {{"public_session_active.asp", PageKind::PublicList, false},
         {{"GET", "autorisation numero pseudo mdp"}}},
        {{"public_installation.asp", PageKind::PublicInstall, false},
         {{"GET", "rallye nbr_es pseudo numero"}}},
        // The run reports.
        {{"first_start.asp", PageKind::Report, true}, {stageStart}},
        {{"post_another.asp", PageKind::Report, true}, {stageStart}},
        {{"post_start.asp", PageKind::Report, true},
         {{"POST", "numero pseudo rallye ES statut forfait auto PM IDCar"}}},
        {{"post_split.asp", PageKind::Report, true},
         {{"GET", "numero pseudo rallye ES statut temps auto PM split OptTimes DriverNumber"}}},
        // A counted finish asks for the comparison; the finish of a jumped or retired run posts.
        {{"post_end.asp", PageKind::Report, true},
         {{"GET", "numero pseudo rallye ES statut temps auto PM split1 split2 IDCar OptTimes DriverNumber"},
          {"POST", "numero pseudo rallye ES statut temps auto PM split1 split2 IDCar"}}},
        // Given up, game closed or repair; a missed start window adds the slot and the pack.
        {{"post_retry.asp", PageKind::Report, true},
         {{"POST", "numero pseudo rallye ES statut forfait auto PM"},
          {"POST", "numero pseudo rallye ES statut forfait auto PM slot pack"}}},
        {{"post_restart.asp", PageKind::Report, false}, {{"POST", "numero pseudo rallye ES pourcent"}}},
        {{"post_time.asp", PageKind::Report, true},
         {{"GET", "numero pseudo rallye ES statut temps PM split1 split2 IDCar auto"}}},
        {{"post_all_times.asp", PageKind::Report, true},
         {{"GET", "A N R", "K1#? K2#? S# M# P# SF# T#? SP# I#"}}},
        {{"post_session.asp", PageKind::Report, true}, {{"GET", "numero rallye"}}},
        {{"post_session1.asp", PageKind::Report, true}, {{"POST", "numero rallye"}}},
        // The idle timer posts; leaving the program opens it in the live pane.
        {{"post_close_session.asp", PageKind::Report, true},
         {{"POST", "rallye pseudo numero"}, {"GET", "rallye pseudo numero"}}},
        // The full close report, the short one of a rally without a stage run, and the exit's.
        {{"post_close.asp", PageKind::Report, true},
         {{"POST", "pseudo numero rallye tmps macaddress idDD serialDD pcname verif"},
          {"POST", "pseudo numero rallye"},
          {"POST", "pseudo rallye numero"}}},
        {{"post_info.asp", PageKind::Report, false}, {{"POST", "numero pseudo rallye info"}}},
        // The live pages: the pane's buttons, the index at a rally's first stage, and the stage
        // results that the rally flow opens after a stage (a repair or a jump names no country).
        {{"index_live.asp", PageKind::Live, true}, {liveIndex, {"GET", "rallye view LiveES"}}},
        {{"live.asp", PageKind::Live, true},
         {{"GET", "int pseudo numero rallye ES LiveES c view"},
          {"GET", "pseudo numero rallye ES pays voiture PM view"},
          {"GET", "pseudo numero rallye ES voiture PM view"}}},
        {{"classement_live.asp", PageKind::Live, true},
         {{"GET", "int pseudo numero rallye ES LiveES c view"}}},
        {{"pilotes_en_ligne.asp", PageKind::Live, true}, {{"GET", "pseudo numero rallye ES view"}}},
        // Pages shown in a browser.
        {{"profil_edit_P1.asp", PageKind::Info, false}, {{"GET", ""}}},
        {{"mod_news_pitboard.asp", PageKind::Info, false}, {{"GET", "numero"}}},
        {{"public_moment.asp", PageKind::Info, false}, {{"GET", ""}}},
        {{"live_week.asp", PageKind::Info, false}, {{"GET", ""}}},
        {{"public_accueil.asp", PageKind::Info, false}, {{"GET", ""}}},
        {{"aide_logiciel.asp", PageKind::Info, false}, {{"GET", "acces"}}},
        {{"temps_forfaitaires.asp", PageKind::Info, false}, {{"GET", "autonome"}}},
        {{"download.html", PageKind::Info, false}, {{"GET", ""}}},
    };
    return table;
}

const Page* findTablePage(const std::string& name, bool& publicForm)
{
    for (const Page& page : pages()) {
        if (name == page.entry.name) {
            publicForm = false;
            return &page;
        }
        if (page.entry.alsoPublic && name.size() > kPublic.size() && name.rfind(kPublic, 0) == 0 &&
            name.compare(kPublic.size(), std::string::npos, page.entry.name) == 0) {
            publicForm = true;
            return &page;
        }
    }
    return nullptr;
}

struct Key
{
    std::string name;
    bool optional = false;
};

std::vector<Key> keysOf(std::string_view text)
{
    std::vector<Key> keys;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        const bool optional = word.back() == '?';
        if (optional) {
            word.pop_back();
        }
        keys.push_back({word, optional});
    }
    return keys;
}

bool contains(const KeyList& keys, const std::string& name)
{
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

// The highest stage number that a key of the request carries for one of the per-stage keys.
int stagesIn(const std::vector<Key>& perStage, const KeyList& keys)
{
    int highest = 0;
    for (const std::string& key : keys) {
        for (const Key& pattern : perStage) {
            const std::string letters = pattern.name.substr(0, pattern.name.find('#'));
            if (key.size() <= letters.size() || key.rfind(letters, 0) != 0 || key[letters.size()] == '0') {
                continue;
            }
            const std::string digits = key.substr(letters.size());
            if (digits.size() <= 3 && std::all_of(digits.begin(), digits.end(),
                                                  [](unsigned char c) { return std::isdigit(c) != 0; })) {
                highest = std::max(highest, std::stoi(digits));
            }
        }
    }
    return highest;
}

// The keys the form asks for, given the request: optional keys count where the request has them.
KeyList expectedKeys(const Form& form, const KeyList& keys)
{
    KeyList expected;
    for (const Key& key : keysOf(form.keys)) {
        if (!key.optional || contains(keys, key.name)) {
            expected.push_back(key.name);
        }
    }
    const std::vector<Key> perStage = keysOf(form.perStage);
    if (!perStage.empty()) {
        const int stages = std::max(1, stagesIn(perStage, keys));
        for (int stage = 1; stage <= stages; ++stage) {
            for (const Key& key : perStage) {
                std::string name = key.name;
                name.replace(name.find('#'), 1, std::to_string(stage));
                if (!key.optional || contains(keys, name)) {
                    expected.push_back(name);
                }
            }
        }
    }
    return expected;
}

// The keys of `from` that `other` lacks, duplicates counted.
KeyList lacking(const KeyList& from, const KeyList& other)
{
    std::map<std::string, int> count;
    for (const std::string& key : other) {
        ++count[key];
    }
    KeyList out;
    for (const std::string& key : from) {
        if (count[key]-- <= 0) {
            out.push_back(key);
        }
    }
    return out;
}

std::string joined(const KeyList& keys)
{
    std::string out;
    for (const std::string& key : keys) {
        out += (out.empty() ? "" : " ") + key;
    }
    return out.empty() ? "(none)" : out;
}

} // namespace

const PageEntry* findPage(const std::string& name)
{
    bool publicForm = false;
    const Page* page = findTablePage(name, publicForm);
    return page != nullptr ? &page->entry : nullptr;
}

std::optional<std::string> checkRequest(const std::string& method, const std::string& name,
                                        const KeyList& keys)
{
    const std::string request = method + " " + name + ": ";
    bool publicForm = false;
    const Page* page = findTablePage(name, publicForm);
    if (page == nullptr) {
        bool ignored = false;
        if (name.rfind(kPublic, 0) == 0 && findTablePage(name.substr(kPublic.size()), ignored) != nullptr) {
            return request + "the page " + name.substr(kPublic.size()) + " has no public_ form";
        }
        return request + "no such page";
    }
    const Form* best = nullptr;
    KeyList bestExpected;
    std::size_t bestDistance = 0;
    bool otherMethod = false;
    for (const Form& form : page->forms) {
        if (form.method != method) {
            otherMethod = true;
            continue;
        }
        if (form.ownNameOnly && publicForm) {
            continue;
        }
        KeyList expected = expectedKeys(form, keys);
        if (expected == keys) {
            return std::nullopt;
        }
        const std::size_t distance = lacking(expected, keys).size() + lacking(keys, expected).size();
        if (best == nullptr || distance < bestDistance) {
            best = &form;
            bestExpected = std::move(expected);
            bestDistance = distance;
        }
    }
    if (best == nullptr) {
        return request +
               (otherMethod ? "the page does not take " + method : "no request of the page has this name");
    }
    const KeyList missing = lacking(bestExpected, keys);
    const KeyList extra = lacking(keys, bestExpected);
    std::string what;
    if (!missing.empty()) {
        what += "missing " + joined(missing) + "; ";
    }
    if (!extra.empty()) {
        what += "extra " + joined(extra) + "; ";
    }
    if (what.empty()) {
        what = "keys out of order; ";
    }
    return request + what + "got " + joined(keys) + "; expected " + joined(bestExpected);
}

} // namespace standin
