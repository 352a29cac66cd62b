#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "app/MainLayout.h"
#include "core/HttpTransfer.h"

namespace pb {

// "Interface Pitboard2010 0.6 - for 1.2": the main window's normal caption, which the starts and
// the countdown put back after they changed it.
QString baseCaption(const QString& programVersion, const QString& configVersion);

// The display names of a stage's surface values 0 to 5, as the rally flow shows them.
const std::array<QString, 6>& SurfaceNames();

// The page prefix of the per-session pages of a mode; nothing in play-alone mode, which leaves the
// prefix as it is.
std::optional<QString> pagePrefixForMode(ConnectionMode mode);

// Only the exact answer "ok" to the news check shows the news button.
bool newsAnswerShowsButton(const QString& answer);

// The start page of an online mode on the live server, and the text page shown in its place when
// no live server answered at login.
QString startPageName(ConnectionMode mode);
inline constexpr const char* kNotConnectedPage = "about:not connected on server, Restart Pitboard";

// The help page: the live server's when the login gave one, else the association's fixed server's
// ("<fixed server>x/aide_logiciel.asp?acces=log").
QString helpPageUrl(const QString& serverBaseUrl, const QString& fixedServer);
// The contractual-times page; the bare page name when no server is known.
QString contractualTimesUrl(const QString& serverBaseUrl);
// The association's live-results site: "/tarvolive10" on the web site's host.
QString liveResultsSiteUrl(const QString& webSite);

// The folders of the game folder that the Folder pop-up opens, by menu entry.
struct GameFolderEntry
{
    const char* menuEntry;
    const char* folder;
};
inline constexpr GameFolderEntry kGameFolders[] = {
    {"FReplays", "Replays"},
    {"FMy7zFiles", "My7zFiles"},
    {"FSavedGames", "SavedGames"},
    {"FMyTimes", "MyTimes"},
};

// A window rectangle in twips.
struct WindowRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const WindowRect&) const = default;
};

// A stored window rectangle that lies off every screen (it meets none of their work areas) is
// moved to the first screen's top left corner, keeping its size; any other stays where it is.
WindowRect placeOnDesktop(const WindowRect& stored, const std::vector<WindowRect>& screens);

} // namespace pb
