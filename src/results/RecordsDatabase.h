#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "core/Result.h"

namespace pb {

// The two integers of a stage key "country_stage" (country group and stage position in the
// choice lists). A stage's records table is named after them and after nothing else, so no text
// from outside ever becomes part of a statement.
struct StageKey
{
    int country = 0;
    int stage = 0;

    // "3_5", as the mileage table stores it and the runs name it.
    QString text() const;
    // Reads "3_5" (blanks around each number allowed); nothing for anything else, negative
    // numbers included.
    static std::optional<StageKey> parse(const QString& text);

    bool operator==(const StageKey&) const = default;
};

// One configuration's row key: the driver key ("number - login"), the car pack, the car slot,
// the mod, weather, tyre and light positions, on one stage.
struct RecordsKey
{
    StageKey stage;
    QString driver;
    QString pack;
    int slot = 0;
    int mod = 0;
    int weather = 0; // weather 7 is stored as 0; the key is taken as given
    int tyre = 0;
    int light = 0;

    bool operator==(const RecordsKey&) const = default;
};

// One row as stored: the text of each column by its name, names compared without case. A column
// that holds no value (never written) is absent, which is not the same as an empty text.
class StoredRow
{
public:
    qint64 id = 0;

    std::optional<QString> value(const QString& column) const;
    void set(const QString& column, std::optional<QString> text);

private:
    std::map<QString, QString> m_values; // by lower-case name
};

// One row of the mileage table as the mileage sums read it.
struct MileageRow
{
    QString stage;   // the stage key text, "12_4"
    QString counter; // the run counter as stored
};

// Which of the driver's mileage rows to sum: all of them, those of one pack and car slot, or
// those of one mod on one stage.
struct MileageQuery
{
    QString driver;
    std::optional<QString> pack; // with slot
    int slot = 0;
    std::optional<int> mod; // with stage
    StageKey stage;
};

// One run to store, with what the caller has worked out before the database is opened.
struct RunSave
{
    RecordsKey key;
    QString car;
    QString session; // the rally or session, "" outside one; stored with blanks for "_"
    QString split1;  // the run's time texts as the run gave them, "" where it did not get there
    QString split2;
    QString time;
    int split1Count = 0; // the same in hundredths (0: no time)
    int split2Count = 0;
    int timeCount = 0;
    int progress = 0; // percent of the stage driven; 100 for a finished run
    QString saveTime; // the save's date and time as the user's locale writes it
};

// What a save did besides storing the run.
struct SavedRun
{
    // The file the records are kept in was made for this save, beside the installation's older
    // records file, whose records it does not hold.
    bool madeRecordsFile = false;
};

// The personal records database. Every operation opens the file for itself and releases it at
// its end. A game folder without a records file has no database: nothing makes one there.
class RecordsDatabase
{
public:
    virtual ~RecordsDatabase() = default;

    // Whether the game folder has its records file.
    virtual bool exists() const = 0;

    // The stage row of the key; nothing when the stage has no table or no such row. Fails only
    // when the database cannot be opened.
    virtual Result<std::optional<StoredRow>> stageRow(const RecordsKey& key) = 0;

    // The driver's mileage rows the query selects, in the database's order. Fails only when the
    // database cannot be opened; a query that cannot run gives no row.
    virtual Result<std::vector<MileageRow>> mileageRows(const MileageQuery& query) = 0;

    // Stores the run: the stage row's best runs, ideal sectors and counter, and the mileage row.
    // A statement that fails is skipped and the rest goes on. Fails, having stored nothing, when
    // the database cannot be opened.
    virtual Result<SavedRun> saveRun(const RunSave& run) = 0;
};

} // namespace pb
