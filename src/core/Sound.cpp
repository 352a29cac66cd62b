/*
 * Maps built-in sound names to resource paths and hands a sound to the SoundPlayer only after its
 * path checks out. The start sound picks the driver's file or the built-in one.
 */
#include "core/Sound.h"

#include <QFileInfo>

// The built-in sounds live in this static library; its resources must be registered by hand.
static void registerSoundResources()
{
    // The static local runs the lambda once, so the resources are registered on the first lookup
    // only, before any path is resolved.
    static const bool registered = [] {
        Q_INIT_RESOURCE(core_resources);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace pb {

QString soundResourcePath(const QString& name)
{
    registerSoundResources();
    if (name.compare(QLatin1String("entree"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral(":/sounds/entree.wav");
    }
    return QString();
}

void PlayResourceWave(SoundPlayer& player, const QString& name)
{
    const QString path = soundResourcePath(name);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        player.playWave(path);
    }
}

void PlaySoundFile(SoundPlayer& player, const QString& path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        player.playWave(path);
    }
}

void PlayStartSound(SoundPlayer& player, const QString& soundFile)
{
    if (!soundFile.trimmed().isEmpty()) {
        PlaySoundFile(player, soundFile);
    } else {
        PlayResourceWave(player, QStringLiteral("entree"));
    }
}

} // namespace pb
