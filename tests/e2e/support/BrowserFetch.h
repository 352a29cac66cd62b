#pragma once

// Asks a server for a page as a browser does, with the navigation's extra header lines.

#include <memory>

#include <QByteArray>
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
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return reply;
}

} // namespace e2e
