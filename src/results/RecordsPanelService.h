#pragma once

#include <array>

#include <QString>

namespace pb {

// What the choice side of the main window asks of the results side: the personal records panel
// and the run's times list. The records subsystem implements it; the main window hands it over.
class RecordsPanelService
{
public:
    virtual ~RecordsPanelService() = default;

    // Refreshes the personal records panel for the current choice of the choice panel. Does
    // nothing while the records manager is switched off; never fails in a way the caller sees, so
    // it may follow any change of the choice.
    virtual void ShowChronoRecords() = 0;

    // Gives the times list the input focus (after a tyre pick, so the wheel does not keep
    // scrolling the tyre list).
    virtual void focusTimesList() = 0;
};

// The times list's columns, in the order rows are added, exported and reported.
inline constexpr int kTimesListColumnCount = 16;
inline std::array<QString, kTimesListColumnCount> timesListColumnHeaders()
{
    return {QStringLiteral("Name"),   QStringLiteral("Car"),           QStringLiteral("Mod"),
            QStringLiteral("Pack"),   QStringLiteral("Stage"),         QStringLiteral("Weather"),
            QStringLiteral("Split1"), QStringLiteral("Split2"),        QStringLiteral("Time"),
            QStringLiteral("%"),      QStringLiteral("Date and Hour"), QStringLiteral("Live Session"),
            QStringLiteral("#"),      QStringLiteral("Penalty"),       QStringLiteral("Status"),
            QStringLiteral("Light")};
}

} // namespace pb
