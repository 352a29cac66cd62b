#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

namespace pb {

// The colour of the splash picture that is not drawn: what lies behind shows through.
inline const QColor kSplashKeyColour(24, 28, 30);

// The drawn part of a picture: every pixel except those of exactly the key colour.
QRegion opaqueRegion(const QImage& picture, const QColor& key);

// The splash window shown while the login window loads: a frameless picture whose key-coloured
// pixels are cut out of the window, fully opaque elsewhere.
class SplashWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // Cuts the key colour out of the window; false (a plain window) when the picture is missing.
    bool MakeTransparent(const QColor& key);

    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace pb
