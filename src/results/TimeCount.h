#pragma once

#include <QString>

namespace pb::results {

// Hundredths of a second of a time text ("05:32.10" gives 33210), read by the fixed positions of
// minutes, seconds and hundredths; a text without a time ("--:--.--", "") gives 0.
int hundredthsOf(const QString& timeText);

// The time text of a count of hundredths; a count below 1 gives "--:--.--".
QString timeTextOf(int hundredths);

} // namespace pb::results
