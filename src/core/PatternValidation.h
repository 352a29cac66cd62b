#pragma once

#include <QString>

namespace pb {

class Prompter;

// The pattern as the input checks write it, made acceptable to QRegularExpression: a hyphen that
// follows a class escape inside brackets ("[a-zA-Z0-9\s-_.]") stands for itself, as the checks
// mean it, so it is escaped; a range engine would otherwise refuse the class.
QString literalHyphenPattern(const QString& pattern);

// Tests the text against the pattern, ignoring letter case. When it does not match (or the pattern
// cannot be read), the message is shown with an OK button and the program's title, and the result
// is false.
bool ValidatePattern(Prompter& prompter, const QString& pattern, const QString& text, const QString& message);

} // namespace pb
