#pragma once

namespace pb {

class OpenFileDialog;
class Prompter;
class SoundPlayer;
class Waiter;
struct ProfileSettings;

namespace platform {
class SettingsStore;
}

// What the settings and game-configuration dialogs work with: the profile's settings and their
// store, and the services that show, play or pick something.
struct DialogServices
{
    ProfileSettings& settings;
    platform::SettingsStore& store;
    Prompter& prompter;
    Waiter& waiter;
    SoundPlayer& sound;
    OpenFileDialog& openFile; // remembers its folder for the whole run
};

} // namespace pb
