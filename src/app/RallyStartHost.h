#pragma once

#include "prep/StartHosts.h"

namespace pb {

class GameMemory;
class RallyFlow;
class RallyStateAccess;

// The starts' view of the rally flow: the state read through the state's reader, the run handed
// over whole with RallyFlow::beginRun, the session reset and the game closer of the flow's
// services.
class RallyStartHost final : public StageStartHost
{
public:
    RallyStartHost(RallyFlow& flow, RallyStateAccess& rally, GameMemory& memory)
        : m_flow(flow), m_rally(rally), m_memory(memory)
    {}

    bool rallyInProgress() const override;
    bool officialRally() const override;
    bool runPending() const override;
    int currentStage() const override;
    QString rallyId() const override;
    QString liveSessionCaption() const override;
    bool btbStart() const override;
    bool isGameWindowPresent() override;
    void CloseGameProcess() override;
    void setCountdownTimerEnabled(bool enabled) override;
    void beginRun(const StartedRun& run) override;
    void beginSimplePlay() override;
    void appendInfoReport(const QString& item) override;
    void leaveSession() override;
    void abandonRun() override;
    void EndSession(bool paneFlag) override;

private:
    RallyFlow& m_flow;
    RallyStateAccess& m_rally;
    GameMemory& m_memory;
};

} // namespace pb
