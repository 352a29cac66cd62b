#pragma once

#include <QLabel>

class QTextLayout;

namespace pb {

// A label of plain text that wraps to the width its layout gives it: at the blanks, and inside a
// word too long for a line, so that a text of any length shows whole, its height growing with the
// lines, and never widens its window. (A word-wrapped QLabel lets such a word run past its edge,
// and asks for its whole width as its minimum.) A text that fits shows on one line, as a label's.
class WrappingLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The room around the text: the frame and the label's margin.
    QMargins textMargins() const;
    // Lays the text out in lines of this width; returns their height.
    qreal layOut(QTextLayout& layout, qreal width) const;
};

} // namespace pb
