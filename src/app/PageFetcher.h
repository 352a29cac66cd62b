#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "core/HttpTransfer.h"

namespace pb {

// The keys and values of a page request, in order. The transport encodes each value.
using QueryItems = QList<QPair<QString, QString>>;

// What the login and sign-up windows need of the HTTP transport: a GET whose whole answer comes
// back as text. Every failure (no answer, a time-out, an error status, a cancel, an answer larger
// than its size allows, a redirect to another server) gives the empty text, so an answer is only
// ever compared with what a page is expected to say. Each window owns its own fetcher, as it owns
// its own transfer, and cancels it when it closes: from then on nothing more goes out, so a flow
// that was waiting for an answer comes back to empty answers at once, whatever step it is on.
class PageFetcher
{
public:
    virtual ~PageFetcher() = default;

    // base & page, with the query when it has keys; the base is taken as it is.
    virtual QString getPage(const QString& base, const QString& page, const QueryItems& query,
                            int timeoutSeconds, AnswerSize size) = 0;

    // A complete address taken as it is (the pointer files, the version notice).
    virtual QString getUrl(const QString& url, int timeoutSeconds, AnswerSize size) = 0;

    // The window is going: ends a running request, whose caller sees the empty answer, and every
    // later request gives the empty answer at once without going out.
    virtual void cancel() = 0;

    // Whether cancel() was called: a flow that sees it shows nothing more and starts nothing.
    [[nodiscard]] virtual bool cancelled() const = 0;
};

} // namespace pb
