/*
 * Looks up localised texts in a language file below the game folder, whose path languageFilePath
 * builds from the language code. MessageTexts keeps the folder and language and calls
 * ReadIniString on each lookup, falling back to the caller's default; captionFile checks the file
 * once and captionText then reads each caption as it stands.
 */
#include "core/Messages.h"

#include <utility>

#include <QFileInfo>

#include "core/GamePath.h"
#include "core/Ini.h"

namespace pb {

QString languageFilePath(const QString& gamePath, const QString& language)
{
    return gameFile(gamePath, QStringLiteral("Eyoda7698\\lang\\") + language + QStringLiteral(".lang"));
}

MessageTexts::MessageTexts(QString gamePath, QString language)
    : m_gamePath(std::move(gamePath)), m_language(std::move(language))
{}

QString MessageTexts::GetMessageText(const QString& id, const QString& defaultText) const
{
    if (m_language.isEmpty()) {
        return defaultText;
    }
    const QString file = languageFilePath(m_gamePath, m_language);
    if (!QFileInfo(file).isFile()) {
        return defaultText;
    }
    QString text = ReadIniString(file, QStringLiteral("Messages"), id);
    // Leading and trailing blanks are stripped by the INI reader, hence the escapes.
    text.replace(QStringLiteral("{space}"), QStringLiteral(" "), Qt::CaseSensitive);
    text.replace(QStringLiteral("{return}"), QStringLiteral("\r\n"), Qt::CaseSensitive);
    // A key that is missing, or empty after the replacements, gives the default; for example, id
    // "M13" absent from the section returns defaultText unchanged.
    return text.isEmpty() ? defaultText : text;
}

std::optional<QString> captionFile(const QString& gamePath, const QString& language)
{
    if (language.isEmpty()) {
        return std::nullopt;
    }
    QString file = languageFilePath(gamePath, language);
    if (!QFileInfo(file).isFile()) {
        return std::nullopt;
    }
    return file;
}

QString captionText(const QString& captionFile, const QString& section, const QString& controlName)
{
    return ReadIniString(captionFile, section, controlName);
}

} // namespace pb
