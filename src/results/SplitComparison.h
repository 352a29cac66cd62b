#pragma once

#include <optional>

#include <QString>

#include "core/RunRecord.h"

namespace pb {

class RecordsDatabase;

// Where the comparison text goes: the in-game messages show the best value, the current value and
// the gap. The rally side adapts its in-game message routine to it.
class BestGapDisplay
{
public:
    virtual ~BestGapDisplay() = default;
    // comparison: the stored best, "|", the sign ("-" faster, "+" slower, "+-" equal) and the gap
    // as a time text; current: the time just reached.
    virtual void ShowBestGap(const QString& comparison, const QString& current) = 0;
};

// The comparison text of a time just reached against the stored best of the same point, or
// nothing when the best holds no time. Equal times give the sign "+-" and a gap of 00:00.00.
std::optional<QString> splitComparisonText(const QString& best, const QString& current);

// Compares the time just reached (split 1, split 2 or the finish) with the driver's ideal value
// for the run's configuration, the column "MSplit1", "MSplit2" or "MTime", and shows the text.
// Shows nothing for any other column, without the database, without a stored row, or when the
// stored value holds no time. Returns whether something was shown.
bool ShowSplitVsBest(RecordsDatabase& database, const RunRecord& run, const QString& current,
                     const QString& column, BestGapDisplay& display);

} // namespace pb
