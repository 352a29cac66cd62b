#include "web/WebEngineBrowserPane.h"

#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace pb {
namespace {

// The engine's network error codes the program tells apart.
constexpr int kConnectionRefused = -102;
constexpr int kNameNotResolved = -105;

PageLoadFailure failureOf(const QWebEngineLoadingInfo& info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::DnsErrorDomain) {
        return PageLoadFailure::HostNotFound;
    }
    if (info.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain) {
        switch (info.errorCode()) {
        case kNameNotResolved:
            return PageLoadFailure::HostNotFound;
        case kConnectionRefused:
            return PageLoadFailure::ConnectionRefused;
        default:
            break;
        }
    }
    return PageLoadFailure::Other;
}

class WebEngineBrowserPane final : public QObject, public BrowserPane
{
public:
    explicit WebEngineBrowserPane(QWidget* parent) : m_view(new QWebEngineView(parent))
    {
        connect(m_view->page(), &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo& info) { loadingChanged(info); });
    }

    QWidget* widget() override { return m_view; }

    void navigate(const QUrl& url, const QString& targetFrame, const QByteArray& extraHeaders,
                  PageLoadOptions options) override
    {
        m_noHistory = options.noHistory;
        // Pages of the association's servers only: nothing but http and https is opened here,
        // besides the program's own text pages ("about:blank", "about:" and a line of text, and
        // the navigation error page as data).
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("about")) {
            const QString text = url.path();
            m_view->setHtml(text == QLatin1String("blank") ? QString() : text.toHtmlEscaped());
            return;
        }
        if (scheme == QLatin1String("data")) {
            m_view->load(url);
            return;
        }
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            return;
        }
        // A pane shows one page; "_top" and no target both mean the whole pane.
        Q_UNUSED(targetFrame);
        QWebEngineHttpRequest request(url);
        for (const QByteArray& line : extraHeaders.split('\n')) {
            const QByteArray header = line.trimmed();
            const qsizetype colon = header.indexOf(':');
            if (colon > 0) {
                request.setHeader(header.left(colon).trimmed(), header.mid(colon + 1).trimmed());
            }
        }
        if (options.noCache) {
            // What a reload sends: the engine then never answers from its cache.
            request.setHeader("Cache-Control", "no-cache");
            request.setHeader("Pragma", "no-cache");
        }
        m_view->load(request);
    }

    void stop() override { m_view->stop(); }

    void savePage() override
    {
        const QString title = m_view->title().isEmpty() ? QStringLiteral("page") : m_view->title();
        const QString path = QFileDialog::getSaveFileName(m_view, QStringLiteral("Save Web Page"),
                                                          title + QStringLiteral(".html"),
                                                          QStringLiteral("Web page (*.html *.htm)"));
        if (!path.isEmpty()) {
            m_view->page()->save(path, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
        }
    }

    void setLoadFailureHandler(LoadFailureHandler handler) override { m_failure = std::move(handler); }

private:
    void loadingChanged(const QWebEngineLoadingInfo& info)
    {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && m_noHistory) {
            m_view->history()->clear();
        }
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || !m_failure) {
            return;
        }
        // The handler may open another page: not from inside the engine's own notification.
        const PageLoadFailure failure = failureOf(info);
        QTimer::singleShot(0, this, [this, failure] {
            if (m_failure) {
                m_failure(failure);
            }
        });
    }

    QWebEngineView* m_view; // owned by its parent widget
    LoadFailureHandler m_failure;
    bool m_noHistory = false;
};

} // namespace

} // namespace pb

pb::BrowserPane* pb_create_browser_pane(QWidget* parent)
{
    return new pb::WebEngineBrowserPane(parent);
}
