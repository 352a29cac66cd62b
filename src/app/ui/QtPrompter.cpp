#include "app/ui/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>

namespace pb {
namespace {

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// The answer when the box is closed without a button: the box's "no" choice.
PromptAnswer escapeAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Cancel;
    }
}

// The window that asked: a modal window in front, else the active window, else the one main window
// in view (a splash screen is none). A box parented to it opens over it, as the desktop expects,
// rather than in the middle of the screen.
QWidget* askingWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::SplashScreen ||
            window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup) {
            continue;
        }
        if (shown != nullptr) {
            return nullptr; // more than one: none is known to have asked
        }
        shown = window;
    }
    return shown;
}

} // namespace

PromptAnswer QtPrompter::ask(const QString& text, const QString& title, PromptButtons buttons,
                             PromptIcon icon)
{
    QMessageBox box(boxIcon(icon), title.isEmpty() ? defaultPromptTitle() : title, text, boxButtons(buttons),
                    m_parent ? m_parent.data() : askingWindow());
    // A message carries texts from the server, the language file and the game folder: shown as
    // the characters they hold, never as markup.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    default:
        return escapeAnswer(buttons);
    }
}

} // namespace pb
