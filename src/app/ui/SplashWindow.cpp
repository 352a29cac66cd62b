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

QRegion opaqueRegion(const QImage& picture, const QColor& key)
{
    // Runs of drawn pixels, row by row.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb keyRgb = key.rgb() & 0x00FFFFFF;
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && (line[x] & 0x00FFFFFF) == keyRgb) {
                ++x;
            }
            const int start = x;
            while (x < image.width() && (line[x] & 0x00FFFFFF) != keyRgb) {
                ++x;
            }
            if (x > start) {
                region += QRect(start, y, x - start, 1);
            }
        }
    }
    return region;
}

// Not kept above other windows: the first start's settings dialog and the start-up's messages
// appear while it is on screen, and must not open hidden behind it.
SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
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
    setMask(opaqueRegion(m_picture, key));
    return true;
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

} // namespace pb
