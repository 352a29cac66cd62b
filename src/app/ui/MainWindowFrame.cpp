/*
 * Sets up the main window's frame: its object name, a caption built from the two versions, and a
 * 900 by 600 starting size.
 */
#include "app/ui/MainWindowFrame.h"

namespace pb {

MainWindowFrame::MainWindowFrame(const QString& programVersion, const QString& configVersion, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("RBR"));
    setWindowTitle(baseCaption(programVersion, configVersion));
    resize(900, 600);
}

QString MainWindowFrame::baseCaption(const QString& programVersion, const QString& configVersion)
{
    // Versions "1.2" and "5" give "Interface Pitboard2010 1.2 - 5".
    return QStringLiteral("Interface Pitboard2010 ") + programVersion + QStringLiteral(" - ") + configVersion;
}

} // namespace pb
