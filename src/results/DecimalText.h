#pragma once

#include <optional>

#include <QString>

namespace pb {

// A run counter as stored: at most 15 significant digits, no trailing zeros, a point as the
// decimal separator ("0.37", "1", "2.5"), whatever the user's locale.
QString counterText(double counter);

// A stored decimal number (a run counter, a stage length): a point or a comma as the decimal
// separator, since older files and other locales hold a comma; nothing for a text that is no number.
std::optional<double> decimalValue(const QString& text);

} // namespace pb
