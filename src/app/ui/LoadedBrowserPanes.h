#pragma once

#include <QString>

#include "app/ui/BrowserPane.h"

namespace pb {

// Panes whose real pane is made only when the pane is first shown: until then each is an empty
// widget that remembers the last page it was asked to open, and opens it in the real pane then.
// The browser engine's libraries and helper processes are so loaded only once a pane is seen.
BrowserPaneFactory madeOnFirstShow(BrowserPaneFactory makeReal);

// The name of the browser engine's module, beside the program: its panes are Qt WebEngine views.
inline constexpr const char* kBrowserModuleName = "pitboard2010-web";

// Panes from the browser engine's module at this path (the system's library suffix may be left
// out). The module is loaded with the first pane and kept; when it cannot be loaded, each pane
// says so in place of the page.
BrowserPaneFactory browserModulePanes(const QString& modulePath);

// The program's own browser panes: the module beside the program, loaded on a pane's first show.
// The program asks for shared drawing contexts (Qt::AA_ShareOpenGLContexts) before its
// application object: the engine cannot always set up its own later.
BrowserPaneFactory programBrowserPanes();

} // namespace pb
