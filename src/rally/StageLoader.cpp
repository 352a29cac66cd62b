#include "rally/StageLoader.h"

#include <chrono>

#include <QScopeGuard>

#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "core/Prompter.h"
#include "prep/ChoicePanelControls.h"
#include "prep/RecordsPanelService.h"
#include "prep/StageCatalogue.h"
#include "rally/CountdownTimer.h"
#include "rally/GameCloseWatch.h"
#include "rally/Itinerary.h"
#include "rally/RallyConfig.h"
#include "rally/RallyParts.h"
#include "rally/RallyServices.h"
#include "rally/RallyWindow.h"
#include "rally/ReportOutbox.h"
#include "rally/Scheduler.h"
#include "rally/SessionLists.h"
#include "rally/StartFence.h"
#include "results/TimesTable.h"

namespace pb {
namespace {

// The server is asked about stage 1 a second after its end, as the association's page expects.
constexpr std::chrono::milliseconds kFirstStageCheckDelay{1000};

QStringList entries(const ChoiceList& list)
{
    QStringList texts;
    for (const ChoiceList::Item& item : list.items()) {
        texts << item.text;
    }
    return texts;
}

// Selects the entry (running the list's own handling), copies its text into the twin and hides
// the list. An entry the list does not hold leaves the list as it is.
void impose(ChoiceList& list, PanelControl& twin, int index)
{
    (void)list.setCurrentIndex(index);
    twin.setText(list.currentText());
    list.setVisible(false);
}

} // namespace

StageLoader::StageLoader(RallyState& state, const RallyConfig& config, GameCloseWatch& watch,
                         Scheduler& scheduler, RallyServices& services, StageLoaderTargets targets)
    : m_state(state), m_config(config), m_watch(watch), m_scheduler(scheduler), m_services(services),
      m_t(targets)
{}

void StageLoader::LoadRallyStage()
{
    if (m_loading) {
        return; // the load under way takes the stage that is current when it goes on
    }
    m_loading = true;
    m_t.fence.raise(StartFence::Reason::StageChange);
    if (m_state.run.StopWaitingForGame) {
        m_scheduler.after(std::chrono::milliseconds(0), [this] { afterGameClosed(); });
        return;
    }
    m_wait = m_watch.whenGameClosed([this] { afterGameClosed(); });
}

void StageLoader::afterGameClosed()
{
    m_wait = 0;
    InstalledRally& rally = m_state.rally;
    if (!rally.RallyInProgress || !rally.inItinerary(rally.CurrentStage)) {
        endLoad(); // nothing to load: the session ended, or it has no such stage
        return;
    }
    if (rally.LastStageNo == 1 && !rally.Stage1Checked) {
        rally.Stage1Checked = true;
        // Asked once the server has every report of stage 1.
        m_scheduler.after(kFirstStageCheckDelay, [this] {
            m_t.outbox.then([this] {
                m_t.parts.endCheck.ConfirmSessionTimes([this](std::optional<bool> mayGoOn) {
                    // A check that could not be made stops nobody.
                    afterFirstStageCheck(mayGoOn.value_or(true));
                });
            });
        });
        return;
    }
    prepare();
}

void StageLoader::afterFirstStageCheck(bool mayGoOn)
{
    InstalledRally& rally = m_state.rally;
    if (!mayGoOn) {
        rally.RallyInProgress = false;
        rally.SessionOpenFlag = false;
        m_services.EndSession(true);
        m_t.parts.live.FillLiveStageList(false, 0, rally.RallyId);
        endLoad();
        return;
    }
    if (!rally.RallyInProgress || !rally.inItinerary(rally.CurrentStage)) {
        endLoad();
        return;
    }
    prepare();
}

void StageLoader::prepare()
{
    // The load lasts until the driver panel's refresh at its end, which gives the countdown and the
    // starts back the stage now loaded.
    const auto loaded = qScopeGuard([this] { endLoad(); });
    InstalledRally& rally = m_state.rally;
    CurrentRun& run = m_state.run;
    const int stage = rally.CurrentStage;
    const auto i = static_cast<std::size_t>(stage);
    const bool servicePark = rally.Session.ServicePark[i] != 0;

    rally.StageSkipped = false;
    run.StartWindowTicks = 0;
    m_t.panes.enableToolIcons();
    m_t.menus.setChampionshipEnabled(false);
    m_t.menus.setPostAllTimesEnabled(false);

    if (servicePark) {
        // A new start after the service park: the penalties of the stages before it are over.
        m_t.parts.serviceParks.setRepairEnabled(false);
        m_t.parts.serviceParks.setJumpEnabled(false);
        rally.StageJumped = false;
        rally.Retired = false;
        run.StageRestarted = false;
        run.DamageRestored = false;
        m_state.damage.DamageSaved = false;
    } else if (rally.DamageMode == 2 && stage < rally.StageCount) {
        m_t.parts.serviceParks.setRepairEnabled(true);
    }
    if (rally.StageJumped) {
        m_t.parts.serviceParks.UpdateAssistanceButtons(rally, stage);
    }
    m_t.times.setSessionOpen(true);

    ChoicePanelControls& c = m_t.choices;
    c.txtTyre.setText(c.cmbTyre.currentText());
    c.cmbTyre.setVisible(servicePark);
    c.cmbTyre.setEnabled(servicePark);

    if (!applyImposedPack(stage)) {
        return;
    }
    // Checked on the pack list as the itinerary leaves it: a stage that imposes a pack may start
    // from the game's own cars.
    if (c.cmbPack.currentIndex() == 0) {
        rally.SessionOpenFlag = false;
        m_services.EndSession(true);
        m_t.prompter.tell(m_t.messages.GetMessageText(QStringLiteral("M1"),
                                                      QStringLiteral("Choose your Pack and your Car !")),
                          {}, PromptIcon::Critical);
        m_t.panes.focusPackList();
        return;
    }
    forceChoices(stage);

    m_t.panes.showLiveLabels({.rallyName = rally.Session.Name,
                              .stage = QStringLiteral("SS%1  %2").arg(stage).arg(c.cmbStage.currentText()),
                              .surface = surfaceName(rally.Session.Surface[i]),
                              .weather = c.cmbWeather.currentText(),
                              .light = c.cmbNight.itemText(rally.Session.Light[i]),
                              .startTime = rally.Session.StartTime[i]});
    m_t.start.setGoEnabled(false); // the countdown opens them

    if (stage > 1) {
        if (!rally.CarChangeAllowed) {
            c.txtCar.setText(c.cmbCar.currentText());
            c.cmbCar.setVisible(false);
            c.txtPack.setText(c.cmbPack.currentText());
            c.cmbPack.setVisible(false);
        } else if (m_config.mode == ConnectionMode::Public) {
            for (ChoiceList* list : {&c.cmbCar, &c.cmbPack}) {
                list->setVisible(true);
                list->setEnabled(true);
            }
        }
    }
    if (stage == 1 && !rally.StartWindowOpened) {
        firstLoad(stage);
    }
    m_t.panes.refreshDriverPanel();
}

bool StageLoader::applyImposedPack(int stage)
{
    const QString& pack = m_state.rally.Session.Pack[static_cast<std::size_t>(stage)];
    if (pack.isEmpty()) {
        return true;
    }
    ChoicePanelControls& c = m_t.choices;
    const QStringList packs = entries(c.cmbPack);
    const int index = static_cast<int>(packs.indexOf(pack)); // exact, letter case included
    if (index < 0) {
        endSessionOver(
            m_t.messages.GetMessageText(QStringLiteral("M67"), QStringLiteral("a PACK")) + QLatin1Char(' ') +
            pack + QLatin1Char(' ') +
            m_t.messages.GetMessageText(
                QStringLiteral("M68"),
                QStringLiteral("not installed, update and install the pack of car to be able to play !")));
        return false;
    }
    impose(c.cmbPack, c.txtPack, index);
    return true;
}

void StageLoader::forceChoices(int stage)
{
    const SessionRecord& session = m_state.rally.Session;
    const auto i = static_cast<std::size_t>(stage);
    ChoicePanelControls& c = m_t.choices;
    if (session.Car[i] != FreeCarChoice) {
        impose(c.cmbCar, c.txtCar, session.Car[i]);
    }
    impose(c.cmbCountry, c.txtCountry, session.Country[i]);
    impose(c.cmbStage, c.txtStage, session.Stage[i]);
    impose(c.cmbMod, c.txtMod, session.Surface[i] + 1); // entry 0 of the mod list is no mod
    impose(c.cmbDamage, c.txtDamage, session.Damage[i]);
    impose(c.cmbWeather, c.txtWeather, session.Weather[i]);
    impose(c.cmbNight, c.txtNight, session.Light[i]);
}

void StageLoader::firstLoad(int stage)
{
    InstalledRally& rally = m_state.rally;
    m_t.parts.serviceParks.setRepairEnabled(false);
    rally.StageJumped = false;
    rally.AllTimesUrl.clear();
    m_state.damage.DamageSaved = false;

    m_t.itinerary.setRows(
        itineraryRows(rally.Session, rally.StageCount, m_t.stages, entries(m_t.choices.cmbWeather)));
    for (int n = stage; n <= rally.StageCount; ++n) {
        const bool park = rally.Session.ServicePark[static_cast<std::size_t>(n)] != 0;
        m_t.itinerary.setStageButton(n, {.enabled = true, .bold = park});
        // Every stage of this itinerary, so that no mark of an earlier session's stays.
        rally.Session.Assistance[static_cast<std::size_t>(n)] = park;
    }
    m_t.parts.live.openRallyIndex(rally.RallyId, m_config.LoginName, stage - 1);
    m_t.panes.arrangePanels();
    if (rally.isOfficial()) {
        m_t.panes.showItineraryPane();
        m_t.times.clear(); // an official rally's table holds only its own runs
    }
    m_t.recordsPanel.ShowChronoRecords();
}

void StageLoader::endLoad()
{
    m_loading = false;
    m_t.fence.lower(StartFence::Reason::StageChange);
}

void StageLoader::endSessionOver(const QString& message)
{
    m_t.prompter.tell(message, {}, PromptIcon::Critical);
    m_services.EndSession(true);
}

void StageLoader::cmdEs_Click(int stage)
{
    const QString text = StageInfoText(m_state.rally.Session, stage, m_t.stages,
                                       entries(m_t.choices.cmbWeather), entries(m_t.choices.cmbNight));
    if (!text.isEmpty()) {
        (void)m_t.prompter.ask(text, QStringLiteral("Info stage"), PromptButtons::Ok,
                               PromptIcon::Information);
    }
}

void StageLoader::Refresh_Click()
{
    if (!m_state.rally.RallyInProgress || m_t.start.goButtonsOnStandby()) {
        m_t.panes.refreshDriverPanel();
        return;
    }
    if (!m_state.run.StartSeen) {
        m_t.start.setGoEnabled(true);
        return;
    }
    m_services.CloseGameProcess();
    m_state.run.StopWaitingForGame = true;
    if (m_wait != 0) {
        m_watch.stopWaiting(m_wait); // the load that waits for the game goes on now
    }
    // A hung request of the window goes, but never a report: the finish, a split or a retirement
    // on its way would be lost, as nothing sends it again.
    if (!m_t.outbox.isSending()) {
        m_t.transfer.cancel();
    }
    m_t.countdown.setEnabled(true);
    m_t.start.setGoEnabled(true);
    if (m_state.rally.CurrentStage <= m_state.rally.LastStageNo) {
        LoadRallyStage();
    }
}

} // namespace pb
