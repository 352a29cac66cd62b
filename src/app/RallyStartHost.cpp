/*
 * Answers the starts' questions and carries out their actions by forwarding to three objects. The
 * rally state reader gives the flags and makes the session changes; the rally flow gives the start
 * fence, the countdown, the services and the hand-over of a run; game memory checks for the game
 * window. Only references are held, so all of these, and the choice and settings, must outlive the
 * host.
 */
#include "app/RallyStartHost.h"

#include "app/ProfileSettings.h"
#include "app/RallyStateAccess.h"
#include "core/GameMemory.h"
#include "prep/ChoicePanel.h"
#include "rally/CountdownTimer.h"
#include "rally/RallyFlow.h"
#include "rally/RallyServices.h"
#include "rally/StartFence.h"

namespace pb {

bool RallyStartHost::rallyInProgress() const
{
    return m_rally.rallyInProgress();
}

bool RallyStartHost::officialRally() const
{
    return m_rally.officialRally();
}

bool RallyStartHost::runPending() const
{
    return m_rally.runPending();
}

int RallyStartHost::currentStage() const
{
    // Outside a rally the stage is reported as 0, whatever the state still holds.
    return m_rally.rallyInProgress() ? m_rally.currentStage() : 0;
}

QString RallyStartHost::rallyId() const
{
    // Outside a rally the id is empty, even if the state still holds the last one.
    return m_rally.rallyInProgress() ? m_rally.rallyId() : QString();
}

QString RallyStartHost::liveSessionCaption() const
{
    return m_rally.sessionName();
}

bool RallyStartHost::btbStart() const
{
    return m_rally.btbStart();
}

bool RallyStartHost::isGameWindowPresent()
{
    return m_memory.IsGameWindowPresent();
}

bool RallyStartHost::startsHeld() const
{
    return m_flow.startFence().isUp();
}

void RallyStartHost::CloseGameProcess()
{
    m_flow.services().CloseGameProcess();
}

void RallyStartHost::setCountdownTimerEnabled(bool enabled)
{
    m_flow.countdownTimer().setEnabled(enabled);
}

void RallyStartHost::beginStart(StartKind kind)
{
    // The start kind is reduced to the two flags the flow takes, through isPackageStart and
    // isBtbStart.
    m_flow.beginStart({.packageStart = isPackageStart(kind), .btbStart = isBtbStart(kind)});
}

void RallyStartHost::beginRun(const StartedRun& run)
{
    // Only a free-play Go start without cumulative damage drops the saved damage, and it does so
    // before the run is handed over; every other start keeps it.
    if (run.kind == StartKind::FreePlayGo && !run.cumulativeDamage) {
        m_rally.forgetSavedDamage();
    }
    RunStart start;
    start.identity = run.identity;
    start.row = run.row;
    start.btbFixedChoice = run.btbFixedChoice;
    // The game values are read from the choice panel's state and the profile at the moment of the
    // call, not from the started run.
    start.game = {.track = m_choice.StageID,
                  .weather = m_choice.WeatherCode,
                  .car = m_choice.CarSlot,
                  .damage = m_choice.DamageIndex,
                  .transmission = m_settings.Transmission};
    start.tyreIndex = m_choice.TyreIndex;
    m_flow.beginRun(start);
}

void RallyStartHost::beginSimplePlay()
{
    m_flow.beginSimplePlay();
}

void RallyStartHost::appendInfoReport(const QString& item)
{
    m_rally.appendInfoReport(item);
}

void RallyStartHost::leaveSession()
{
    m_rally.leaveSession();
}

void RallyStartHost::abandonRun()
{
    m_rally.abandonRun();
}

void RallyStartHost::EndSession(bool paneFlag)
{
    m_flow.services().EndSession(paneFlag);
}

} // namespace pb
