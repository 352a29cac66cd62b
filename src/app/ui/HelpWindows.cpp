/*
 * Builds the windows that show one server page, and the About box. A PageWindow takes a browser
 * pane from the factory, lays it out and navigates it; the two open functions make, show and
 * return one, and showOrRaise reuses a window while its QPointer is still set, which lasts until
 * closing deletes it. The About box sends its labels' mouse events through its own event filter:
 * moving over a link label lights it, moving over the picture or the background dims both, and a
 * release opens a link or closes the box.
 */
#include "app/ui/HelpWindows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "app/MainWindowModel.h"
#include "app/ui/NamedWidget.h"
#include "core/Processes.h"

// The About box shows the splash picture, a resource of this static library.
static void registerPictureResources()
{
    // A function-local static is initialised once, so the library's resources are registered for
    // the first About box and never again, however many are made.
    static const bool registered = [] {
        Q_INIT_RESOURCE(app_ui_resources);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace pb {

// The pane is made in the initialiser list with this window as its argument; the body lays out its
// widget and navigates last, once the pane sits in the window.
PageWindow::PageWindow(const char* name, const QString& title, const QString& address,
                       const BrowserPaneFactory& makePane, QWidget* parent)
    : QWidget(parent, Qt::Window), m_pane(makePane(this))
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    // Closing deletes the window and with it the pane it owns through m_pane; a QPointer following
    // it becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pane->widget());
    resize(800, 600);
    m_pane->navigate(QUrl(address));
}

PageWindow::~PageWindow() = default;

PageWindow* openHelpWindow(const BrowserPaneFactory& makePane, const QString& serverBaseUrl,
                           const QString& fixedServer)
{
    auto* window =
        new PageWindow("AideFrm", QStringLiteral("Help"), helpPageUrl(serverBaseUrl, fixedServer), makePane);
    window->show();
    return window;
}

PageWindow* openContractualTimesWindow(const BrowserPaneFactory& makePane, const QString& serverBaseUrl)
{
    auto* window = new PageWindow("Cont_Times", QStringLiteral("Contractual Times"),
                                  contractualTimesUrl(serverBaseUrl), makePane);
    window->show();
    return window;
}

// The pointer is null when no window was opened or the last one was closed and deleted. showNormal
// restores a minimised window before it is raised and activated.
void showOrRaise(QPointer<PageWindow>& window, const std::function<PageWindow*()>& open)
{
    if (window.isNull()) {
        window = open();
        return;
    }
    window->showNormal();
    window->raise();
    window->activateWindow();
}

AboutWindow::AboutWindow(ShellOpener& shell, const QString& webSite, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_shell(shell), m_webSite(webSite)
{
    setObjectName(QStringLiteral("APropos"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The id selector matches only the widget named APropos, so the dark background does not
    // spread to the labels.
    setStyleSheet(QStringLiteral("#APropos { background: #181c1e; }"));

    registerPictureResources();
    m_picture = namedWidget<QLabel>("Picture1", this);
    m_picture->setPixmap(QPixmap(QStringLiteral(":/app/splash.png")));
    m_label3 = namedWidget<QLabel>("Label3", QStringLiteral("About Pitboard2010"), this);
    m_label3->setToolTip(QStringLiteral("TarvoLive web site"));
    m_label2 =
        namedWidget<QLabel>("Label2", QStringLiteral("A client for the association's online rallies"), this);
    m_label2->setStyleSheet(QStringLiteral("color: white;"));
    m_label1 = namedWidget<QLabel>("Label1", webSite, this);
    m_label1->setTextFormat(Qt::PlainText); // the address as the settings hold it
    // Mouse tracking lets the labels report moves with no button held, and the filter sends their
    // moves and releases to eventFilter.
    for (QLabel* label : {m_picture, m_label1, m_label2, m_label3}) {
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
    colourLink(m_label1, linkColour());
    colourLink(m_label3, linkColour());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label3, 0, Qt::AlignHCenter);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_label2, 0, Qt::AlignHCenter);
    layout->addWidget(m_label1, 0, Qt::AlignHCenter);
}

QColor AboutWindow::linkColour()
{
    return QColor(0xFF, 0xCC, 0x33);
}

QColor AboutWindow::hoverColour()
{
    return Qt::white;
}

void AboutWindow::colourLink(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The opener's result is ignored: the box closes whether or not the site opened.
void AboutWindow::openLink(const QString& address)
{
    (void)ShellOpenLink(m_shell, address);
    close();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_label1) {
            colourLink(m_label1, hoverColour());
        } else if (watched == m_label3) {
            colourLink(m_label3, hoverColour());
        } else if (watched == m_picture) {
            colourLink(m_label1, linkColour());
            colourLink(m_label3, linkColour());
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_label1) {
            openLink(m_webSite);
        } else if (watched == m_label3) {
            openLink(liveResultsSiteUrl(m_webSite));
        } else {
            close();
        }
        // Returning true stops the release at the label, so one click is handled once.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AboutWindow::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    close();
}

// Moving over the box's own background, outside the filtered labels, resets both links, so a link
// stays lit only while the pointer is over it.
void AboutWindow::mouseMoveEvent(QMouseEvent* /*event*/)
{
    colourLink(m_label1, linkColour());
    colourLink(m_label3, linkColour());
}

void AboutWindow::keyPressEvent(QKeyEvent* /*event*/)
{
    close();
}

void AboutWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Another window became active: the box goes (after the event, not inside it).
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void AboutWindow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Focus going to a popup keeps the box; otherwise losing focus while the box is visible but no
    // longer the active window closes it, deferred as in changeEvent.
    if (event->reason() != Qt::PopupFocusReason && isVisible() && !isActiveWindow()) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

} // namespace pb
