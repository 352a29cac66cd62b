/*
 * Turns a run that just ended into a row key and a save request for the records database, and
 * writes the save date. SaveRunToChronos checks, in order, the switch, the 89 percent start case,
 * the key and the database file, then converts the three time texts to counts and hands a RunSave
 * to the database. Only a stored save resets the run's progress.
 */
#include "results/RecordsSave.h"

#include "core/TimeText.h"

namespace pb {

std::optional<RecordsKey> recordsKeyOf(const RunRecord& run)
{
    // The key rests on the stage text; a stage key that does not parse leaves the run without a
    // row, so nothing is stored or compared.
    const std::optional<StageKey> stage = StageKey::parse(run.RunStageKey);
    if (!stage) {
        return std::nullopt;
    }
    return RecordsKey{*stage,     run.RunDriver,  run.RunPack, run.RunCarSlot,
                      run.RunMod, run.RunWeather, run.RunTyre, run.RunLight};
}

QString generalDateText(const QDateTime& when, const QLocale& locale)
{
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long time format may end in the zone ("t", "tttt"); a stored date never carries one.
    timeFormat.remove(QLatin1Char('t'));
    // trimmed() drops the space a zone placeholder leaves behind: "HH:mm:ss t" becomes "HH:mm:ss "
    // and then "HH:mm:ss".
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat.trimmed());
}

QString recordsFileNotice()
{
    return QStringLiteral(
        "Your personal records are kept from now on in Chronos\\Chronos.sqlite, beside the records file of "
        "the installation (Chronos\\Chronos.mdb), which this program cannot read. The records of that file "
        "are not carried over; the file itself is left as it is.");
}

Result<ChronosSave> SaveRunToChronos(RecordsDatabase& database, RunRecord& run, bool useChronoManager,
                                     const QDateTime& now, const QLocale& locale)
{
    if (!useChronoManager) {
        return ChronosSave{};
    }
    const int split1 = txttocc(run.RunSplit1);
    const int split2 = txttocc(run.RunSplit2);
    const int time = txttocc(run.RunTime);
    // A run stopped at 89 percent before split 1 is the game's own start, not a run.
    if (run.RunProgress == 89 && split1 == 0) {
        return ChronosSave{};
    }
    const QString saveTime = generalDateText(now, locale);
    const std::optional<RecordsKey> key = recordsKeyOf(run);
    if (!key || !database.exists()) {
        return ChronosSave{};
    }
    // A run with a finish time weighs fully in the mileage counters; an unfinished run weighs by
    // the percent it reached.
    const qint16 progress = time > 0 ? qint16(100) : run.RunProgress;
    const RunSave save{*key,   run.RunCar, run.RunSession, run.RunSplit1, run.RunSplit2, run.RunTime,
                       split1, split2,     time,           progress,      saveTime};
    const Result<SavedRun> saved = database.saveRun(save);
    if (!saved.ok()) {
        return Status::failure(
            QStringLiteral("The time of this run could not be stored in the personal records: %1")
                .arg(saved.status().message()));
    }
    // Every failure returns before this point, so only a stored save clears the progress.
    run.RunProgress = 0;
    return ChronosSave{true, saved->madeRecordsFile};
}

} // namespace pb
