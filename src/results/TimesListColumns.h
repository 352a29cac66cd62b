#pragma once

#include <array>

#include <QString>

namespace pb {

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
