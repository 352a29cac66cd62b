#pragma once

#include <QLabel>

namespace pb {

// A label that acts as a link: a click with the left button emits clicked().
class ClickableLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace pb
