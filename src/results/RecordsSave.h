#pragma once

#include <optional>

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "core/Result.h"

#include "core/RunRecord.h"
#include "results/RecordsDatabase.h"

namespace pb {

// The row key of a run; nothing when its stage key is not two whole numbers "country_stage".
std::optional<RecordsKey> recordsKeyOf(const RunRecord& run);

// A date and time as the user's locale writes a general date: its short date and its long time
// (without a time zone).
QString generalDateText(const QDateTime& when, const QLocale& locale);

// What came of a save.
struct ChronosSave
{
    bool completed = false; // the run is stored: the caller refreshes the records panel
    // The records file was made by this save, beside the installation's older one, whose records
    // it does not carry over: the driver is to be told (recordsFileNotice()).
    bool madeRecordsFile = false;
};

// What the driver is told when the records file is made beside the installation's.
QString recordsFileNotice();

// Stores the run that just ended in the personal records (the stage timing loop calls it at the
// finish and when the game is closed during a run). Nothing is stored while the records are
// switched off, for a run at 89 percent without split 1, or without the database file. A finished
// run counts as driven whole: its progress becomes 100, and after a completed save 0. Gives what
// came of the save, or why a save that was due failed (a locked or broken database): the run's
// time is then not in the records, and the driver is to be told.
Result<ChronosSave> SaveRunToChronos(RecordsDatabase& database, RunRecord& run, bool useChronoManager,
                                     const QDateTime& now, const QLocale& locale = QLocale());

} // namespace pb
