/*
 * Rewrites input-check patterns so QRegularExpression accepts them, then tests text against them
 * ignoring case. literalHyphenPattern walks the pattern once, tracking whether it is inside a
 * bracket class. ValidatePattern compiles the rewritten pattern and reports a failed match or an
 * unreadable pattern through the Prompter.
 */
#include "core/PatternValidation.h"

#include <QRegularExpression>

#include "core/Prompter.h"

namespace pb {

QString literalHyphenPattern(const QString& pattern)
{
    QString result;
    result.reserve(pattern.size() + 4);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A lone backslash at the very end fails this test and is copied as a plain character.
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            const QChar escaped = pattern.at(i + 1);
            result += c;
            result += escaped;
            ++i;
            const bool classEscape = QStringLiteral("dDsSwW").contains(escaped);
            // Only a hyphen right after \d, \D, \s, \S, \w or \W inside brackets, and not just
            // before the closing bracket, is escaped. "[0-9\s-_.]" becomes "[0-9\s\-_.]", while
            // "[\s-]" stays as it is.
            if (inClass && classEscape && i + 2 < pattern.size() && pattern.at(i + 1) == QLatin1Char('-') &&
                pattern.at(i + 2) != QLatin1Char(']')) {
                result += QLatin1String("\\-");
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('[') && !inClass) {
            inClass = true;
            result += c;
            // A "]" right after "[" or "[^" is a member, not the end.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('^')) {
                result += pattern.at(++i);
            }
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char(']')) {
                result += pattern.at(++i);
            }
            continue;
        }
        if (c == QLatin1Char(']') && inClass) {
            inClass = false;
        }
        result += c;
    }
    return result;
}

bool ValidatePattern(Prompter& prompter, const QString& pattern, const QString& text, const QString& message)
{
    const QRegularExpression expression(literalHyphenPattern(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    // match searches anywhere in the text, so only anchors in the pattern make it cover the whole
    // text.
    if (expression.isValid() && expression.match(text).hasMatch()) {
        return true;
    }
    prompter.tell(message);
    return false;
}

} // namespace pb
