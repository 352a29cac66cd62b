/*
 * Copies the current login state and profile settings into a new RallyConfig, field by field, so
 * the rally flow gets a snapshot. Settings changed later are not seen until this is called again.
 */
#include "app/RallySettings.h"

#include "app/LoginState.h"
#include "app/ProfileSettings.h"

namespace pb {

RallyConfig rallyConfigFor(const ConnectionState& connection, const ProfileSettings& settings,
                           const QString& programVersion, const QString& configVersion,
                           const QString& baseCaption)
{
    RallyConfig c;
    c.mode = connection.ConnectionMode;
    c.ServerBaseUrl = connection.ServerBaseUrl;
    c.UploadUrl = connection.UploadUrl;
    c.AccountNumber = settings.AccountNumber;
    c.LoginName = settings.LoginName;
    c.Password = settings.Password;
    c.ProgramVersion = programVersion;
    c.ConfigVersion = configVersion;
    c.BaseCaption = baseCaption;
    c.PauseMode = settings.PauseMode;
    c.OnlineTimes = settings.OnlineTimes;
    c.OnlineDelay = settings.OnlineDelay;
    c.ProfileBypass = settings.ProfileBypass;
    c.ProfileSlot = settings.ProfileSlot;
    // ShowSplits is the one field that changes its name here, becoming Split.
    c.Split = settings.ShowSplits;
    c.OptionOnlineTimes = settings.OptionOnlineTimes;
    c.CompareDriverNumber = settings.CompareDriverNumber;
    c.PlaySound = settings.PlaySound;
    c.SoundFile = settings.SoundFile;
    c.GmtOffset = settings.GmtOffset;
    return c;
}

} // namespace pb
