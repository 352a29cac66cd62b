/*
 * Sets a window's title and the texts of its named controls from one section of the language file
 * that captionFile finds.
 */
#include "rally/ui/WindowCaptions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "core/Messages.h"

namespace pb {

void applyWindowCaptions(QWidget& window, const QString& gamePath, const QString& language,
                         const QString& section, const QStringList& controlNames)
{
    const std::optional<QString> file = captionFile(gamePath, language);
    if (!file) {
        // With no file for this path and language, every text stays as it was built.
        return;
    }
    window.setWindowTitle(captionText(*file, section, QStringLiteral("Title")));
    for (const QString& name : controlNames) {
        const QString caption = captionText(*file, section, name);
        // findChildren searches all descendants and may return several widgets with one name; each
        // gets the caption, and widgets that are not labels, buttons or group boxes are left
        // alone.
        for (QWidget* control : window.findChildren<QWidget*>(name)) {
            if (auto* label = qobject_cast<QLabel*>(control)) {
                label->setTextFormat(Qt::PlainText); // a caption is never read as markup
                label->setText(caption);
            } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                button->setText(caption);
            } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
                box->setTitle(caption);
            }
        }
    }
}

} // namespace pb
