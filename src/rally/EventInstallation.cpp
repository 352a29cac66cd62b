/*
 * Installs a chosen official rally or public session into the shared InstalledRally. An official
 * rally first asks the driver to confirm, then asks for a car class where the server wants one,
 * then sends the registration. A public session sends its request at once. Both read the server's
 * itinerary answer and check each stage's BTB and car packs. Each stage is written into the
 * session record, and the rally opens only after the last one is stored. Refusals and failures
 * show a critical message and return their outcome.
 */
#include "rally/EventInstallation.h"

#include <QFileInfo>

#include "core/GamePath.h"
#include "core/Messages.h"
#include "core/PackVersions.h"
#include "core/Prompter.h"
#include "prep/StageCatalogue.h"
#include "rally/CarClassChoice.h"
#include "rally/EntryControls.h"
#include "rally/EntryRequests.h"
#include "rally/RallyConfig.h"
#include "rally/RallyState.h"

namespace pb {
namespace {

// Turns an id into the name shown to the driver, so "Rally_Monte_Carlo" becomes "Rally Monte
// Carlo"; it is used for the confirmation question and for Session.Name.
QString withBlanks(QString name)
{
    return name.replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace

// The rally is held by reference and must outlive this object; the deps struct is mostly
// references, so the objects it names must outlive it too.
EventInstallation::EventInstallation(InstalledRally& rally, InstallationDeps deps) : m_rally(rally), m_d(deps)
{}

// Looks up a message by its id in the loaded texts, with the given text as the fallback.
QString EventInstallation::text(const char* id, const char* defaultText) const
{
    return m_d.messages.GetMessageText(QString::fromLatin1(id), QString::fromUtf8(defaultText));
}

void EventInstallation::takeRow(const ChosenEvent& chosen)
{
    // The row's values reach the rally only once the driver has committed to it: a Cancel or a
    // wrong password leaves the rally as it was.
    m_rally.RallyId = chosen.rallyId;
    (void)m_rally.setStageCount(chosen.stageCount); // checked when the row was confirmed
    m_rally.DamageMode = chosen.damageMode;
    m_rally.RallyMod = chosen.rallyMod;
    // Only a public row can allow a car change; an official row never does, whatever its flag
    // says.
    m_rally.CarChangeAllowed = chosen.kind == EventKind::Public && chosen.carChangeAllowed;
    // Public pages get the "public_" prefix and official ones get none.
    m_rally.PagePrefix = chosen.kind == EventKind::Public ? QStringLiteral("public_") : QString();
    // Results of an earlier event must not carry over into the new itinerary.
    m_rally.Session.ClearStageResults();
}

// The confirmation comes before takeRow, so a Cancel returns with the rally untouched. The car
// class, registration, refusal checks and itinerary follow in that order.
InstallOutcome EventInstallation::Installation(const ChosenEvent& chosen,
                                               const std::function<void()>& registering)
{
    const QString confirm =
        text("M27", "CAUTION : READ THIS MESSAGE\r\nIf you accept you are obliged to participate !\r\n"
                    "If you stop, you will be deemed to be retired !\r\n\r\n"
                    "Please confirm your participation in rally :") +
        QLatin1Char(' ') + withBlanks(chosen.rallyId);
    // Any answer other than Ok, including closing the box, counts as a Cancel.
    if (m_d.prompter.ask(confirm, QStringLiteral("Online"), PromptButtons::OkCancel,
                         PromptIcon::Information) != PromptAnswer::Ok) {
        return InstallOutcome::Cancelled;
    }
    takeRow(chosen);
    // Both choices go back to 0, so a rally without a class question registers with car choice 0.
    m_rally.CarChoice = 0;
    m_rally.SentCarChoice = 0;
    // askCarClass is false only when the Tarmac Cup options could not be read, and that is shown
    // as the official installation failure.
    if (!askCarClass()) {
        return fail(EventKind::Official);
    }
    if (registering) {
        registering();
    }
    // The report sends SentCarChoice, so it must take the picked class before the values are
    // built.
    m_rally.SentCarChoice = m_rally.CarChoice;

    ReportValues values;
    values.rally = m_rally.RallyId;
    values.stageCount = m_rally.StageCount;
    values.carChoice = m_rally.SentCarChoice;
    values.rallyMod = m_rally.RallyMod;
    const QString answer =
        fetchAnswer(m_d.transfer, entryRequest(Report::OfficialInstall, m_d.config, values));
    // A known refusal shows its own message and returns Refused; any other refusal is a failure.
    // Only an answer with no refusal goes on to the itinerary.
    if (const std::optional<InstallRefusal> refusal = installRefusalOf(answer)) {
        switch (*refusal) {
        case InstallRefusal::AlreadyRegistered:
            return refuse(text("M28", "You have already participated in this rally !"));
        case InstallRefusal::CarNotRegistered:
            return refuse(
                text("M38", "You didn't choose a car for this championship. Please edit your profile"));
        case InstallRefusal::Other:
            return fail(EventKind::Official);
        }
    }
    m_rally.Session.Name = withBlanks(m_rally.RallyId);
    m_rally.CarChangeAllowed = false;
    // CurrentStage is set before the itinerary is read, so it is 1 even if storing fails; the
    // public path sets it only on success.
    m_rally.CurrentStage = 1;
    return storeItinerary(answer, EventKind::Official);
}

// Needs no confirmation and no car class; the report carries only the rally id and the stage
// count.
InstallOutcome EventInstallation::PublicInstallation(const ChosenEvent& chosen)
{
    takeRow(chosen);
    ReportValues values;
    values.rally = m_rally.RallyId;
    values.stageCount = m_rally.StageCount;
    const QString answer = fetchAnswer(m_d.transfer, entryRequest(Report::PublicInstall, m_d.config, values));
    m_rally.Session.Name = withBlanks(m_rally.RallyId);
    const InstallOutcome outcome = storeItinerary(answer, EventKind::Public);
    // A refused or failed session keeps its previous CurrentStage.
    if (outcome == InstallOutcome::Installed) {
        m_rally.CurrentStage = 1;
    }
    return outcome;
}

// Asks the server which car class question this rally needs and builds the matching dialog. With
// no question, CarChoice keeps the 0 set by the caller.
bool EventInstallation::askCarClass()
{
    ReportValues values;
    values.rally = m_rally.RallyId;
    const QString answer = fetchAnswer(m_d.transfer, entryRequest(Report::CarClassQuery, m_d.config, values));
    std::optional<CarClassChoice> dialog;
    switch (carClassQuestionOf(answer)) {
    case CarClassQuestion::None:
        break;
    case CarClassQuestion::Classes:
        dialog = CarClassChoice::classes();
        break;
    case CarClassQuestion::FranceCup: {
        // Without a caption file, the France Cup dialog gets an empty car label.
        const std::optional<QString> captions = captionFile(m_d.gamePath, m_d.language);
        dialog = CarClassChoice::franceCup(
            captions ? captionText(*captions, QStringLiteral("Interface"), QStringLiteral("lblCar"))
                     : QString());
        break;
    }
    case CarClassQuestion::TarmacCup: {
        // Needs a second request. An unreadable answer aborts the installation, while a readable
        // answer with no options simply shows no dialog.
        const Result<std::optional<QStringList>> options =
            parseTarmacOptions(fetchAnswer(m_d.transfer, entryRequest(Report::TarmacOptions, m_d.config)));
        if (!options) {
            return false;
        }
        if (options->has_value()) {
            dialog = CarClassChoice::tarmacCup(**options);
        }
        break;
    }
    }
    if (dialog) {
        // The picker shows the dialog, and the chosen class is read back from it afterwards.
        m_d.picker.pickCarClass(*dialog);
        m_rally.CarChoice = dialog->result();
    }
    return true;
}

// Reads stages 1 through StageCount from the answer. The stage number is the array index, so slot
// 0 is never written. A missing or unreadable row fails the installation, and a missing pack
// refuses it. Stages stored before the stop stay written, but the rally is not opened.
InstallOutcome EventInstallation::storeItinerary(const QString& answer, EventKind kind)
{
    for (int n = 1; n <= m_rally.StageCount; ++n) {
        const std::optional<QString> row = itineraryRowText(answer, kind, n);
        if (!row) {
            return fail(kind);
        }
        const Result<ItineraryStage> stage = parseItineraryRow(*row, kind, m_d.stages);
        if (!stage) {
            return fail(kind);
        }
        if (!packsInstalled(stage->country, stage->stage, stage->pack)) {
            // packsInstalled has already shown the reason, so only the outcome is returned here.
            return InstallOutcome::Refused;
        }
        SessionRecord& s = m_rally.Session;
        const auto i = static_cast<std::size_t>(n);
        s.Country[i] = stage->country;
        s.Stage[i] = stage->stage;
        s.Surface[i] = stage->surface;
        s.Weather[i] = stage->weather;
        s.StartTime[i] = stage->startTime;
        s.ServicePark[i] = stage->servicePark;
        s.Damage[i] = stage->damage;
        s.Pack[i] = stage->pack;
        s.Car[i] = stage->car;
        if (stage->carId) {
            s.CarId[i] = *stage->carId;
        }
        s.Light[i] = stage->light;
    }
    // These flags go up only after every stage was stored.
    m_rally.RallyInProgress = true;
    m_rally.SessionOpenFlag = true;
    m_d.window.showLeaveButton(kind);
    return InstallOutcome::Installed;
}

// Checks the BTB archive and its version when the stage table names a BTB pack, then checks the
// car pack when the row names one. A BtbPack of 3 needs DEVAZ\BTBstages3.7z in the game folder.
// Each failing check shows its message and returns false.
bool EventInstallation::packsInstalled(int country, int stage, const QString& pack)
{
    const int btb = m_d.stages.at(country, stage).BtbPack;
    if (btb > 0) {
        const QString n = QString::number(btb);
        if (!QFileInfo::exists(gameFile(m_d.gamePath, QStringLiteral("DEVAZ\\BTBstages%1.7z").arg(n)))) {
            refuse(text("M61", "Please install Addon BTB Stages (") + n +
                       text("M62", ") to be able to participate in this session."),
                   QStringLiteral("BTB Stages"));
            return false;
        }
        if (!IsStagePackCurrent(m_d.registry, m_d.gamePath, n)) {
            refuse(QStringLiteral(
                       "La version de votre pack BTBStages%1 est trop ancienne, veuillez installer la "
                       "derni\u00E8re version !\r\nThe version of your pack BTBStages%1 is too old, please "
                       "install the latest version !")
                       .arg(n));
            return false;
        }
    }
    // An empty pack name means the stage needs no car pack.
    if (!pack.isEmpty() && !IsPackVersionCurrent(m_d.registry, packConfigPath(m_d.gamePath), pack)) {
        refuse(text("M67", "a PACK") + QLatin1Char(' ') + pack + QLatin1Char(' ') +
               text("M68", "not installed, update and install the pack of car to be able to play !"));
        return false;
    }
    return true;
}

// Always gives Refused, so callers can return it directly after showing the message.
InstallOutcome EventInstallation::refuse(const QString& message, const QString& title)
{
    m_d.prompter.tell(message, title, PromptIcon::Critical);
    return InstallOutcome::Refused;
}

InstallOutcome EventInstallation::fail(EventKind kind)
{
    // M21 names the server being out of reach elsewhere: the session's failure has its own id.
    m_d.prompter.tell(kind == EventKind::Official ? text("M29", "Rally installation inalienable")
                                                  : text("M69", "Session installation inalienable"),
                      {}, PromptIcon::Critical);
    return InstallOutcome::Failed;
}

} // namespace pb
