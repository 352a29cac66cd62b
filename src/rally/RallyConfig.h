#pragma once

#include <QString>

#include "core/HttpTransfer.h"

namespace pb {

// What the rally flow reads of the login and the profile settings. The program keeps one and
// updates it when the driver logs in or changes the settings; the flow reads it when it acts.
struct RallyConfig
{
    ConnectionMode mode = ConnectionMode::PlayAlone;
    QString ServerBaseUrl; // ends in "/"
    QString UploadUrl;     // the upload server, ends in "/": the re-send window's first base
    QString AccountNumber;
    QString LoginName;
    QString Password; // the account's password, which the rally and session lists ask for
    QString ProgramVersion = QStringLiteral("0.6");
    QString ConfigVersion;
    QString BaseCaption;

    int PauseMode = 1000;      // milliseconds, the base wait around game starts and closes
    int OnlineTimes = 1;       // 1: comparisons shown in the game (the display patch)
    int Split = 1;             // 0: the game's own split display is switched off
    int OptionOnlineTimes = 0; // what the in-game comparison shows, 0..5
    float OnlineDelay = 5.0f;  // seconds an in-game message shows, 2..15
    int CompareDriverNumber = 0;
    int PlaySound = 1;                        // 1: the start sound plays
    QString SoundFile;                        // "" for the built-in sound
    QString GmtOffset = QStringLiteral("+1"); // the driver's time zone as stored ("+1", "-5", "0")
    int ProfileBypass = 0;                    // 1: the menu driver picks the game profile by itself
    int ProfileSlot = 0;                      // the game profile 0..9 it picks
};

} // namespace pb
