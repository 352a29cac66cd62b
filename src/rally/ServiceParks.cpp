/*
 * Handles the service-park actions of an official rally. The repair button gives up the current
 * stage at its forfeit time so that the next stage starts with a sound car; the jump button books
 * every stage up to the next service park as skipped. ServiceParkButtons holds the two enabled
 * flags and signals each change, and UpdateAssistanceButtons decides from the session's Assistance
 * flags which of them to offer. Both commands write the session record, add rows to the times
 * table and give the outbox the opening of the live results page. Repair also sends a report and
 * hands on to the stage progression, while jump loads the stage after the park.
 */
#include "rally/ServiceParks.h"

#include "core/Messages.h"
#include "core/Prompter.h"
#include "core/TimeText.h"
#include "prep/ChoicePanelControls.h"
#include "prep/StageCatalogue.h"
#include "rally/Itinerary.h"
#include "rally/RallyConfig.h"
#include "rally/ReportOutbox.h"
#include "rally/RunContext.h"
#include "rally/StageLoader.h"
#include "rally/StageProgression.h"
#include "rally/StartFence.h"
#include "rally/WallClock.h"
#include "results/TimesTable.h"

namespace pb {

void ServiceParkButtons::setRepairEnabled(bool enabled)
{
    // Signals only on a real change, so repeated calls with the same value emit nothing.
    if (m_repair != enabled) {
        m_repair = enabled;
        emit changed();
    }
}

void ServiceParkButtons::setJumpEnabled(bool enabled)
{
    if (m_jump != enabled) {
        m_jump = enabled;
        emit changed();
    }
}

void ServiceParkButtons::UpdateAssistanceButtons(const InstalledRally& rally, int stage)
{
    // Only switches the jump on and the repair off: it never re-enables repair or disables jump,
    // and it leaves both as they are on a public rally or outside the itinerary.
    if (!rally.isOfficial() || !rally.inItinerary(stage)) {
        return;
    }
    const SessionRecord& session = rally.Session;
    if (session.Assistance[static_cast<std::size_t>(stage)]) {
        return; // the stage itself follows a service park
    }
    // The current stage's own flag is already false, so the first hit is a later stage. From stage
    // 4, a park before stage 6 enables the jump only, while one before stage 5 also disables the
    // repair. No park up to StageCount changes nothing.
    for (int next = stage; next <= rally.StageCount; ++next) {
        if (session.Assistance[static_cast<std::size_t>(next)]) {
            setJumpEnabled(true);
            if (next == stage + 1) {
                setRepairEnabled(false); // the service park comes before the very next stage
            }
            return;
        }
    }
}

ServiceParkCommands::ServiceParkCommands(RallyState& state, ServiceParkTargets targets)
    : m_state(state), m_t(targets)
{}

void ServiceParkCommands::cmdRepair_Click()
{
    if (m_t.fence.isUp()) {
        return;
    }
    InstalledRally& rally = m_state.rally;
    // Remembered before the question is asked; the stage and the run state are checked again after
    // the answer, and any change in the meantime drops the repair.
    const int asked = rally.CurrentStage;
    const QString question = m_t.messages.GetMessageText(
        QStringLiteral("M37"),
        QStringLiteral("Warning: You chose to repair all damages of your car!\r\n"
                       "Please confirm your choice, the stage will be counted as a dropout!"));
    if (m_t.prompter.ask(question, QStringLiteral("Attention"), PromptButtons::YesNo,
                         PromptIcon::Exclamation) != PromptAnswer::Yes) {
        return;
    }
    const int stage = rally.CurrentStage;
    if (stage != asked || m_t.fence.isUp() || !rally.RallyInProgress || !rally.inItinerary(stage)) {
        return; // the stage the driver agreed to give up is no longer the one to run
    }
    m_t.parts.serviceParks.setRepairEnabled(false);
    m_t.itinerary.disableStageButton(stage);
    // Nothing carried into the next stage: it starts with a sound car.
    m_state.run.DamageRestored = false;
    m_state.damage.DamageSaved = false;

    const auto i = static_cast<std::size_t>(stage);
    const ChoiceValues choice = currentChoiceValues(m_t.choices, m_t.stages);
    SessionRecord& session = rally.Session;
    session.Status[i] = StageStatusRepaired;
    session.CarName[i] = choice.carText;
    session.PackMod[i] = choice.pmText();
    session.Time[i] = choice.forfeitTime;
    m_t.times.addRow(bookedStageRow(m_t.choices, choice, rally, stage, testTrackOf(m_state.run, m_t.start),
                                    m_t.clock.now(), QStringLiteral("Car repair")));

    // The report takes the values just written to the session, so the report and the record carry
    // the same status, forfeit and pack/mod.
    ReportValues values = reportValuesOf(rally, m_t.config, choice, stage);
    values.status = StageStatusRepaired;
    values.forfeit = session.Time[i];
    values.pm = session.PackMod[i];
    m_t.outbox.send(buildReport(Report::RepairRetry, values, reportServerOf(rally, m_t.config)));
    // The page is built now and captured by value, so it names this stage as booked, before the
    // progression moves on.
    const StageLivePage page = bookedLivePageOf(rally, m_t.config, choice, stage);
    m_t.outbox.then([this, page] { m_t.parts.live.openStageResults(page); });
    m_t.parts.live.FillLiveStageList(true, stage, rally.RallyId);

    // On to the next stage, or the end of the rally, as after a missed start.
    m_t.progression.afterMissedStart(stage);
}

void ServiceParkCommands::cmdJump_Click()
{
    if (m_t.fence.isUp()) {
        return;
    }
    InstalledRally& rally = m_state.rally;
    // Disabled before the checks, so a click that is then refused still leaves the button off.
    m_t.parts.serviceParks.setJumpEnabled(false);
    if (!rally.isOfficial() || !rally.RallyInProgress || !rally.inItinerary(rally.CurrentStage)) {
        return;
    }
    SessionRecord& session = rally.Session;
    // Every stage from the current one up to the first with a service park is booked as skipped,
    // with its forfeit time and a penalty. If the current stage itself follows a park, nothing is
    // skipped and that stage is simply reloaded.
    for (int stage = rally.CurrentStage; stage <= rally.StageCount; ++stage) {
        const auto i = static_cast<std::size_t>(stage);
        if (session.Assistance[i]) {
            // The stage after the service park starts afresh.
            rally.CurrentStage = stage;
            m_state.run.RunPending = false;
            rally.StageJumped = false;
            m_state.run.StageRestarted = false;
            m_state.damage.DamageSaved = false;
            m_t.loader.LoadRallyStage();
            break;
        }
        TimesRow row;
        row[TimesColumn::Name] =
            m_t.choices.lblNumero.text() + QStringLiteral(" - ") + m_t.choices.lblPseudo.text();
        for (const TimesColumn column : {TimesColumn::Car, TimesColumn::Mod, TimesColumn::Pack,
                                         TimesColumn::Stage, TimesColumn::Weather, TimesColumn::Light}) {
            row[column] = QStringLiteral("-");
        }
        row[TimesColumn::Split1] = QStringLiteral("--:--.--");
        row[TimesColumn::Split2] = QStringLiteral("--:--.--");
        row[TimesColumn::Time] = m_t.stages.at(session.Country[i], session.Stage[i]).ForfeitTime;
        row[TimesColumn::Percent] = QStringLiteral("0");
        row[TimesColumn::DateAndHour] = FormatDateTimeText(m_t.clock.now());
        row[TimesColumn::LiveSession] = session.Name;
        row[TimesColumn::StageNumber] = QString::number(stage);
        row[TimesColumn::Penalty] = QStringLiteral("Yes");
        row[TimesColumn::Status] = QStringLiteral("Skipped");
        m_t.times.addRow(row);
        session.Status[i] = StageStatusSkipped;
    }
    // last is the final skipped stage. From stage 3 with a park before stage 5, stages 3 and 4 are
    // skipped, CurrentStage becomes 5 and buttons 1 to 4 are disabled.
    const int last = rally.CurrentStage - 1;
    for (int stage = 1; stage <= last; ++stage) {
        m_t.itinerary.disableStageButton(stage);
    }
    // The live page names the car as the stage loaded now leaves the choice panel.
    m_t.outbox.then([this, last] {
        m_t.parts.live.openStageResults(
            bookedLivePageOf(m_state.rally, m_t.config, currentChoiceValues(m_t.choices, m_t.stages), last));
    });
    m_t.parts.live.FillLiveStageList(true, last, rally.RallyId);
}

} // namespace pb
