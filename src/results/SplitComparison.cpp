/*
 * Builds the in-game comparison of a time just reached with the stored ideal value and hands it to
 * a display. ShowSplitVsBest finds the run's stage row and passes the chosen column's text to
 * splitComparisonText. That function turns both times into counts with txttocc and writes the
 * signed gap.
 */
#include "results/SplitComparison.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/TimeText.h"
#include "results/RecordsDatabase.h"
#include "results/RecordsSave.h"

namespace pb {

std::optional<QString> splitComparisonText(const QString& best, const QString& current)
{
    const int stored = txttocc(best);
    if (stored <= 0) {
        return std::nullopt;
    }
    // A positive gap means the current time is lower: a stored count of 6250 against a current
    // 6100 gives a gap of 150 and the sign "-".
    const int gap = stored - txttocc(current);
    const QString sign = gap > 0    ? QStringLiteral("-")
                         : gap == 0 ? QStringLiteral("+-")
                                    : QStringLiteral("+");
    const QString gapText = gap == 0 ? QStringLiteral("00:00.00") : cctotxt(std::abs(gap));
    return best + QLatin1Char('|') + sign + gapText;
}

bool ShowSplitVsBest(RecordsDatabase& database, const RunRecord& run, const QString& current,
                     const QString& column, BestGapDisplay& display)
{
    static const QString kColumns[] = {QStringLiteral("MSplit1"), QStringLiteral("MSplit2"),
                                       QStringLiteral("MTime")};
    // Only the three ideal columns are compared; any other name, such as a best-run column, shows
    // nothing.
    if (std::find(std::begin(kColumns), std::end(kColumns), column) == std::end(kColumns)) {
        return false;
    }
    const std::optional<RecordsKey> key = recordsKeyOf(run);
    if (!key || !database.exists()) {
        return false;
    }
    const Result<std::optional<StoredRow>> row = database.stageRow(*key);
    if (!row.ok() || !row->has_value()) {
        return false;
    }
    const std::optional<QString> best = (*row)->value(column);
    if (!best) {
        return false;
    }
    const std::optional<QString> text = splitComparisonText(*best, current);
    if (!text) {
        return false;
    }
    display.ShowBestGap(*text, current);
    return true;
}

} // namespace pb
