#pragma once

#include <functional>

#include <QString>

#include "results/RecordsPanel.h"

namespace pb {

class RallyStateAccess;
class StageTable;
struct ChoicePanelControls;
struct ProfileSettings;

// The records panel's refresh over the program's state: the input is read from the settings, the
// driver panel, the choice lists, the rally's itinerary (with the tyre each stage was started on)
// and the live stage selector's text; the driver key the records were read for becomes the run's
// driver.
class RecordsPanelAdapter
{
public:
    RecordsPanelAdapter(RecordsPanel& panel, const ProfileSettings& settings,
                        const ChoicePanelControls& choices, RallyStateAccess& rally,
                        std::function<QString()> liveStageText)
        : m_panel(panel), m_settings(settings), m_choices(choices), m_rally(rally),
          m_liveStageText(std::move(liveStageText))
    {}

    void ShowChronoRecords();
    RecordsPanelInput input() const;

private:
    RecordsPanel& m_panel;
    const ProfileSettings& m_settings;
    const ChoicePanelControls& m_choices;
    RallyStateAccess& m_rally;
    std::function<QString()> m_liveStageText;
};

// The length text of a stage of the stage table, "" where there is none.
StageLengthLookup stageLengths(const StageTable& stages);

} // namespace pb
