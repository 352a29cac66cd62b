/*
 * Draws a random free-play choice. Each FractionSource value is scaled to a position in a list and
 * set there, in an order where earlier picks refill later lists.
 */
#include "prep/RandomChoice.h"

#include <cmath>
#include <cstdint>

#include "prep/ChoicePanelControls.h"

namespace pb {
namespace {

int drawPosition(double f, int count)
{
    // An f below 1 keeps the result within 0..count-1; an empty list gives 0.
    return static_cast<int>(std::floor(f * count));
}

bool isSeparator(const QString& text)
{
    return text.startsWith(QLatin1String("---"));
}

} // namespace

double fractionForSecondOfDay(int secondOfDay)
{
    // splitmix64: neighbouring seconds give unrelated fractions.
    std::uint64_t z = static_cast<std::uint64_t>(secondOfDay) + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits scaled by 2^-53 give a double with 0 <= f < 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

FractionSource clockFraction()
{
    return [] { return fractionForSecondOfDay(QTime::currentTime().msecsSinceStartOfDay() / 1000); };
}

void cmdRandom_Click(ChoicePanelControls& p, const FractionSource& fraction)
{
    const bool pictureVisible = p.PicImage.isVisible();

    p.cmbWeather.setCurrentIndex(drawPosition(fraction(), p.cmbWeather.count()));
    p.cmbNight.setCurrentIndex(drawPosition(fraction(), p.cmbNight.count()));
    p.cmbCountry.setCurrentIndex(drawPosition(fraction(), p.cmbCountry.count()));
    // Counted after the country's handler refilled the stage list.
    p.cmbStage.setCurrentIndex(drawPosition(fraction(), p.cmbStage.count()));
    // Drawing over count-1 and adding 1 skips position 0. With 5 entries, f = 0.9 gives floor(3.6)
    // + 1 = 4.
    p.cmbMod.setCurrentIndex(drawPosition(fraction(), p.cmbMod.count() - 1) + 1);
    p.cmbPack.setCurrentIndex(drawPosition(fraction(), p.cmbPack.count() - 1) + 1);

    const int cars = p.cmbCar.count();
    int car = drawPosition(fraction(), cars);
    // A separator falls back to a scan from the top for the first slot that is not a separator.
    if (isSeparator(p.cmbCar.itemText(car))) {
        car = 0;
        while (car < cars && isSeparator(p.cmbCar.itemText(car))) {
            ++car;
        }
    }
    p.cmbCar.setCurrentIndex(car); // past the list when every slot is a separator: refused

    p.PicImage.setVisible(pictureVisible);
}

} // namespace pb
