#pragma once

#include <optional>

#include <QDateTime>

#include "core/TimesRow.h"
#include "rally/ChoiceValues.h"
#include "rally/RallyParts.h"
#include "rally/RunReports.h"

namespace pb {

class StartControls;
struct ChoicePanelControls;
struct CurrentRun;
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
// The live results page of stage `stage` booked without a run (a missed start, a repair, a jump):
// it names no country.
StageLivePage bookedLivePageOf(const InstalledRally& rally, const RallyConfig& config,
                               const ChoiceValues& choice, int stage);

} // namespace pb

namespace pb {

// The times row of stage `stage` booked without a run (a missed start, a repair): the driver, the
// choice panel's texts, no splits, the forfeit time, 0 %, the date, a penalty and the status
// given. After a test-track start (testTrack: the test-track list's text) the pack reads "RBR RX"
// and the stage is the test track.
// The test-track list's text after a test-track start; nothing after another start.
std::optional<QString> testTrackOf(const CurrentRun& run, const StartControls& start);

TimesRow bookedStageRow(const ChoicePanelControls& controls, const ChoiceValues& choice,
                        const InstalledRally& rally, int stage, const std::optional<QString>& testTrack,
                        const QDateTime& now, const QString& status);

} // namespace pb
