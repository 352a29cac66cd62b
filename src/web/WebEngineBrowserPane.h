#pragma once

#include "app/ui/BrowserPane.h"

namespace pb {

// Browser panes on Qt WebEngine.
BrowserPaneFactory webEngineBrowserPanes();

} // namespace pb
