#include "web/WebEngineBrowserPane.h"

#include <QWebEngineHttpRequest>
#include <QWebEngineView>

namespace pb {
namespace {

class WebEngineBrowserPane final : public BrowserPane
{
public:
    explicit WebEngineBrowserPane(QWidget* parent) : m_view(new QWebEngineView(parent)) {}

    QWidget* widget() override { return m_view; }

    void navigate(const QUrl& url, const QString& targetFrame, const QByteArray& extraHeaders) override
    {
        // Pages of the association's servers only: nothing but http and https is opened here,
        // besides the program's own text pages ("about:blank", "about:" and a line of text).
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("about")) {
            const QString text = url.path();
            m_view->setHtml(text == QLatin1String("blank") ? QString() : text.toHtmlEscaped());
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
        m_view->load(request);
    }

private:
    QWebEngineView* m_view; // owned by its parent widget
};

} // namespace

BrowserPaneFactory webEngineBrowserPanes()
{
    return [](QWidget* parent) -> std::unique_ptr<BrowserPane> {
        return std::make_unique<WebEngineBrowserPane>(parent);
    };
}

} // namespace pb
