#pragma once

#include <array>
#include <cstddef>

#include <QString>

namespace pb {

// The sixteen columns of the run's times table, in their order on screen and in the exports.
enum class TimesColumn : int
{
    Name,        // driver number and login name
    Car,         //
    Mod,         //
    Pack,        // car pack
    Stage,       //
    Weather,     //
    Split1,      // time text
    Split2,      // time text
    Time,        // final or forfeit time text
    Percent,     // percent of the stage driven
    DateAndHour, // start of the run
    LiveSession, // rally or session of the run
    StageNumber, // stage number in the rally or session
    Penalty,     // "Yes" when penalised
    Status,      // "Finished", "Restarted", "Skipped", "Retired", "Jumped", "Car repair"
    Light,       //
};

inline constexpr std::size_t kTimesColumnCount = 16;

// The columns' titles as the table shows them and the CSV export writes them.
// clang-format off
inline constexpr std::array<const char*, kTimesColumnCount> kTimesColumnTitles = {
    "Name", "Car", "Mod", "Pack", "Stage", "Weather", "Split1", "Split2",
    "Time", "%", "Date and Hour", "Live Session", "#", "Penalty", "Status", "Light",
};
// clang-format on

// One row of the times table: one run, added at its start and filled in while it goes on. The
// start adds it, the rally flow fills it in, the exports read it.
struct TimesRow
{
    std::array<QString, kTimesColumnCount> cells{};

    QString& operator[](TimesColumn column) { return cells[static_cast<std::size_t>(column)]; }
    const QString& operator[](TimesColumn column) const { return cells[static_cast<std::size_t>(column)]; }

    bool operator==(const TimesRow&) const = default;
};

} // namespace pb
