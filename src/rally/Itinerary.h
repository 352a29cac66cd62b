#pragma once

#include <array>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "rally/RallyState.h"

namespace pb {

class StageTable;

// The surface of a stage as the itinerary names it ("Tarmac" ... "Monte-Carlo"); "" for another
// number.
QString surfaceName(int surface);

// One line of the itinerary list and its icon.
struct ItineraryRow
{
    enum Icon
    {
        Ends = 1, // the start and end lines
        StageIcon = 2,
        ServiceParkIcon = 3,
    };
    QString text;
    int icon = Ends;
    bool operator==(const ItineraryRow&) const = default;
};

// The itinerary list of a session: "Start <name>", a service-park line before each stage that
// follows one, a line per stage, "End <name>". weatherNames are the weather list's entries.
std::vector<ItineraryRow> itineraryRows(const SessionRecord& session, int stageCount,
                                        const StageTable& stages, const QStringList& weatherNames);

// The seven lines (each ending in CR LF) shown by a stage button. lightNames are the light
// list's entries.
QString StageInfoText(const SessionRecord& session, int stage, const StageTable& stages,
                      const QStringList& weatherNames, const QStringList& lightNames);

struct StageButton
{
    bool enabled = false;
    bool bold = false; // a service park comes before the stage
    bool operator==(const StageButton&) const = default;
};

// The itinerary side of the main window without widgets: the list and the 15 stage buttons. Views
// watch changed(). (The live stage selector belongs to the live pages.)
class ItineraryModel final : public QObject
{
    Q_OBJECT

public:
    explicit ItineraryModel(QObject* parent = nullptr) : QObject(parent) {}

    const std::vector<ItineraryRow>& rows() const { return m_rows; }
    void setRows(std::vector<ItineraryRow> rows);

    // Stage i, 1 to 15; another number reads as a disabled button.
    StageButton stageButton(int stage) const;
    void setStageButton(int stage, StageButton button);
    void disableStageButton(int stage)
    {
        setStageButton(stage, {.enabled = false, .bold = stageButton(stage).bold});
    }
    // Every button disabled and plain.
    void resetStageButtons();

signals:
    void changed();

private:
    std::vector<ItineraryRow> m_rows;
    std::array<StageButton, MaxStages + 1> m_buttons{};
};

} // namespace pb
