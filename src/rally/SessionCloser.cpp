#include "rally/SessionCloser.h"

#include <chrono>

#include "core/InstallErrors.h"
#include "core/MachineId.h"
#include "rally/ChoiceValues.h"
#include "rally/IdleSessionTimer.h"
#include "rally/RallyConfig.h"
#include "rally/RallyState.h"
#include "rally/ReportOutbox.h"
#include "rally/RunContext.h"
#include "rally/RunReports.h"
#include "rally/Scheduler.h"
#include "rally/TimesPosting.h"
#include "results/TimesTable.h"

namespace pb {
namespace {

// The server reads the all-times page before the close reports arrive.
constexpr std::chrono::milliseconds kAfterAllTimes{1000};

QString orDash(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("-") : value;
}

Status statusOf(const ReportOutbox::Answer& answer)
{
    return answer ? Status::success() : answer.status();
}

// The first failure of two steps, or success.
Status both(const Status& first, const Status& second)
{
    return first ? second : first;
}

} // namespace

bool sessionRanAStage(const RallyState& state)
{
    const InstalledRally& rally = state.rally;
    const CurrentRun& run = state.run;
    if (rally.CurrentStage > 1) {
        return true;
    }
    // A split report that was lost still leaves the start or the finish seen.
    return rally.CurrentStage == 1 && (!run.Split1Text.isEmpty() || run.StartSeen || run.StageFinished);
}

SessionCloser::SessionCloser(RallyState& state, SessionCloseDeps deps) : m_state(state), m_d(deps) {}

void SessionCloser::restartIdleTimer()
{
    m_d.idle.restart();
}

void SessionCloser::PostSessionClose(std::function<void(Status)> done)
{
    const InstalledRally& rally = m_state.rally;
    if (!rally.RallyInProgress) {
        done(Status::success());
        return;
    }
    // The menu's commands send this rally's results after the reset.
    m_d.posting.keepClosedRally(rally);
    const ReportServer server = reportServerOf(rally, m_d.config);
    ReportValues values;
    values.account = m_d.config.AccountNumber;
    values.login = m_d.config.LoginName;
    values.rally = rally.RallyId;
    if (!sessionRanAStage(m_state)) {
        m_d.outbox.send(buildReport(Report::ShortClose, values, server),
                        [done](const ReportOutbox::Answer& answer) { done(statusOf(answer)); });
        return;
    }
    m_d.outbox.send(m_d.posting.allTimesRequest(rally), [this, done](const ReportOutbox::Answer& answer) {
        // The box waits for the driver: from the event loop, not the outbox's answer. A page that
        // did not reach the server is said too, not only a refusal: at the end of a rally it is
        // the last report to carry a result whose own report was lost, and the menu sends it
        // again.
        m_d.scheduler.after(kAfterAllTimes, [this, answer, done] {
            afterAllTimes(m_d.posting.allTimesAnswered(answer, false), done);
        });
    });
}

void SessionCloser::afterAllTimes(Status allTimes, std::function<void(Status)> done)
{
    if (m_state.rally.isOfficial()) {
        officialClose(allTimes, std::move(done));
        return;
    }
    // A public session sends its times and nothing more.
    showLastStage();
    done(allTimes);
}

void SessionCloser::officialClose(Status sofar, std::function<void(Status)> done)
{
    // The installation problems as they stand before the archive adds its own.
    const QString verif = m_d.installErrors.text();
    const std::chrono::milliseconds pause(m_d.config.PauseMode);
    m_d.scheduler.after(pause, [this, sofar, verif, pause, done] {
        const InstalledRally& rally = m_state.rally;
        const std::vector<TimesRow> rows = m_d.times.rows();
        OfficialArchiveInput input;
        input.gamePath = m_d.gamePath;
        input.accountNumber = m_d.config.AccountNumber;
        input.loginName = m_d.config.LoginName;
        input.rallyId = rally.RallyId;
        input.allTimesUrl = rally.AllTimesUrl;
        input.rows = rows;
        input.programVersion = m_d.config.ProgramVersion;
        input.pauseMode = m_d.config.PauseMode;
        const Result<OfficialArchiveBuilt> built = m_d.archive.SaveOfficialArchive(input, true);
        const bool physicsFound = built && built->physicsFolderFound;

        m_d.scheduler.after(pause, [this, sofar, verif, rows, physicsFound, done] {
            const InstalledRally& rally = m_state.rally;
            const ReportServer server = reportServerOf(rally, m_d.config);
            const MachineIdParts machine = machineIdParts(m_d.machine);
            ReportValues values;
            values.account = m_d.config.AccountNumber;
            values.login = m_d.config.LoginName;
            values.rally = rally.RallyId;
            values.timesTable = orDash(timesTableText(rows));
            values.computerName = machine.computerName;
            values.macAddress = machine.mac;
            values.volumeId = machine.volumeSerial;
            values.disk = machine.disk;
            values.installErrors = orDash(verif);
            if (!rally.InfoReport.isEmpty()) {
                values.info = rally.InfoReport;
                if (physicsFound) {
                    values.info += QStringLiteral(" Dossier Physics detecte");
                }
                m_d.outbox.send(buildReport(Report::Info, values, server));
            }
            m_d.outbox.send(buildReport(Report::FullClose, values, server),
                            [this, sofar, done](const ReportOutbox::Answer& answer) {
                                showLastStage();
                                done(both(sofar, statusOf(answer)));
                            });
        });
    });
}

void SessionCloser::showLastStage()
{
    const InstalledRally& rally = m_state.rally;
    if (m_state.run.StageFinished) {
        return; // the finish has opened its stage already
    }
    // The stage last run: after a missed start of the last stage the next one does not exist.
    const int stage = rally.LastStageNo > 0 ? rally.LastStageNo : rally.CurrentStage;
    const ChoiceValues choice = currentChoiceValues(m_d.choices, m_d.stages);
    m_d.live.openStageResults(livePageOf(rally, m_d.config, choice, stage));
    m_d.live.FillLiveStageList(true, stage, rally.RallyId);
}

} // namespace pb
