#pragma once

namespace pb {

// Positions in the choice panel's fixed lists that the rules and the starts name.
namespace choice {

// cmbMod
inline constexpr int ModChoose = 0;
inline constexpr int ModTarmac = 1;
inline constexpr int ModGravel = 2;
inline constexpr int ModSnow = 3;
inline constexpr int ModNormal = 4;
inline constexpr int ModMix = 5;
inline constexpr int ModMonteCarlo = 6;
// cmbCountry
inline constexpr int CountryFrance = 3;
// cmbWeather
inline constexpr int WeatherGood = 0;
inline constexpr int WeatherBad = 2;
inline constexpr int WeatherCloudy = 7;
// cmbNight
inline constexpr int LightDaylight = 0;
inline constexpr int LightNight = 1;
inline constexpr int LightDusk = 2;
// cmbPack
inline constexpr int PackOwnCars = 0;

} // namespace choice
} // namespace pb
