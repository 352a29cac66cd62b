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

namespace pb {

SessionLeave::SessionLeave(RallyFlow& flow, SessionLeaveDeps deps) : m_flow(flow), m_d(deps) {}

void SessionLeave::leave(EventKind road)
{
    // A start being prepared owns the game folder and the session: it is not cut off midway.
    if (m_d.window.preparing()) {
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
    // Read after the answer: the countdown may have moved the rally on meanwhile.
    const RallyState& state = m_flow.state();
    const InstalledRally& rally = state.rally;
    const bool givenUp = rally.CurrentStage > 1 || (road == EventKind::Official && rally.CurrentStage == 1 &&
                                                    rally.StageCount == 1 && !state.run.Split1Text.isEmpty());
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
