/*
 * Turns a label into a link: a pointing-hand cursor over it, and clicked() on a left-button
 * release inside it.
 */
#include "app/ui/ClickableLabel.h"

#include <QMouseEvent>

namespace pb {

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, after the press was dragged off, emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace pb
