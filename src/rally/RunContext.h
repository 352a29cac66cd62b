#pragma once

#include <QDateTime>

#include "core/TimesRow.h"
#include "rally/ChoiceValues.h"
#include "rally/RallyParts.h"
#include "rally/RunReports.h"

namespace pb {

struct ChoicePanelControls;
struct InstalledRally;
struct RallyConfig;

// The values every report of stage `stage` carries: the driver, the rally, the stage and its
// car id, the choice panel's car, mod and pack, the forfeit time and the settings the server
// reads. Each report takes the keys it needs; the caller sets the status and the times.
ReportValues reportValuesOf(const InstalledRally& rally, const RallyConfig& config,
                            const ChoiceValues& choice, int stage);

// The server and page prefix of the open rally.
ReportServer reportServerOf(const InstalledRally& rally, const RallyConfig& config);

// The live results page of stage `stage`.
StageLivePage livePageOf(const InstalledRally& rally, const RallyConfig& config, const ChoiceValues& choice,
                         int stage);

} // namespace pb

namespace pb {

// The times row of stage `stage` booked without a run (a missed start, a repair): the driver, the
// choice panel's texts (the BTB pack as "RBR RX"), no splits, the forfeit time, 0 %, the date, a
// penalty and the status given.
TimesRow bookedStageRow(const ChoicePanelControls& controls, const ChoiceValues& choice,
                        const InstalledRally& rally, int stage, bool btbStart, const QDateTime& now,
                        const QString& status);

} // namespace pb
