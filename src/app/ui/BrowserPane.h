#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWidget;

namespace pb {

// An embedded web page. The program's panes use the Qt WebEngine view (library pb_web); tests use
// a recording pane, so no test starts a browser engine.
class BrowserPane
{
public:
    virtual ~BrowserPane() = default;

    // The widget to lay out in a window.
    virtual QWidget* widget() = 0;

    // Opens the page; a target frame names a frame of the shown page ("_top": the whole pane),
    // extra headers are "Name: value" lines each ending in CR LF.
    virtual void navigate(const QUrl& url, const QString& targetFrame = {},
                          const QByteArray& extraHeaders = {}) = 0;
};

// Makes a pane whose widget has the given parent.
using BrowserPaneFactory = std::function<std::unique_ptr<BrowserPane>(QWidget* parent)>;

// Panes that show no page, for a build without a browser engine.
BrowserPaneFactory blankBrowserPanes();

} // namespace pb
