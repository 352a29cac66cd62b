#pragma once

#include "prep/StartHosts.h"

namespace pb {

class GameMemory;
class RallyFlow;
class RallyStateAccess;
struct ChoiceState;
struct ProfileSettings;

// The starts' view of the rally flow: the state read through the state's reader, the run handed
// over whole with RallyFlow::beginRun, the session reset and the game closer of the flow's
// services.
class RallyStartHost final : public StageStartHost
{
public:
    // choice and settings give what the game receives of the run: the chosen stage, weather, car
    // and damage, and the profile's transmission.
    RallyStartHost(RallyFlow& flow, RallyStateAccess& rally, GameMemory& memory, const ChoiceState& choice,
                   const ProfileSettings& settings)
        : m_flow(flow), m_rally(rally), m_memory(memory), m_choice(choice), m_settings(settings)
    {}

    bool rallyInProgress() const override;
    bool officialRally() const override;
    bool runPending() const override;
    int currentStage() const override;
    QString rallyId() const override;
    QString liveSessionCaption() const override;
    bool btbStart() const override;
    bool isGameWindowPresent() override;
    bool startsHeld() const override;
    void CloseGameProcess() override;
    void setCountdownTimerEnabled(bool enabled) override;
    void beginStart(StartKind kind) override;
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
    const ChoiceState& m_choice;
    const ProfileSettings& m_settings;
};

} // namespace pb
