/*
 * Writes run counters with a point as the decimal separator and reads decimals written with a
 * point or a comma.
 */
#include "results/DecimalText.h"

namespace pb {

QString counterText(double counter)
{
    QString text = QString::number(counter, 'g', 15);
    // Exponent form is redone in fixed notation and trimmed: 1e-05 gives "0.000010000000000" and
    // then "0.00001". For 1e+20 the '.' is chopped last, which ends the loop and keeps the integer
    // zeros.
    if (text.contains(QLatin1Char('e'))) {
        text = QString::number(counter, 'f', 15);
        while (text.contains(QLatin1Char('.')) &&
               (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.')))) {
            text.chop(1);
        }
    }
    return text;
}

std::optional<double> decimalValue(const QString& text)
{
    QString number = text.trimmed();
    // A comma becomes the point only when no point is present: "2,5" reads as 2.5, but "1.234,5"
    // stays as it is and fails to parse.
    if (!number.contains(QLatin1Char('.'))) {
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace pb
