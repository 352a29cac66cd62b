/*
 * Gathers the records panel's input from the profile settings, the choice panel's driver labels
 * and lists, the rally state and a callback for the live stage text. It then runs the panel and
 * hands any driver it returns to the rally. The adapter holds only references, so the panel,
 * settings, choices and rally must outlive it.
 */
#include "app/RecordsPanelAdapter.h"

#include "app/ProfileSettings.h"
#include "app/RallyStateAccess.h"
#include "prep/ChoicePanelControls.h"
#include "prep/StageCatalogue.h"

namespace pb {

RecordsPanelInput RecordsPanelAdapter::input() const
{
    const ChoicePanelControls& c = m_choices;
    RecordsPanelInput in;
    in.useChronoManager = m_settings.UseChronoManager == 1;
    in.driverNumber = c.lblNumero.text();
    in.loginName = c.lblPseudo.text();
    in.choice =
        RecordsChoice{c.cmbCountry.currentIndex(), c.cmbStage.currentIndex(), c.cmbPack.currentText(),
                      c.cmbCar.currentIndex(),     c.cmbMod.currentIndex(),   c.cmbWeather.currentIndex(),
                      c.cmbTyre.currentIndex(),    c.cmbNight.currentIndex()};
    in.rallyInProgress = m_rally.rallyInProgress();
    in.currentStage = m_rally.currentStage();
    in.stageCount = m_rally.stageCount();
    // Without a callback the live stage text is empty.
    in.liveStageText = m_liveStageText ? m_liveStageText() : QString();
    // Captures the rally by reference, so the itinerary is usable only while that rally object
    // lives.
    in.itinerary = [&rally = m_rally](int stage) { return rally.recordsStage(stage); };
    return in;
}

void RecordsPanelAdapter::ShowChronoRecords()
{
    if (const std::optional<QString> driver = m_panel.ShowChronoRecords(input())) {
        m_rally.setRunDriver(*driver);
    }
}

StageLengthLookup stageLengths(const StageTable& stages)
{
    // Also captures the table by reference; the lookup must not outlive it.
    return [&stages](int country, int stage) { return stages.at(country, stage).LengthKm; };
}

} // namespace pb
