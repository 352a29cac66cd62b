#pragma once

#include <QObject>

#include "core/Sound.h"

class QSoundEffect;

namespace pb {

// Plays waves with Qt Multimedia. play() returns at once; a new sound replaces one still playing.
// Without a sound device nothing is heard and nothing is reported.
class QtSoundPlayer final : public QObject, public SoundPlayer
{
    Q_OBJECT
public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    void playWave(const QString& path) override;

private:
    QSoundEffect* m_effect;
};

} // namespace pb
