/*
 * Watches a run from the game's memory on a 100 ms timer: each tick reads one snapshot, lets step
 * advance the run and its phase, and hands each resulting event to one handler, in order. The
 * handlers write the run's row of the times table, book the stage into the session arrays when it
 * is in the itinerary, queue reports on the outbox and show the server's answers in the game.
 * Anything that must wait goes to the scheduler. A finish or a closed game inside a rally ends in
 * afterRallyRun, which hands over to StageProgression; outside a rally it raises the start fence
 * and ends the session after PauseMode milliseconds.
 */
#include "rally/StageTimingLoop.h"

#include <chrono>

#include "core/GameAddresses.h"
#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "prep/RecordsPanelService.h"
#include "rally/CountdownTimer.h"
#include "rally/RallyConfig.h"
#include "rally/RallyParts.h"
#include "rally/RallyServices.h"
#include "rally/RallyWindow.h"
#include "rally/ReportOutbox.h"
#include "rally/RunContext.h"
#include "rally/Scheduler.h"
#include "rally/StageProgression.h"
#include "rally/StartFence.h"
#include "results/TimesTable.h"

namespace pb {
namespace {

// Timer interval, which gives ten ticks a second.
constexpr int kTickMs = 100;

} // namespace

StageTimingLoop::StageTimingLoop(RallyState& state, const RallyConfig& config, ReportOutbox& outbox,
                                 Scheduler& scheduler, RallyServices& services, StageProgression& progression,
                                 TimingLoopTargets targets, QObject* parent)
    : QObject(parent), m_state(state), m_config(config), m_outbox(outbox), m_scheduler(scheduler),
      m_services(services), m_progression(progression), m_t(targets)
{
    m_timer.setObjectName(QStringLiteral("sndTimer")); // the benchmark finds the loop's timer by this name
    m_timer.setInterval(kTickMs);
    // Every timeout runs one tick through sndTimer_Timer.
    connect(&m_timer, &QTimer::timeout, this, [this] { sndTimer_Timer(); });
}

void StageTimingLoop::start()
{
    m_timer.start();
}

void StageTimingLoop::sndTimer_Timer()
{
    if (m_inTick) {
        return; // something in the last tick let events run: this one is not needed
    }
    // The flag spans the read, the step and every handler, so a timeout delivered while any of
    // them lets events run returns at once instead of handling the same run twice.
    m_inTick = true;
    // The game is read once per tick; m_pointers carries where the game's pointers led at the
    // previous tick into this read.
    const GameSnapshot snapshot = readGameSnapshot(m_t.memory, m_pointers);
    // step updates m_state.run and m_state.phase in place and returns the events of this tick,
    // which are handled in the order given.
    const std::vector<RunEvent> events = step(m_state.run, m_state.phase, snapshot,
                                              StepContext{.rallyInProgress = m_state.rally.RallyInProgress});
    for (const RunEvent event : events) {
        handle(event);
    }
    m_inTick = false;
}

int StageTimingLoop::GetStageProgress()
{
    const CurrentRun& run = m_state.run;
    // An ended phase or a run not pending reports 0 without touching the game's memory.
    if (m_state.phase == TimingPhase::Ended || !run.RunPending) {
        return 0;
    }
    // Both reads may fail; either failure gives 0 rather than a partial value.
    const std::optional<float> distance = m_t.map.ReadGameFloatAt13C();
    const std::optional<std::int32_t> length = m_t.map.ReadGameValueB();
    if (!distance || !length) {
        return 0;
    }
    return stageProgress(*distance, *length);
}

ChoiceValues StageTimingLoop::choice() const
{
    // Read fresh from the choice panel on each call, so a report carries the panel as it is at
    // that moment.
    return currentChoiceValues(m_t.choices, m_t.stages);
}

void StageTimingLoop::handle(RunEvent event)
{
    switch (event) {
    case RunEvent::AttachGame:
        attachGame();
        break;
    case RunEvent::RestoreDamage:
        m_t.parts.damage.RestoreCarDamage(m_state);
        break;
    case RunEvent::LeftStart:
        reportLeftStart();
        break;
    case RunEvent::Progress:
        // Progress writes the run's current percent into the row's Percent column.
        setCell(TimesColumn::Percent, QString::number(m_state.run.ProgressNow));
        break;
    case RunEvent::Split1:
        split(1);
        break;
    case RunEvent::Split2:
        split(2);
        break;
    case RunEvent::Finish:
        finish();
        break;
    case RunEvent::GameClosed:
        gameClosed();
        break;
    }
}

void StageTimingLoop::attachGame()
{
    // The window is attached at once; the patches and the close switch follow after PauseMode
    // milliseconds, and their results are not checked.
    m_t.memory.AttachGameWindow();
    // The game is given a moment to settle before its code is patched.
    m_scheduler.after(std::chrono::milliseconds(m_config.PauseMode), [this] {
        (void)m_t.map.ApplyGamePatches(m_config.OnlineTimes, m_config.Split);
        (void)m_t.map.SetGameCloseEnabled(true);
    });
}

void StageTimingLoop::setCell(TimesColumn column, const QString& text)
{
    // A run without a row in the times table leaves the table untouched; markStatus keeps the same
    // rule.
    if (m_state.run.Row) {
        (void)m_t.times.setCell(*m_state.run.Row, column, text);
    }
}

void StageTimingLoop::markStatus()
{
    if (m_state.run.Row) {
        // The marks combine the run's own restart flag with the rally's skip, retire and jump
        // flags.
        const StageMarks marks{.StageRestarted = m_state.run.StageRestarted,
                               .StageSkipped = m_state.rally.StageSkipped,
                               .Retired = m_state.rally.Retired,
                               .StageJumped = m_state.rally.StageJumped};
        (void)m_t.times.markStageStatus(*m_state.run.Row, marks);
    }
}

void StageTimingLoop::reportLeftStart()
{
    const InstalledRally& rally = m_state.rally;
    // The report is built for the rally's current stage and always carries the under-way status.
    ReportValues values = reportValuesOf(rally, m_config, choice(), rally.CurrentStage);
    values.status = StageStatusUnderWay;
    m_outbox.send(buildReport(Report::LeftStart, values, reportServerOf(rally, m_config)));
}

void StageTimingLoop::showAnswer(const QString& answer, const QString& timeText, const QString& field)
{
    // OptionOnlineTimes picks how an answer is shown: 0 to 2 show the gap to the leader, 3 shows
    // the time against the best with the given field and ignores the answer, 4 and 5 show the
    // answer as message lines.
    switch (m_config.OptionOnlineTimes) {
    case 0:
    case 1:
    case 2:
        m_t.parts.messages.ShowLeaderGap(answer, timeText);
        break;
    case 3:
        m_t.parts.splits.ShowSplitVsBest(timeText, field);
        break;
    case 4:
    case 5:
        m_t.parts.messages.ShowMessageLines(answer, timeText);
        break;
    default:
        break; // the report still carries the option; nothing is shown
    }
}

void StageTimingLoop::split(int number)
{
    CurrentRun& run = m_state.run;
    InstalledRally& rally = m_state.rally;
    // Any number other than 1 is taken as split 2, with Split2Text and the MSplit2 field.
    const QString text = number == 1 ? run.Split1Text : run.Split2Text;
    const QString field = number == 1 ? QStringLiteral("MSplit1") : QStringLiteral("MSplit2");
    setCell(number == 1 ? TimesColumn::Split1 : TimesColumn::Split2, text);
    // Outside a rally a split only updates the row and the comparison with the best; no report
    // goes out.
    if (!rally.RallyInProgress) {
        m_t.parts.splits.ShowSplitVsBest(text, field);
        return;
    }
    const int stage = rally.CurrentStage;
    const ChoiceValues values = choice();
    // The session arrays are indexed by the stage number itself and written only for a stage in
    // the itinerary; the report below goes out either way.
    if (rally.inItinerary(stage)) {
        const auto i = static_cast<std::size_t>(stage);
        rally.Session.Status[i] = StageStatusUnderWay;
        rally.Session.CarName[i] = values.carText;
        rally.Session.PackMod[i] = values.pmText();
        (number == 1 ? rally.Session.Split1 : rally.Session.Split2)[i] = text;
    }
    ReportValues report = reportValuesOf(rally, m_config, values, stage);
    report.status = StageStatusUnderWay;
    report.time = text;
    report.splitNumber = number;
    // The answer arrives later from the outbox; a failed answer is shown as an empty string, with
    // the split time and field captured by value.
    m_outbox.send(buildReport(Report::Split, report, reportServerOf(rally, m_config)),
                  [this, text, field](const ReportOutbox::Answer& answer) {
                      showAnswer(answer.valueOr(QString()), text, field);
                  });
}

void StageTimingLoop::finish()
{
    CurrentRun& run = m_state.run;
    InstalledRally& rally = m_state.rally;
    // The row, the saved damage and the records come first, so they are written for every finished
    // run, inside a rally or not.
    setCell(TimesColumn::Time, run.FinalTimeText);
    setCell(TimesColumn::Percent, QStringLiteral("100"));
    m_t.parts.damage.SaveCarDamage(m_state);

    // The records hear of every run, before any report.
    run.Record.RunSplit1 = run.Split1Text;
    run.Record.RunSplit2 = run.Split2Text;
    run.Record.RunTime = run.FinalTimeText;
    // The chrono record gets the splits and time of this run just before it is saved, and the
    // records panel is refreshed right after.
    m_t.parts.records.SaveRunToChronos(run.Record);
    m_t.recordsPanel.ShowChronoRecords();

    if (!rally.RallyInProgress) {
        m_t.parts.splits.ShowSplitVsBest(run.FinalTimeText, QStringLiteral("MTime"));
        // Clearing the count lets the countdown's start window count from zero again.
        run.StartWindowTicks = 0;
        // The reset that follows would clear a run started meanwhile.
        m_t.fence.raise(StartFence::Reason::SessionEnd);
        // The session ends after the same pause used for the game's patches, with the fence
        // already up.
        m_scheduler.after(std::chrono::milliseconds(m_config.PauseMode),
                          [this] { m_services.EndSession(false); });
        return;
    }

    // Inside a rally the finished time may now be posted and the official file saved.
    m_t.menus.setPostTimeEnabled(true);
    m_t.menus.setSaveOfficialFileEnabled(true);
    const int stage = rally.CurrentStage;
    const ChoiceValues values = choice();
    rally.LastStageNo = stage;
    // A stage already jumped or a rally already retired is penalised: the session books it as
    // retired with the forfeit time, while the report still sends the time driven.
    const bool penalised = rally.StageJumped || rally.Retired;
    if (rally.inItinerary(stage)) {
        const auto i = static_cast<std::size_t>(stage);
        rally.Session.Status[i] = penalised ? StageStatusRetired : StageStatusFinished;
        rally.Session.Time[i] = penalised ? values.forfeitTime : run.FinalTimeText;
        rally.Session.CarName[i] = values.carText;
        rally.Session.PackMod[i] = values.pmText();
        rally.Session.Split1[i] = run.Split1Text;
        rally.Session.Split2[i] = run.Split2Text;
    }
    ReportValues report = reportValuesOf(rally, m_config, values, stage);
    report.time = run.FinalTimeText; // the time driven, also when the session books the forfeit
    report.split1 = run.Split1Text;
    report.split2 = run.Split2Text;
    const ReportServer server = reportServerOf(rally, m_config);
    // A penalised finish sends RetiredFinish with no answer handler, so no answer is shown in the
    // game; only option 3 shows the time against the best locally.
    if (penalised) {
        markStatus();
        if (m_config.OptionOnlineTimes == 3) {
            m_t.parts.splits.ShowSplitVsBest(run.FinalTimeText, QStringLiteral("MTime"));
        }
        report.status = StageStatusRetired;
        m_outbox.send(buildReport(Report::RetiredFinish, report, server));
    } else {
        report.status = StageStatusFinished;
        const QString time = run.FinalTimeText;
        m_outbox.send(buildReport(Report::Finish, report, server),
                      [this, time](const ReportOutbox::Answer& answer) {
                          showAnswer(answer.valueOr(QString()), time, QStringLiteral("MTime"));
                      });
        // The Finished status cell is written only here; a penalised run gets its status through
        // markStatus instead.
        setCell(TimesColumn::Status, QStringLiteral("Finished"));
    }
    // Runs last, after the session arrays, the menus and the reports are set.
    afterRallyRun(stage, values);
}

void StageTimingLoop::gameClosed()
{
    CurrentRun& run = m_state.run;
    InstalledRally& rally = m_state.rally;
    // Outside a rally the start buttons show Standby at once and come back only in the delayed
    // task, which also saves the record and ends the session.
    if (!rally.RallyInProgress) {
        run.StartWindowTicks = 0;
        m_t.fence.raise(StartFence::Reason::SessionEnd);
        m_t.start.setGoButtons(QStringLiteral("Standby"), false);
        m_scheduler.after(std::chrono::milliseconds(m_config.PauseMode), [this] {
            // The run is read again when the task runs, so the record saved holds the splits and
            // time present at that moment.
            CurrentRun& later = m_state.run;
            m_t.countdown.setEnabled(true);
            m_t.start.setGoEnabled(true);
            m_t.start.setLocalStartEnabled(true);
            later.Record.RunSplit1 = later.Split1Text;
            later.Record.RunSplit2 = later.Split2Text;
            later.Record.RunTime = later.FinalTimeText;
            m_t.parts.records.SaveRunToChronos(later.Record);
            m_services.EndSession(false);
        });
        return;
    }

    const int stage = rally.CurrentStage;
    const ChoiceValues values = choice();
    rally.LastStageNo = stage;
    if (rally.inItinerary(stage)) {
        const auto i = static_cast<std::size_t>(stage);
        rally.Session.Status[i] = StageStatusRetired;
        rally.Session.Time[i] = values.forfeitTime;
        rally.Session.CarName[i] = values.carText;
        rally.Session.PackMod[i] = values.pmText();
    }
    // Closing the game inside a rally retires it, and in an official rally also marks the stage as
    // jumped; only status, time, car and pack are booked, not the splits.
    rally.Retired = true;
    if (rally.isOfficial()) {
        rally.StageJumped = true;
    }
    markStatus();
    ReportValues report = reportValuesOf(rally, m_config, values, stage);
    report.status = StageStatusRetired;
    m_outbox.send(buildReport(Report::GiveUp, report, reportServerOf(rally, m_config)));
    afterRallyRun(stage, values);
}

void StageTimingLoop::afterRallyRun(int stage, const ChoiceValues& choice)
{
    // The live page shows the stage once its reports have reached the server.
    const StageLivePage page = livePageOf(m_state.rally, m_config, choice, stage);
    // then queues the page behind the reports already in the outbox, so it opens only after they
    // have been sent.
    m_outbox.then([this, page] { m_t.parts.live.openStageResults(page); });
    m_t.parts.live.FillLiveStageList(true, m_state.rally.CurrentStage, m_state.rally.RallyId);
    // The next stage or the end of the rally is decided last, once this stage's reports and the
    // live page are queued.
    m_progression.afterRun(stage);
}

} // namespace pb
