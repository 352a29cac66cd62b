#include "app/ui/WrappingLabel.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace pb {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

QMargins WrappingLabel::textMargins() const
{
    const int m = margin();
    return contentsMargins() + QMargins(m, m, m, m);
}

qreal WrappingLabel::layOut(QTextLayout& layout, qreal width) const
{
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(shown);
    layout.setFont(font());
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

bool WrappingLabel::hasHeightForWidth() const
{
    return true;
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins margins = textMargins();
    QTextLayout layout;
    const qreal height = layOut(layout, width - margins.left() - margins.right());
    return static_cast<int>(std::ceil(height)) + margins.top() + margins.bottom();
}

QSize WrappingLabel::sizeHint() const
{
    // The text on one line, as a label asks for it, but no wider than about eighty characters, as a
    // word-wrapped label does.
    const int width = std::min(QLabel::sizeHint().width(), fontMetrics().averageCharWidth() * 80);
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const
{
    // Any width holds the text; the height of one line at least.
    return {0, QLabel::minimumSizeHint().height()};
}

void WrappingLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const QRect room = rect() - textMargins();
    QTextLayout layout;
    const qreal height = layOut(layout, room.width());
    // Placed in the label's height as a label places its text; the option placed each line across.
    qreal top = room.top();
    if (alignment() & Qt::AlignBottom) {
        top += room.height() - height;
    } else if (alignment() & Qt::AlignVCenter) {
        top += (room.height() - height) / 2;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(room.left(), top));
}

} // namespace pb
