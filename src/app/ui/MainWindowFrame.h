#pragma once

#include <QMainWindow>

namespace pb {

// The main window's frame: titled "Interface Pitboard2010 <version> - <configuration>". Its
// panes come with the main window itself.
class MainWindowFrame final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindowFrame(const QString& programVersion, const QString& configVersion, QWidget* parent = nullptr);

    static QString baseCaption(const QString& programVersion, const QString& configVersion);
};

} // namespace pb
