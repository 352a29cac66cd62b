#include "app/ui/SplashWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

// The splash picture lives in this static library; its resources must be registered by hand.
static void registerSplashResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(app_ui_resources);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace pb {

QBitmap opaqueMask(const QImage& picture, const QColor& key)
{
    // MaskOutColor: the key colour is what the mask leaves out.
    const QImage mask =
        picture.convertToFormat(QImage::Format_RGB32).createMaskFromColor(key.rgb(), Qt::MaskOutColor);
    return QBitmap::fromImage(mask);
}

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    registerSplashResources();
    m_picture.load(QStringLiteral(":/app/splash.png"));
    if (!m_picture.isNull()) {
        setFixedSize(m_picture.size());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    setWindowOpacity(1.0);
    MakeTransparent(kSplashKeyColour);
}

bool SplashWindow::MakeTransparent(const QColor& key)
{
    if (m_picture.isNull()) {
        return false;
    }
    setMask(opaqueMask(m_picture, key));
    return true;
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

} // namespace pb
