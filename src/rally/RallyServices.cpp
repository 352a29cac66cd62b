#include "rally/RallyServices.h"

#include "prep/ChoicePanelControls.h"
#include "prep/RecordsPanelService.h"
#include "rally/CountdownTimer.h"
#include "rally/GameCloser.h"
#include "rally/GameCloseWatch.h"
#include "rally/Itinerary.h"
#include "rally/RallyParts.h"
#include "rally/RallyWindow.h"
#include "rally/ReportOutbox.h"
#include "rally/StartFence.h"
#include "results/TimesTable.h"

namespace pb {

// The car-block offsets whose values a cumulative-damage rally carries from stage to stage, in
// the order they are saved and restored. Almost all are one past a multiple of four, as the game
// lays the values out; they are used as they stand.
const char* const DamageOffsetList =
    "1161,1157,1153,1149,1145,1141,1137,1133,1129,1125,1121,1117,1113,1109,1105,1101,1097,1093,1089,1085,"
    "1081,1077,1073,1069,1065,1061,1057,1053,1049,1045,1041,1037,1033,1029,1025,1021,1017,1013,1009,1005,"
    "1001,997,993,989,985,969,965,961,957,953,949,945,941,937,933,917,909,905,897,893,881,869,865,861,857"
    ",853,849,845,841,837,833,829,825,821,817,813,809,805,801,797,793,789,785,781,777,773,769,765,761,757"
    ",753,749,745,741,737,733,729,725,721,717,713,709,705,701,697,693,689,685,681,677,673,669,665,661,657"
    ",653,649,645,641,637,633,629,625,621,617,613,609,605,601,597,593,589,585,581,577,573,569,565,561,557"
    ",553,549,545,541,537,533,529,525,521,517,513,509,505,501,497,493,489,485,481,477,473,469,465,461,457"
    ",453,449,445,441,437,433,429,425,421,417,413,409,405,401,397,393,389,385,381,377,373,369,365,361,357"
    ",353,349,345,341,337,333,329,325,321,317,313,309,305,301,297,293,289,285,281,277,273,269,265,261,257"
    ",253,249,245,241,237,233,229,225,221,217,141,137,133,129,125,120,113,109,105,101,97,93,89,85,81,77,7"
    "3,69,65,61,57,53,49,45,41,37,33,29,25,21,17,13,9,5,1";

void loadDamageOffsets(CarDamageCarry& damage)
{
    const auto offsets = parseDamageOffsets(QString::fromLatin1(DamageOffsetList));
    if (!offsets) {
        return;
    }
    damage.Table.clear();
    damage.Table.reserve(offsets->size());
    for (const auto offset : *offsets) {
        damage.Table.push_back({offset, 0});
    }
}

std::optional<std::vector<std::int32_t>> parseDamageOffsets(const QString& list)
{
    std::vector<std::int32_t> offsets;
    const QString trimmed = list.trimmed();
    if (trimmed.isEmpty()) {
        return offsets;
    }
    for (const QString& item : trimmed.split(QLatin1Char(','))) {
        bool ok = false;
        const int value = item.trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
        offsets.push_back(value);
    }
    return offsets;
}

RallyFlowServices::RallyFlowServices(RallyState& state, GameCloseWatch& watch, SessionResetTargets targets,
                                     GameCloser& closer)
    : m_state(state), m_watch(watch), m_targets(targets), m_closer(closer)
{}

void RallyFlowServices::EndSession(bool hideLivePanel, Done done)
{
    m_waiting.push_back(std::move(done));
    if (m_ending) {
        return;
    }
    m_ending = true;
    // No start begins while the session is being closed, whatever frees the buttons meanwhile.
    m_targets.fence.raise(StartFence::Reason::SessionEnd);
    m_targets.countdown.setEnabled(false);
    m_targets.start.setGoButtons(QStringLiteral("Standby"), false);
    m_targets.start.setLocalStartEnabled(false);
    // The game may hold the files of the stage: nothing moves on until its window is gone.
    m_watch.whenGameClosed([this, hideLivePanel] { afterGameClosed(hideLivePanel); });
}

void RallyFlowServices::afterGameClosed(bool hideLivePanel)
{
    if (!m_state.rally.RallyInProgress) {
        reset(hideLivePanel);
        finish(Status::success());
        return;
    }
    // The closing reports follow the run's reports.
    m_closing = true;
    m_targets.outbox.then([this, hideLivePanel] {
        m_targets.parts.close.PostSessionClose([this, hideLivePanel](Status reports) {
            reset(hideLivePanel);
            finish(reports);
        });
    });
}

void RallyFlowServices::reset(bool hideLivePanel)
{
    InstalledRally& rally = m_state.rally;
    CurrentRun& run = m_state.run;
    ChoicePanelControls& choices = m_targets.choices;

    m_targets.panes.enableToolIcons();
    (void)choices.cmbNight.setCurrentIndex(0);
    if (rally.RallyInProgress) {
        m_state.damage.DamageSaved = false;
    }
    rally.InfoReport.clear();
    rally.RallyInProgress = false;

    // The live selector keeps the rally's stages when the last run left its start line.
    m_targets.parts.live.FillLiveStageList(run.StartSeen, run.StartSeen ? rally.StageCount : 0,
                                           rally.RallyId);
    m_targets.parts.live.setOnlineDriversEnabled(false);

    // The run is over: it goes whole. A retirement or a jump ends with the session.
    run = CurrentRun{};
    rally.StartWindowOpened = false;
    rally.Stage1Checked = false;
    rally.StageCount = 0;
    rally.LastStageNo = 0;
    rally.CurrentStage = 0;
    rally.DamageMode = 0; // the rally's damage mode goes with it: free play has its own box
    rally.StageJumped = false;
    rally.Retired = false;
    rally.StageSkipped = false;
    rally.PagePrefix.clear();

    m_targets.panes.resetRallyPanes();
    m_targets.parts.serviceParks.setRepairEnabled(false);
    m_targets.parts.serviceParks.setJumpEnabled(false);
    m_targets.times.setSessionOpen(false);
    // The official archive is named after the rally, which is gone now.
    m_targets.menus.setSaveOfficialFileEnabled(false);
    rally.RallyId.clear();
    m_targets.itinerary.resetStageButtons();

    for (ChoiceList* list :
         {&choices.cmbMod, &choices.cmbPack, &choices.cmbCountry, &choices.cmbStage, &choices.cmbCar,
          &choices.cmbWeather, &choices.cmbDamage, &choices.cmbTyre, &choices.cmbNight}) {
        list->setVisible(true);
    }
    choices.cmbTyre.setEnabled(true);
    m_targets.start.setHourButtonEnabled(true);
    m_targets.start.setSimplePlayEnabled(true);
    m_targets.start.setGoButtons(QStringLiteral("GO"), true);
    m_targets.start.setLocalStartEnabled(true);
    m_targets.panes.unlockStageChoices();
    m_targets.recordsPanel.ShowChronoRecords();
    m_targets.panes.refreshDriverPanel();
    if (hideLivePanel) {
        m_targets.panes.hideLivePanes();
    }
    m_targets.parts.close.restartIdleTimer();
    m_targets.countdown.setEnabled(true);
    m_targets.fence.lowerAll();
}

void RallyFlowServices::finish(const Status& reports)
{
    m_ending = false;
    m_closing = false;
    std::vector<Done> waiting;
    waiting.swap(m_waiting);
    for (const Done& done : waiting) {
        if (done) {
            done(reports);
        }
    }
}

void RallyFlowServices::CloseGameProcess(Done done)
{
    m_closer.CloseGameProcess([done = std::move(done)](bool gone) {
        if (done) {
            done(gone ? Status::success() : Status::failure(QStringLiteral("The game could not be closed.")));
        }
    });
}

} // namespace pb
