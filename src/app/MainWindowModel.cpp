/*
 * Holds the main window's helpers that need no widgets: the caption text, the surface names,
 * per-mode page names and prefixes, the help and results addresses built from server bases, and
 * the rule that brings a stored window rectangle back onto a screen. Each function's result
 * depends only on its arguments; SurfaceNames returns a function-local static list that is built
 * on its first call.
 */
#include "app/MainWindowModel.h"

#include <algorithm>

#include <QUrl>

namespace pb {

QString baseCaption(const QString& programVersion, const QString& configVersion)
{
    return QStringLiteral("Interface Pitboard2010 ") + programVersion + QStringLiteral(" - ") + configVersion;
}

const std::array<QString, 6>& SurfaceNames()
{
    static const std::array<QString, 6> names = {QStringLiteral("Tarmac"), QStringLiteral("Gravel"),
                                                 QStringLiteral("Snow"),   QStringLiteral("Normal"),
                                                 QStringLiteral("Mix"),    QStringLiteral("Monte-Carlo")};
    return names;
}

std::optional<QString> pagePrefixForMode(ConnectionMode mode)
{
    switch (mode) {
    case ConnectionMode::Public:
        return QStringLiteral("public_");
    case ConnectionMode::Championship:
        // An empty prefix is not the same as nullopt. It sets the prefix to nothing, whereas play
        // alone leaves the prefix untouched.
        return QString();
    case ConnectionMode::PlayAlone:
        break;
    }
    return std::nullopt;
}

bool newsAnswerShowsButton(const QString& answer)
{
    return answer == QLatin1String("ok");
}

QString startPageName(ConnectionMode mode)
{
    switch (mode) {
    case ConnectionMode::Public:
        return QStringLiteral("public_moment.asp");
    case ConnectionMode::Championship:
        return QStringLiteral("live_week.asp");
    case ConnectionMode::PlayAlone:
        break;
    }
    return {};
}

QString helpPageUrl(const QString& serverBaseUrl, const QString& fixedServer)
{
    if (!serverBaseUrl.isEmpty()) {
        return serverBaseUrl + QStringLiteral("aide_logiciel.asp?acces=log");
    }
    // Only the fixed server's scheme and authority are kept, so any path in it is dropped before
    // the help page's own path is added.
    const QUrl fixed(fixedServer);
    return fixed.scheme() + QStringLiteral("://") + fixed.authority() +
           QStringLiteral("/x/aide_logiciel.asp?acces=log");
}

QString contractualTimesUrl(const QString& serverBaseUrl)
{
    return serverBaseUrl + QStringLiteral("temps_forfaitaires.asp?autonome=1");
}

QString liveResultsSiteUrl(const QString& webSite)
{
    const QUrl site(webSite);
    // Any path or query on the web site's address is dropped in the same way; only its host and
    // scheme are kept.
    return site.scheme() + QStringLiteral("://") + site.authority() + QStringLiteral("/tarvolive10");
}

WindowRect placeOnDesktop(const WindowRect& stored, const std::vector<WindowRect>& screens)
{
    if (screens.empty()) {
        return stored;
    }
    // Two rectangles meet only when they overlap on both axes with strict comparisons, so a window
    // that merely touches a screen's edge counts as off it.
    const auto meets = [&stored](const WindowRect& screen) {
        return stored.left < screen.left + screen.width && screen.left < stored.left + stored.width &&
               stored.top < screen.top + screen.height && screen.top < stored.top + stored.height;
    };
    if (std::any_of(screens.begin(), screens.end(), meets)) {
        return stored;
    }
    // Only the position moves. Width and height stay the same, so a large window can still reach
    // past the first screen.
    WindowRect moved = stored;
    moved.left = screens.front().left;
    moved.top = screens.front().top;
    return moved;
}

} // namespace pb
