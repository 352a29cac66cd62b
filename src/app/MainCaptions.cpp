/*
 * Builds the main window's caption list from the language's caption file. Each key in kKeys gives
 * a caption named after it, and any follower control copies that caption right after it. The
 * times-list column headers come last, and the list order is the order the window applies them.
 * timesListColumn lets the window tell a column header from a control name.
 */
#include "app/MainCaptions.h"

#include <QRegularExpression>

#include "core/Messages.h"

namespace pb {
namespace {

const QString kSection = QStringLiteral("Interface");

// Keys in the order the captions are applied; the column headers follow them.
constexpr const char* kKeys[] = {
    "mnuFile",         "Settings",       "SaveTimesHTML",
    "ClearTabTimes",   "Exit_End",       "mnuLive",
    "PostTime",        "PostAllTimes",   "SaveOfficialFile",
    "mnuGame",         "cmdTarvo",       "cmdRBRPlay(0)",
    "cmdRBRPlay(1)",   "mnuChat",        "Chat",
    "mnuHelp",         "OnlineHelp",     "ContractualTimes",
    "About",           "ClearTimes",     "Save_Times",
    "lblNumber",       "lblLogin",       "lblPack",
    "lblMod",          "lblCar",         "lblTyres",
    "lblCountry",      "lblStage",       "lblDamage",
    "lblWeather",      "lblRallyDate",   "lblCountdown",
    "lblRallyName",    "lblRallyStage",  "lblRallyWeather",
    "cmdCloseSession", "cmdClosePublic", "cmdChampionship",
    "cmdPublic",       "cmdJump",        "cmdRepair",
    "cmdHour",         "lblChronoSess",  "lblChronoRecos",
    "lblChronoBest",   "lblKiloTotal",   "lblKiloAuto",
    "lblKiloES",       "lblNight",       "chkCumulDamages",
};

// Controls without a key of their own take another control's caption right after it.
struct Follower
{
    // The key whose caption text is copied.
    const char* key;
    // The control that receives the copy, with the suffix appended; for example, lblRallyLight
    // gets the lblNight text followed by ":".
    const char* control;
    const char* suffix;
};
constexpr Follower kFollowers[] = {
    {"cmdRBRPlay(0)", "Simple_play(0)", ""},
    {"cmdRBRPlay(1)", "Simple_play(1)", ""},
    {"cmdJump", "cmdJump_P", ""},
    {"cmdRepair", "cmdRepair_P", ""},
    {"lblNight", "lblRallyLight", ":"},
};

} // namespace

std::optional<std::vector<ControlCaption>> interfaceCaptions(const QString& gamePath, const QString& language)
{
    const std::optional<QString> file = captionFile(gamePath, language);
    if (!file) {
        return std::nullopt;
    }
    std::vector<ControlCaption> captions;
    for (const char* key : kKeys) {
        const QString name = QString::fromLatin1(key);
        const QString text = captionText(*file, kSection, name);
        captions.push_back({name, text});
        // Every follower is checked for each key, so a key with several followers would add them
        // all, in table order.
        for (const Follower& follower : kFollowers) {
            if (name == QLatin1String(follower.key)) {
                captions.push_back(
                    {QString::fromLatin1(follower.control), text + QLatin1String(follower.suffix)});
            }
        }
    }
    // Columns 1 to kTranslatedTimesColumns only, each read under the key "lstTab(N)" that
    // timesListColumn parses back.
    for (int column = 1; column <= kTranslatedTimesColumns; ++column) {
        const QString name = QStringLiteral("lstTab(%1)").arg(column);
        captions.push_back({name, captionText(*file, kSection, name)});
    }
    return captions;
}

std::optional<int> timesListColumn(const QString& control)
{
    // The pattern is anchored and takes digits only: "lstTab(3)" gives 3, while "lstTab(x)" or a
    // longer name gives nothing. It is compiled once, on first use.
    static const QRegularExpression pattern(QStringLiteral("^lstTab\\((\\d+)\\)$"));
    const QRegularExpressionMatch match = pattern.match(control);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toInt();
}

} // namespace pb
