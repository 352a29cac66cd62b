#pragma once

#include <QPointer>
#include <QWidget>

#include "core/Prompter.h"

namespace pb {

// Message boxes on QMessageBox, modal, over the given window, or else over the window that asked
// (the one in front).
class QtPrompter final : public Prompter
{
public:
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}

    PromptAnswer ask(const QString& text, const QString& title, PromptButtons buttons,
                     PromptIcon icon) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace pb
