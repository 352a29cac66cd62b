#include "rally/SessionLeave.h"

#include "core/Messages.h"
#include "core/Processes.h"
#include "core/Prompter.h"
#include "rally/ChoiceValues.h"
#include "rally/EntryControls.h"
#include "rally/RallyConfig.h"
#include "rally/RallyFlow.h"
#include "rally/RallyServices.h"
#include "rally/ReportOutbox.h"
#include "rally/RunContext.h"
#include "rally/StartFence.h"
#include "rally/TimesPosting.h"

namespace pb {

SessionLeave::SessionLeave(RallyFlow& flow, SessionLeaveDeps deps) : m_flow(flow), m_d(deps) {}

bool SessionLeave::mayLeave() const
{
    // A start being prepared owns the game folder and the session: it is not cut off midway. While
    // the fence is up a stage's end, a load, the session's end or the entry is under way: the
    // stage the rally names may be one whose result is on its way to the server. A manual send
    // is about this session's results: it is not cut off by the session's end either.
    return !m_d.window.preparing() && !m_flow.startFence().isUp() && !m_d.posting.isPosting();
}

void SessionLeave::leave(EventKind road)
{
    if (!mayLeave()) {
        m_d.window.beep();
        return;
    }
    const QString text =
        m_flow.state().rally.RallyInProgress
            ? m_d.messages.GetMessageText(
                  QStringLiteral("M10"),
                  QStringLiteral("Do you want to really stop the rally or session in progress ?\r\n"
                                 "You will not be able to continue the session in progress any "
                                 "more\r\nafter the start of the first stage!\r\n\r\n"
                                 "To stop nevertheless?"))
            : QString();
    if (m_d.prompter.ask(text, QStringLiteral("Caution"), PromptButtons::YesNo, PromptIcon::Critical) !=
        PromptAnswer::Yes) {
        return;
    }
    // Asked again after the answer: the question let events run, and the countdown or the game may
    // have ended the stage meanwhile.
    if (!mayLeave()) {
        m_d.window.beep();
        return;
    }
    const RallyState& state = m_flow.state();
    const InstalledRally& rally = state.rally;
    // A stage whose result is booked (finished, retired, missed, repaired) is never given up over it.
    const bool booked = rally.inItinerary(rally.CurrentStage) &&
                        !rally.Session.Time[static_cast<std::size_t>(rally.CurrentStage)].isEmpty();
    const bool givenUp =
        !booked && (rally.CurrentStage > 1 || (road == EventKind::Official && rally.CurrentStage == 1 &&
                                               rally.StageCount == 1 && !state.run.Split1Text.isEmpty()));
    if (givenUp) {
        const RallyConfig& config = m_flow.config();
        ReportValues values =
            reportValuesOf(rally, config, currentChoiceValues(m_d.choices, m_d.stages), rally.CurrentStage);
        values.status = StageStatusRetired;
        m_flow.reports().send(buildReport(Report::GiveUp, values, reportServerOf(rally, config)));
    }
    m_flow.services().EndSession(true);
}

void SessionLeave::cmdCreationOnline_Click()
{
    (void)ShellOpenLink(m_d.shell, m_flow.config().ServerBaseUrl + QStringLiteral("public_accueil.asp"));
}

} // namespace pb
