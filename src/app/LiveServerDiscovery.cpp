/*
 * Finds the address of a usable live server. The configured live site is tried first; otherwise
 * the mode's pointer file on the fixed server names a candidate. Each address counts only when its
 * connexion_site.asp page answers exactly "ok". An empty result means none was found.
 */
#include "app/LiveServerDiscovery.h"

#include "app/LoginState.h"
#include "app/PageFetcher.h"

namespace pb {
namespace {

bool answersOk(PageFetcher& fetcher, const QString& base, int timeoutSeconds)
{
    // Exactly "ok": a server that says anything else (an error page, "OK") is not usable.
    return fetcher.getPage(base, QStringLiteral("connexion_site.asp"), {}, timeoutSeconds) ==
           QLatin1String("ok");
}

} // namespace

QString pointerFileFor(ConnectionMode connectionMode)
{
    // Play-alone has no pointer file; the empty name makes findLiveServer give up after the live
    // site.
    switch (connectionMode) {
    case ConnectionMode::Championship:
        return QStringLiteral("live_serverx.txt");
    case ConnectionMode::Public:
        return QStringLiteral("live_publicx.txt");
    case ConnectionMode::PlayAlone:
        break;
    }
    return {};
}

LiveServerFind findLiveServer(PageFetcher& fetcher, const QString& liveSite, const QString& fixedServer,
                              ConnectionMode pointerMode, const DiscoveryTimeouts& timeouts)
{
    if (!liveSite.isEmpty()) {
        const QString base = withTrailingSlash(liveSite);
        if (answersOk(fetcher, base, timeouts.liveSiteSeconds)) {
            return {LiveServerSource::LiveSite, base};
        }
    }
    const QString pointer = pointerFileFor(pointerMode);
    if (pointer.isEmpty()) {
        return {};
    }
    // The trailing line break of the pointer file's text is dropped before the address is checked
    // and used.
    const QString address =
        withoutTrailingLineBreak(fetcher.getUrl(fixedServer + pointer, timeouts.pointerSeconds));
    if (!address.startsWith(QLatin1String("http://"))) {
        return {};
    }
    const QString candidate = withTrailingSlash(address);
    if (answersOk(fetcher, candidate, timeouts.candidateSeconds)) {
        return {LiveServerSource::Pointer, candidate};
    }
    return {};
}

} // namespace pb
