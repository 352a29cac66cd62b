#pragma once

#include <QString>

namespace pb {

// Plays wave sounds without holding the window thread. The widget side plays them with Qt
// Multimedia and stays silent when there is no sound device; tests record the requests.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // A file of the program's resources (soundResourcePath) or of the file system.
    virtual void playWave(const QString& path) = 0;
};

// The resource path of a built-in sound by its name, whatever its case ("entree" is the start
// sound); "" for a name the program does not carry.
QString soundResourcePath(const QString& name);

// Plays a built-in sound; an unknown name plays nothing.
void PlayResourceWave(SoundPlayer& player, const QString& name);

// Plays a sound file; a path that is not an existing file plays nothing.
void PlaySoundFile(SoundPlayer& player, const QString& path);

// The start sound: the driver's file when one is set, the built-in "entree" otherwise.
void PlayStartSound(SoundPlayer& player, const QString& soundFile);

} // namespace pb
