#pragma once

#include <QString>

#include "core/HttpTransfer.h"

namespace pb {

class PageFetcher;

// Where a usable live server was found.
enum class LiveServerSource
{
    None,
    LiveSite, // the profile's own setting
    Pointer,  // the pointer file of the mode on the fixed web server
};

struct LiveServerFind
{
    LiveServerSource source = LiveServerSource::None;
    QString base; // ends in "/"; empty when none was found

    bool found() const { return source != LiveServerSource::None; }
};

struct DiscoveryTimeouts
{
    int liveSiteSeconds = 5;
    int pointerSeconds = 10;
    int candidateSeconds = 10;
};

// The pointer file of a connection mode: "live_serverx.txt" for championships, "live_publicx.txt"
// for public sessions, nothing for any other mode.
QString pointerFileFor(ConnectionMode connectionMode);

// Finds a live server that answers "connexion_site.asp" with exactly "ok": first the profile's
// LiveSite when it is set, then the address in the mode's pointer file on the fixed web server.
// A pointer must begin with "http://"; a line break at its end is not part of the address.
LiveServerFind findLiveServer(PageFetcher& fetcher, const QString& liveSite, const QString& fixedServer,
                              ConnectionMode pointerMode, const DiscoveryTimeouts& timeouts);

} // namespace pb
