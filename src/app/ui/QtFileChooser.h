#pragma once

#include <QPointer>
#include <QWidget>

#include "core/OpenFileDialog.h"

namespace pb {

// The open-file dialog as a QFileDialog, modal to its owner window.
class QtFileChooser final : public FileChooser
{
public:
    explicit QtFileChooser(QWidget* owner) : m_owner(owner) {}
    QString chooseFileToOpen(const OpenFileRequest& request) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace pb
