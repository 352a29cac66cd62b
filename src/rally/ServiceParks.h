#pragma once

#include <QObject>

#include "rally/RallyParts.h"
#include "rally/RallyState.h"

namespace pb {

class ItineraryModel;
class MessageTexts;
class Prompter;
class ReportOutbox;
class StageLoader;
class StageProgression;
class StageTable;
class StartControls;
class StartFence;
class TimesTable;
class WallClock;
struct ChoicePanelControls;
struct RallyConfig;

// The repair and jump buttons of the two rally panels (cmdRepair and cmdRepair_P, cmdJump and
// cmdJump_P), and the rule that offers the jump after a lost stage. The main window binds its
// buttons to it through changed().
class ServiceParkButtons final : public QObject, public ServiceParks
{
    Q_OBJECT

public:
    void setRepairEnabled(bool enabled) override;
    void setJumpEnabled(bool enabled) override;
    // In an official rally, from a stage that does not itself follow a service park: the jump
    // when a later stage follows one, and no repair when that is the very next stage.
    void UpdateAssistanceButtons(const InstalledRally& rally, int stage) override;

    bool repairEnabled() const { return m_repair; }
    bool jumpEnabled() const { return m_jump; }

signals:
    void changed();

private:
    bool m_repair = false;
    bool m_jump = false;
};

// What the service-park commands work on besides the rally state.
struct ServiceParkTargets
{
    const RallyConfig& config;
    Prompter& prompter;
    const MessageTexts& messages;
    const ChoicePanelControls& choices;
    const StageTable& stages;
    TimesTable& times;
    ItineraryModel& itinerary;
    const StartControls& start;
    const WallClock& clock;
    ReportOutbox& outbox;
    StageLoader& loader;
    StageProgression& progression;
    RallyParts& parts;
    const StartFence& fence;
};

// The two commands at a service park. Repair: the driver gives up the next stage (booked with its
// forfeit time and reported) to start the one after with a sound car. Jump (official rallies):
// after a lost stage, every stage up to the next one that follows a service park is skipped.
class ServiceParkCommands
{
public:
    ServiceParkCommands(RallyState& state, ServiceParkTargets targets);
    ServiceParkCommands(const ServiceParkCommands&) = delete;
    ServiceParkCommands& operator=(const ServiceParkCommands&) = delete;

    // Both hand over to the next stage's load as a stage's end does, so neither is taken while
    // no start may begin (the start fence is up). The question is modal: the stage and the fence
    // are read again after it, and nothing is done when the stage moved or the fence went up
    // meanwhile (a missed start booked while the question was open).
    void cmdRepair_Click();
    void cmdJump_Click();

private:
    RallyState& m_state;
    ServiceParkTargets m_t;
};

} // namespace pb
