#include "results/TimeCount.h"

#include <cmath>
#include <cstdlib>

namespace pb::results {
namespace {

// The leading number of a field (blanks ignored, an optional sign, digits, an optional point and
// digits), a fraction rounded half to even; a field holding no number counts 0.
int fieldValue(const QString& field)
{
    QString text = field;
    text.remove(QLatin1Char(' '));
    int end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+'))) {
        ++end;
    }
    while (end < text.size() && text[end].isDigit()) {
        ++end;
    }
    if (end < text.size() && text[end] == QLatin1Char('.')) {
        ++end;
        while (end < text.size() && text[end].isDigit()) {
            ++end;
        }
    }
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    return ok ? static_cast<int>(std::nearbyint(value)) : 0;
}

QString twoDigits(int value)
{
    return value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

} // namespace

int hundredthsOf(const QString& timeText)
{
    return fieldValue(timeText.mid(0, 2)) * 6000 + fieldValue(timeText.mid(3, 2)) * 100 +
           fieldValue(timeText.mid(6, 2));
}

QString timeTextOf(int hundredths)
{
    if (hundredths < 1) {
        return QStringLiteral("--:--.--");
    }
    const int minutes = hundredths / 6000;
    const int rest = hundredths - minutes * 6000;
    const int seconds = rest / 100;
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds) + QLatin1Char('.') +
           twoDigits(rest - seconds * 100);
}

} // namespace pb::results
