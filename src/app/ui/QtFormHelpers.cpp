/*
 * Small form helpers: removing or restoring a window's Close button while keeping it shown,
 * putting text on a label, button or group box, and painting a countdown.
 */
#include "app/ui/QtFormHelpers.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace pb {

void SetFormCloseEnabled(QWidget& form, bool removeClose)
{
    const bool visible = form.isVisible();
    Qt::WindowFlags flags = form.windowFlags();
    if (removeClose) {
        // The hint flags count only once the window asks for its own title-bar buttons.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint;
        // With the customise hint set, clearing only this flag keeps the other title-bar buttons.
        flags &= ~Qt::WindowCloseButtonHint;
    } else {
        // Without the customise hint the window system picks its default title-bar buttons again.
        flags &= ~Qt::CustomizeWindowHint;
        flags |= Qt::WindowCloseButtonHint;
    }
    form.setWindowFlags(flags);
    if (visible) {
        form.show(); // changing the flags hides a shown window
    }
}

void showCaption(QWidget& control, const QString& caption)
{
    // Tried as label, then button, then group box; any other widget is left as it was.
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        button->setText(caption);
    } else if (auto* box = qobject_cast<QGroupBox*>(&control)) {
        box->setTitle(caption);
    }
}

void applyCountdown(QLabel& label, const Countdown& countdown)
{
    QPalette palette = label.palette();
    // Only the text colour changes; the label's other palette roles are kept.
    palette.setColor(QPalette::WindowText, QColor(countdown.red, countdown.green, countdown.blue));
    label.setPalette(palette);
    label.setText(countdown.text);
}

} // namespace pb
