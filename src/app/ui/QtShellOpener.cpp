/*
 * Passes the address to QDesktopServices and returns whether it was opened.
 */
#include "app/ui/QtShellOpener.h"

#include <QDesktopServices>

namespace pb {

bool QtShellOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace pb
