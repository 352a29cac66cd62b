#include "rally/CarClassChoice.h"

#include <algorithm>

namespace pb {

CarClassChoice::CarClassChoice(QString title, std::vector<CarClassOption> options, int designOpening)
    : m_title(std::move(title)), m_options(std::move(options)), m_opening(designOpening)
{
    const auto firstEnabled =
        std::find_if(m_options.begin(), m_options.end(), [](const CarClassOption& o) { return o.enabled; });
    if (firstEnabled != m_options.end()) {
        m_opening = firstEnabled->number;
    }
    m_chosen = m_opening;
    m_result = m_opening;
}

CarClassChoice CarClassChoice::classes()
{
    return CarClassChoice(
        QStringLiteral("Car Choice"),
        {{0, QStringLiteral("WRC")}, {1, QStringLiteral("PWRC / SWRC")}, {2, QStringLiteral("JWRC")}}, 0);
}

CarClassChoice CarClassChoice::franceCup(const QString& carLabel)
{
    std::vector<CarClassOption> options;
    for (int cup = 1; cup <= 3; ++cup) {
        options.push_back({cup - 1, carLabel + QStringLiteral(" France Cup ") + QString::number(cup)});
    }
    return CarClassChoice(QStringLiteral("Car Choice"), std::move(options), 0);
}

CarClassChoice CarClassChoice::tarmacCup(const QStringList& serverTexts)
{
    std::vector<CarClassOption> options;
    for (int number = 1; number <= 5; ++number) {
        CarClassOption option{number, QStringLiteral("?")};
        if (number - 1 < serverTexts.size()) {
            const QString& text = serverTexts[number - 1];
            option.enabled = !text.isEmpty();
            if (option.enabled) {
                option.caption = text;
            }
        }
        options.push_back(option);
    }
    return CarClassChoice(QStringLiteral("France Tarmac Car"), std::move(options), 1);
}

void CarClassChoice::click(int number)
{
    const auto option = std::find_if(m_options.begin(), m_options.end(),
                                     [number](const CarClassOption& o) { return o.number == number; });
    if (option != m_options.end() && option->enabled) {
        m_chosen = number;
    }
}

} // namespace pb
