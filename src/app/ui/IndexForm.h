#pragma once

#include <QWidget>

namespace pb {

// The login window, the program's first window. Its controls, the login and the server discovery
// come with the login itself; for now it is the window that the entry opens.
class IndexForm final : public QWidget
{
    Q_OBJECT

public:
    explicit IndexForm(QWidget* parent = nullptr);
};

} // namespace pb
