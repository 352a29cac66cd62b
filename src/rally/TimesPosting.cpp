/*
 * Sends a rally's results to the server by hand, either the last stage's result or every result at
 * once, and tells the driver the outcome through the prompter. postedRally picks the rally to
 * send: the open one, or the one the last session close kept. Menu clicks pass through
 * postFromMenu, which holds both menu entries off while the server is awaited. Each send reads a
 * single answer line and decodes it from Windows-1252. The all-times request and its answer are
 * public separately, so the session close can build and judge them the way the menu does.
 */
#include "rally/TimesPosting.h"

#include <QScopeGuard>

#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "core/Prompter.h"
#include "core/Text1252.h"
#include "rally/ChoiceValues.h"
#include "rally/RallyConfig.h"
#include "rally/RallyParts.h"
#include "rally/RallyState.h"
#include "rally/RallyWindow.h"
#include "rally/RunContext.h"

namespace pb {
namespace {

// The menu's send waits 5 seconds, as the menu always did; the re-send window waits 10.
constexpr std::chrono::seconds kMenuStageTimeTimeout{5};

ReportOutbox::Answer getAnswer(HttpTransfer& transfer, const ReportRequest& request)
{
    // A failed transfer returns its status as the answer, so the caller's accepted check treats it
    // as a send that did not reach the server.
    const Result<QByteArray> answer = transfer.get(request.url, request.timeout, AnswerSize::Line);
    if (!answer) {
        return answer.status();
    }
    return fromWin1252(*answer);
}

} // namespace

ReportRequest stageTimeRequest(const InstalledRally& rally, const RallyConfig& config, int stage,
                               const QString& baseUrl)
{
    const SessionRecord& s = rally.Session;
    // Stage 3 reads slot 3 of each session array. A stage that is not a slot reads slot 0, while
    // values.stage still carries the real number.
    const auto i = static_cast<std::size_t>(isStageSlot(stage) ? stage : 0);
    ReportValues values;
    values.account = config.AccountNumber;
    values.login = config.LoginName;
    values.rally = rally.RallyId;
    values.stage = stage;
    values.status = s.Status[i];
    values.time = s.Time[i];
    values.pm = s.PackMod[i];
    values.split1 = s.Split1[i];
    values.split2 = s.Split2[i];
    values.carId = s.CarId[i];
    values.car = s.CarName[i];
    return buildReport(Report::StageTime, values, {baseUrl, rally.PagePrefix});
}

TimesPosting::TimesPosting(RallyState& state, TimesPostingDeps deps) : m_state(state), m_d(deps) {}

TimesPosting::~TimesPosting() = default;

void TimesPosting::keepClosedRally(const InstalledRally& rally)
{
    m_closed = std::make_unique<InstalledRally>(rally);
}

const InstalledRally* TimesPosting::postedRally() const
{
    // An open rally always wins. With no closed rally kept, the state's own record is sent even
    // after the session has ended.
    if (m_state.rally.RallyInProgress || !m_closed) {
        return &m_state.rally;
    }
    return m_closed.get();
}

template <typename Send> void TimesPosting::postFromMenu(Send send)
{
    if (m_posting) {
        return;
    }
    m_posting = true;
    m_d.menus.holdPosting(true);
    // The guard clears the flag and releases the menus however send returns, so a click can never
    // leave both entries held off.
    const auto released = qScopeGuard([this] {
        m_posting = false;
        m_d.menus.holdPosting(false);
    });
    send();
}

void TimesPosting::PostTime_Click()
{
    postFromMenu([this] { (void)PostStageTime(false); });
}

void TimesPosting::PostAllTimes_Click()
{
    postFromMenu([this] { (void)PostAllStageTimes(false); });
}

bool TimesPosting::PostStageTime(bool quiet)
{
    // A copy: the wait lets events run, and the session may end meanwhile (its reset clears the
    // record, and a close keeps another closed rally in place of this one).
    const InstalledRally rally = *postedRally();
    const bool sessionOpen = m_state.rally.RallyInProgress;
    const int stage = rally.LastStageNo;
    // A LastStageNo of 0 means no stage has been driven yet. Nothing is sent and no box is shown.
    if (stage <= 0 || !isStageSlot(stage)) {
        return false;
    }
    ReportRequest request = stageTimeRequest(rally, m_d.config, stage, m_d.config.ServerBaseUrl);
    request.timeout = kMenuStageTimeTimeout;
    if (!stageTimeAccepted(getAnswer(m_d.transfer, request))) {
        if (!quiet) {
            m_d.prompter.tell(
                m_d.messages.GetMessageText(QStringLiteral("M9"),
                                            QStringLiteral("Error of sending of time, please start again !")),
                {}, PromptIcon::Exclamation);
        }
        return false;
    }
    if (!quiet) {
        m_d.prompter.tell(
            m_d.messages.GetMessageText(QStringLiteral("M12"), QStringLiteral("Time sent successfully !")),
            {}, PromptIcon::Information);
    }
    // A session that ended while the server answered has no live page any more; its end has
    // opened what the live pane shows.
    const bool sessionEnded =
        sessionOpen && (!m_state.rally.RallyInProgress || m_state.rally.RallyId != rally.RallyId);
    if (!sessionEnded) {
        const ChoiceValues choice = currentChoiceValues(m_d.choices, m_d.stages);
        m_d.live.openStageResults(livePageOf(rally, m_d.config, choice, stage));
        m_d.live.FillLiveStageList(true, stage, rally.RallyId);
    }
    // The entry is disabled after any accepted send, quiet ones too, so the same result is not
    // offered twice.
    m_d.menus.setPostTimeEnabled(false);
    return true;
}

ReportRequest TimesPosting::allTimesRequest(const InstalledRally& rally)
{
    const HttpForm list =
        allTimesList(rally.Session, rally.StageCount, m_d.config.AccountNumber, rally.RallyId);
    // The address is stored in the state before anything is sent, so it is kept even when the send
    // fails.
    m_state.rally.AllTimesUrl = allTimesUrl(list, m_d.config.ServerBaseUrl);
    return buildAllTimes(list, {m_d.config.ServerBaseUrl, rally.PagePrefix});
}

Status TimesPosting::allTimesAnswered(const ReportOutbox::Answer& answer, bool quiet)
{
    const Status accepted = allTimesAccepted(answer);
    // A refusal uses fixed two-language text rather than the message table and ignores quiet.
    if (accepted.code() == ReportRefused) {
        m_d.prompter.tell(QStringLiteral("Transfer times refused !\r\n\r\nEnvoi des temps refus\u00E9 !"),
                          QStringLiteral("Refused"), PromptIcon::Critical);
    } else if (!accepted && !quiet) {
        m_d.prompter.tell(
            m_d.messages.GetMessageText(QStringLiteral("M9"),
                                        QStringLiteral("Error of sending of times, please start again !")),
            {}, PromptIcon::Exclamation);
    }
    return accepted;
}

Status TimesPosting::PostAllStageTimes(bool quiet)
{
    // Unlike the single-stage send, there is no stage check here: the whole session record goes
    // out as it stands.
    const ReportRequest request = allTimesRequest(*postedRally());
    return allTimesAnswered(getAnswer(m_d.transfer, request), quiet);
}

} // namespace pb
