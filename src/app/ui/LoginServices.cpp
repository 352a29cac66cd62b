/*
 * Holds back the self-deletion of a window and of its owners during a wait, and fills windows'
 * captions from the language file. WaitingWindow turns Qt::WA_DeleteOnClose off when it is built,
 * and when it ends it gives the attribute back or deletes a window that was closed meanwhile.
 */
#include "app/ui/LoginServices.h"

#include <QStringList>
#include <QWidget>

#include "app/ui/QtFormHelpers.h"
#include "core/Messages.h"

namespace pb {

WaitingWindow::WaitingWindow(QWidget& window) : m_window(window)
{
    for (QWidget* held = &window; held != nullptr; held = held->parentWidget()) {
        // A window whose deletion is already held back belongs to an outer wait.
        if (held->testAttribute(Qt::WA_DeleteOnClose)) {
            // Only windows that still had the attribute are recorded. An inner wait on an already
            // held window records nothing and leaves the deletion to the outer wait.
            held->setAttribute(Qt::WA_DeleteOnClose, false);
            m_heldBack.emplace_back(held);
        }
    }
}

WaitingWindow::~WaitingWindow()
{
    for (const QPointer<QWidget>& held : m_heldBack) {
        if (held.isNull()) {
            continue;
        }
        if (held->isVisible()) {
            held->setAttribute(Qt::WA_DeleteOnClose, true);
        } else {
            // deleteLater waits for the event loop, so the code that ended the wait can still
            // touch the window.
            held->deleteLater(); // closed during the wait
        }
    }
}

bool WaitingWindow::closed() const
{
    return !m_window.isVisible();
}

void applyCaptions(QWidget& window, const QString& gamePath, const QString& language, const QString& section,
                   const QStringList& controlNames,
                   const std::function<QString(const QString& name, const QString& value)>& format)
{
    const auto file = captionFile(gamePath, language);
    // With no language file, the captions stay as they were built.
    if (!file) {
        return;
    }
    for (const QString& name : controlNames) {
        QWidget* control = window.findChild<QWidget*>(name);
        if (control == nullptr) {
            continue;
        }
        QString caption = captionText(*file, section, name);
        if (format) {
            caption = format(name, caption);
        }
        showCaption(*control, caption);
    }
}

} // namespace pb
