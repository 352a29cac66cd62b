#include "app/ui/LoginServices.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "core/Messages.h"

namespace pb {

void applyCaptions(QWidget& window, const QString& gamePath, const QString& language, const QString& section,
                   const QStringList& controlNames,
                   const std::function<QString(const QString& name, const QString& value)>& format)
{
    const auto file = captionFile(gamePath, language);
    if (!file) {
        return;
    }
    for (const QString& name : controlNames) {
        QWidget* control = window.findChild<QWidget*>(name);
        if (control == nullptr) {
            continue;
        }
        QString caption = captionText(*file, section, name);
        if (format) {
            caption = format(name, caption);
        }
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(caption);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(caption);
        } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
            box->setTitle(caption);
        }
    }
}

} // namespace pb
