/*
 * Plays wave files through one reused QSoundEffect, a Qt child of the player.
 */
#include "app/ui/QtSoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace pb {

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent), m_effect(new QSoundEffect(this)) {}

void QtSoundPlayer::playWave(const QString& path)
{
    // A path starting with ":/" is a Qt resource and becomes "qrc:/..."; any other path is a local
    // file.
    const QUrl source =
        path.startsWith(QLatin1String(":/")) ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
    m_effect->stop();
    if (m_effect->source() != source) {
        m_effect->setSource(source);
    }
    m_effect->play();
}

} // namespace pb
