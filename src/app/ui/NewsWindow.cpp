/*
 * Opens the news page in its own top-level window, filled edge to edge by one browser pane made
 * for it.
 */
#include "app/ui/NewsWindow.h"

#include <QVBoxLayout>

#include "app/UpdateNotice.h"

namespace pb {

NewsWindow::NewsWindow(const BrowserPaneFactory& makePane, const QString& serverBaseUrl,
                       const QString& accountNumber, QWidget* parent)
    : QWidget(parent, Qt::Window), m_pane(makePane(this))
{
    setWindowTitle(QStringLiteral("News Pitboard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pane->widget());
    resize(800, 600);
    // The address text is read as already percent-encoded, so it is not escaped a second time.
    m_pane->navigate(QUrl::fromEncoded(newsPageUrl(serverBaseUrl, accountNumber).toLatin1()));
}

NewsWindow::~NewsWindow() = default;

} // namespace pb
