#pragma once

// What the end-to-end tests of the rally flow share: the run the stand-in game plays, and the
// stand-in server's logged requests read back as keys.

#include <QStringList>

#include "core/HttpForm.h"
#include "server/StandinLog.h"

namespace e2e {

// A run as the stand-in game plays it: at the start line in the menus while the client finds and
// patches the game, away, split 1 at 41.37 s, split 2 at 83.5 s, the finish at 125.42 s, then the
// game is closed.
inline const char* const kFinishedRunScenario = R"(timeout 60
length 5000
sleep 1.5
go
sleep 0.5
state 0
drive 2000 0.5
split 1 41.37
sleep 0.5
drive 4000 0.5
split 2 83.5
sleep 0.5
drive 5000 0.5
finish 125.42
sleep 1.5
quit
)";

// The keys of a logged request in order, each "key=value" with the value decoded as the server
// reads it (a POST body's "§" is a blank).
inline QStringList loggedKeys(const ::standin::LoggedRequest& request)
{
    const bool post = request.method == "POST";
    const QByteArray raw = QByteArray::fromStdString(post ? request.body : request.query());
    QStringList keys;
    if (raw.isEmpty()) {
        return keys;
    }
    for (const QByteArray& pair : raw.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const auto encoding = post ? pb::HttpEncoding::FormBody : pb::HttpEncoding::Query;
        keys << pb::httpDecode(pair.left(eq), encoding) + '=' + pb::httpDecode(pair.mid(eq + 1), encoding);
    }
    return keys;
}

inline QStringList loggedKeyNames(const ::standin::LoggedRequest& request)
{
    QStringList names;
    for (const QString& pair : loggedKeys(request)) {
        names << pair.section('=', 0, 0);
    }
    return names;
}

} // namespace e2e
