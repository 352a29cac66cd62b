#pragma once

#include <optional>

#include <QString>

#include "core/HttpTransfer.h"

namespace pb {

namespace platform {
class SettingsStore;
}

// How the driver is connected, as the login leaves it: read by the main window and the rally flow.
// The page prefix of the per-session pages belongs to the rally state, which clears it with the
// session; the main window's load sets it for the mode.
struct ConnectionState
{
    pb::ConnectionMode ConnectionMode = pb::ConnectionMode::PlayAlone;
    bool LiveServerFound = false; // the discovery of the last online login found a server
    QString ServerBaseUrl;        // base of every server page of the session, ends in "/"
    QString UploadUrl;            // base of the association's upload server
    QString LiveSite;             // the profile's own live server, when set by hand
};

// The mode of a login window's mode button (0 play alone, 1 public sessions, 2 championships);
// nothing for any other index.
std::optional<ConnectionMode> connectionModeOfButton(int index);

// The outside addresses and the values a build may need to change without a rebuild. Each comes
// from the store (application "Pitboard2010", section "Program") with a built-in default.
struct ServerAddresses
{
    QString fixedServer;     // the association's fixed web server: "update.txt" and the pointer files
    QString webSite;         // the association's web site (its own "update.txt" for the notice)
    QString gameSite;        // the game's web site
    QString uploadServer;    // the upload server of the times-sending window
    QString forumServer;     // the association's forum, whose chat page the Chat menu opens
    QString localTestServer; // the developer's local server
    QString btbToolSite;     // the BTB track-building tool's web site
    QString developerGamePath;
    QString developerExeName; // the executable name that offers the local run
    QString defaultPassword;  // the password of an empty password box
};

inline constexpr const char* kProgramSettingsSection = "Program";

// Keys of the "Program" section and their defaults.
inline constexpr const char* kFixedServerKey = "FixedServer";
inline constexpr const char* kWebSiteKey = "WebSite";
inline constexpr const char* kGameSiteKey = "GameSite";
inline constexpr const char* kUploadServerKey = "UploadServer";
inline constexpr const char* kForumServerKey = "ForumServer";
inline constexpr const char* kLocalTestServerKey = "LocalTestServer";
inline constexpr const char* kBtbToolSiteKey = "BtbToolSite";
inline constexpr const char* kDeveloperGamePathKey = "DeveloperGamePath";
inline constexpr const char* kDefaultPasswordKey = "DefaultPassword";

ServerAddresses loadServerAddresses(platform::SettingsStore& store);

// Makes a base address end in "/".
QString withTrailingSlash(const QString& base);

// The text without the line breaks (CR, LF) at its end.
QString withoutTrailingLineBreak(const QString& text);

// Compares two versions as dotted numbers ("0.10" is newer than "0.6"); a part that is not a
// number is compared as text; missing parts count as zero. Negative, zero or positive.
int compareVersions(const QString& a, const QString& b);

} // namespace pb
