#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWidget;

namespace pb {

// How a page is asked for.
struct PageLoadOptions
{
    bool noHistory = false; // leaves no entry in the pane's history
    bool noCache = false;   // never answered from the engine's cache: the server is always asked
};

// Why a page could not be loaded, as far as the program cares.
enum class PageLoadFailure
{
    HostNotFound,      // the server's name could not be resolved
    ConnectionRefused, // nothing listens at the server's address
    Other,             // anything else: the engine shows its own error page
};

// An embedded web page. The program's panes are Qt WebEngine views from the browser engine's
// module, loaded when a pane is first shown (LoadedBrowserPanes.h); tests use a recording pane,
// so no test starts a browser engine.
class BrowserPane
{
public:
    using LoadFailureHandler = std::function<void(PageLoadFailure)>;

    virtual ~BrowserPane() = default;

    // The widget to lay out in a window.
    virtual QWidget* widget() = 0;

    // Opens the page and returns at once; a target frame names a frame of the shown page ("_top":
    // the whole pane), extra headers are "Name: value" lines each ending in CR LF, sent with the
    // top-level request only.
    virtual void navigate(const QUrl& url, const QString& targetFrame = {},
                          const QByteArray& extraHeaders = {}, PageLoadOptions options = {}) = 0;

    // Stops loading the page under way, if any.
    virtual void stop() = 0;

    // The engine's own save-as for the page shown: it asks where and saves the page whole. A
    // cancel or a failure says nothing.
    virtual void savePage() = 0;

    // Told when a page the pane was asked to open could not be loaded (the top-level request).
    virtual void setLoadFailureHandler(LoadFailureHandler handler) = 0;
};

// Makes a pane whose widget has the given parent.
using BrowserPaneFactory = std::function<std::unique_ptr<BrowserPane>(QWidget* parent)>;

} // namespace pb
