#pragma once

#include "app/ui/BrowserPane.h"

// The browser engine's module: the program loads it (app/ui/LoadedBrowserPanes.h) when a browser
// pane is first shown, so the engine's libraries and processes stay out of the program until then.
extern "C" Q_DECL_EXPORT pb::BrowserPane* pb_create_browser_pane(QWidget* parent);
