#pragma once

// Asks a server for a page as a browser does, with the navigation's extra header lines.

#include <memory>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace e2e {

// The answer once it has come, or after ten seconds; headerLines are "Name: value" lines, each
// ended by CR LF.
inline std::unique_ptr<QNetworkReply> fetchAsBrowser(QNetworkAccessManager& network, const QUrl& url,
                                                     const QByteArray& headerLines, bool noCache = true)
{
    QNetworkRequest request(url);
    if (noCache) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    }
    for (const QByteArray& line : headerLines.split('\n')) {
        const QByteArray header = line.trimmed();
        const qsizetype colon = header.indexOf(':');
        if (colon > 0) {
            request.setRawHeader(header.left(colon).trimmed(), header.mid(colon + 1).trimmed());
        }
    }
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // Events are run by hand rather than in an event loop of its own: a page opened by the
    // program's exit is asked for after the program asked the application to end, and from then
    // on a new event loop returns at once.
    QElapsedTimer waited;
    waited.start();
    QTimer wake;
    wake.start(10);
    while (!reply->isFinished() && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return reply;
}

} // namespace e2e
