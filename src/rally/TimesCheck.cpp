/*
 * Checks, when an official session ends, that the server holds its times. A first stage that never
 * really left the start is reported void and the session closes; otherwise the server is asked,
 * and a first stage it lacks is offered for resending in a TimeResend window, asked again on
 * request, until the driver gives up. TimeResend sends the last stage's time by a single HTTP
 * request, switching between the two upload addresses after each failure. The answers reach `done`
 * as true or false, and every prompt opens from the event loop rather than inside an outbox
 * answer.
 */
#include "rally/TimesCheck.h"

#include <chrono>

#include "core/HttpTransfer.h"
#include "core/Prompter.h"
#include "core/Text1252.h"
#include "prep/StageCatalogue.h"
#include "rally/ChoiceValues.h"
#include "rally/RallyConfig.h"
#include "rally/RallyState.h"
#include "rally/ReportOutbox.h"
#include "rally/RunContext.h"
#include "rally/RunReports.h"
#include "rally/Scheduler.h"
#include "rally/TimesPosting.h"

namespace pb {
namespace {

// The progress a run that stopped at the game's start line shows.
constexpr int kStartLineProgress = 89;

} // namespace

TimeResend::TimeResend(const InstalledRally& rally, const RallyConfig& config, HttpTransfer& transfer,
                       Prompter& prompter)
    : m_rally(rally), m_config(config), m_transfer(transfer), m_prompter(prompter)
{}

QString TimeResend::rallyText() const
{
    // Underscores in the rally id become spaces: "A_B" reads "A B".
    return QString(m_rally.RallyId).replace(QLatin1Char('_'), QLatin1Char(' '));
}

int TimeResend::stage() const
{
    return m_rally.LastStageNo;
}

QString TimeResend::buttonCaption() const
{
    return QStringLiteral("Send Time SS ") + QString::number(stage());
}

bool TimeResend::SendMissedTime(bool quiet)
{
    // Each failure flips the base address below, so successive tries alternate between
    // ServerBaseUrl and UploadUrl.
    const QString base = m_useMainServer ? m_config.ServerBaseUrl : m_config.UploadUrl;
    // Any transfer still under way is cancelled before the new request starts.
    m_transfer.cancel();
    const ReportRequest request = stageTimeRequest(m_rally, m_config, stage(), base);
    const Result<QByteArray> answer = m_transfer.get(request.url, request.timeout, AnswerSize::Line);
    // A failed transfer keeps its status, so stageTimeAccepted judges both a failure and the
    // server's line.
    const Result<QString> text =
        answer ? Result<QString>(fromWin1252(*answer)) : Result<QString>(answer.status());
    if (stageTimeAccepted(text)) {
        if (!quiet) {
            m_prompter.tell(
                QStringLiteral(
                    "Thank you, time sent successfully !\r\n\r\nMerci, temps bien enregistr\u00E9 !"),
                {}, PromptIcon::Information);
        }
        return true;
    }
    if (!quiet) {
        m_prompter.tell(
            QStringLiteral("Error of sending of time, please start again !\r\n\r\nErreur lors de l'envoi, "
                           "veuillez r\u00E9essayer !"),
            {}, PromptIcon::Exclamation);
    }
    // Only a failure flips the address; a success keeps it for the next send.
    m_useMainServer = !m_useMainServer;
    return false;
}

bool TimeResend::cmdSendTime_Click()
{
    if (!SendMissedTime(false)) {
        return false;
    }
    // m_sent is set only when the time was accepted, and cleared when the driver confirms leaving
    // the rally.
    m_sent = true;
    return true;
}

bool TimeResend::cmdCloseRally_Click()
{
    if (m_prompter.ask(
            QStringLiteral("Are you sure you want to leave the rally?\r\n\r\nEtes-vous s\u00FBr de vouloir "
                           "quitter le rallye ?"),
            QStringLiteral("CAUTION"), PromptButtons::YesNo, PromptIcon::Critical) != PromptAnswer::Yes) {
        return false;
    }
    m_sent = false;
    return true;
}

void TimeResend::windowClosed()
{
    // Closing the window stops any transfer still running.
    m_transfer.cancel();
}

SessionTimesCheck::SessionTimesCheck(RallyState& state, TimesCheckDeps deps) : m_state(state), m_d(deps) {}

bool SessionTimesCheck::firstStageVoid() const
{
    const CurrentRun& run = m_state.run;
    const ChoiceValues choice = currentChoiceValues(m_d.choices, m_d.stages);
    const int startProgress = m_d.stages.at(choice.country, choice.stage).StartProgress;
    // A first run is void when it stopped at the start line without a first split, never moved, or
    // ended at the stage's own start progress.
    return (run.Split1Text.isEmpty() && run.ProgressReached == kStartLineProgress) ||
           run.ProgressReached == 0 || run.ProgressReached == startProgress;
}

void SessionTimesCheck::ConfirmSessionTimes(std::function<void(std::optional<bool>)> done)
{
    const InstalledRally& rally = m_state.rally;
    // A session that is not official needs no check and is confirmed at once.
    if (!rally.isOfficial()) {
        done(true);
        return;
    }
    if (rally.LastStageNo == 1 && firstStageVoid()) {
        // The void report carries only the account and the rally, and the session is closed once
        // the outbox has answered, whatever the answer.
        ReportValues values;
        values.account = m_d.config.AccountNumber;
        values.rally = rally.RallyId;
        m_d.outbox.send(
            buildReport(Report::VoidFirstStage, values, reportServerOf(rally, m_d.config)),
            [this, done](const ReportOutbox::Answer&) {
                // The box waits for the driver: from the event loop, not the outbox's answer.
                m_d.scheduler.after(std::chrono::milliseconds(0), [this, done] {
                    m_d.prompter.tell(
                        QStringLiteral("You can start the rally again !\r\nThe session will close.\r\n"
                                       "\r\nVous pouvez recomencer le rallye !\r\nLa session va se "
                                       "fermer."),
                        {}, PromptIcon::Information);
                    done(false);
                });
            });
        return;
    }
    // Ownership of done passes on; each later answer path calls it exactly once with true or
    // false.
    askServer(std::move(done));
}

void SessionTimesCheck::askServer(std::function<void(std::optional<bool>)> done)
{
    const InstalledRally& rally = m_state.rally;
    ReportValues values;
    values.account = m_d.config.AccountNumber;
    values.rally = rally.RallyId;
    m_d.outbox.send(buildReport(Report::SessionCheck, values, reportServerOf(rally, m_d.config)),
                    [this, done](const ReportOutbox::Answer& answer) {
                        // At the end of a longer rally the question is asked and a missing result is
                        // not followed up.
                        if (serverHoldsTimes(answer) || m_state.rally.LastStageNo != 1) {
                            // A server holding the times, or any last stage other than 1, confirms
                            // the session without further questions.
                            done(true);
                            return;
                        }
                        // The window waits for the driver: it opens from the event loop, not from
                        // inside the outbox's answer.
                        m_d.scheduler.after(std::chrono::milliseconds(0),
                                            [this, done] { offerResend(done); });
                    });
}

void SessionTimesCheck::offerResend(std::function<void(std::optional<bool>)> done)
{
    const InstalledRally& rally = m_state.rally;
    TimeResend resend(rally, m_d.config, m_d.resendTransfer, m_d.prompter);
    // resend lives on the stack, so what it records is read straight after showResend returns.
    m_d.window.showResend(resend);
    if (resend.missedTimeSent()) {
        const int stage = rally.LastStageNo;
        const ChoiceValues choice = currentChoiceValues(m_d.choices, m_d.stages);
        // A time resent from the window opens the stage's live page and refreshes the live list
        // before the session is confirmed.
        m_d.live.openStageResults(livePageOf(rally, m_d.config, choice, stage));
        m_d.live.FillLiveStageList(true, stage, rally.RallyId);
        done(true);
        return;
    }
    if (m_d.prompter.ask(QStringLiteral("Would you try again ?\r\n\r\nVoulez-vous refaire un essai ?"), {},
                         PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes) {
        // Trying again asks the server anew, which may lead back to this window; declining ends
        // with false.
        askServer(std::move(done));
        return;
    }
    done(false);
}

} // namespace pb
