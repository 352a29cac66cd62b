#pragma once

#include <optional>

#include <QString>

namespace pb {

// The language file of a language code: <game>\Eyoda7698\lang\<code>.lang.
QString languageFilePath(const QString& gamePath, const QString& language);

// Localised message texts from the language file's "Messages" section, each with the English
// default given by the place that shows it.
class MessageTexts
{
public:
    MessageTexts() = default;
    MessageTexts(QString gamePath, QString language);

    // The text of the id ("M13"), with "{space}" as a blank and "{return}" as CR LF (both
    // case-sensitive, applied to the value as ReadIniString gives it: stripped and cut to 254
    // characters); the default when no language is set, the file is missing, or the text is empty.
    QString GetMessageText(const QString& id, const QString& defaultText) const;

    const QString& gamePath() const { return m_gamePath; }
    const QString& language() const { return m_language; }

private:
    QString m_gamePath;
    QString m_language;
};

// Window captions: the language file to read a window's captions from, or nothing when no
// language is set or its file is missing (the designed captions then stay). Each caption is the
// value of the window's section and the control's name ("cmdRBR(0)" for an array element, "Title"
// for the window's own title), taken as it stands: a missing key gives an empty caption.
std::optional<QString> captionFile(const QString& gamePath, const QString& language);
QString captionText(const QString& captionFile, const QString& section, const QString& controlName);

} // namespace pb
