#include "app/ui/LoginServices.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "core/Messages.h"

namespace pb {

WaitingWindow::WaitingWindow(QWidget& window)
    : m_window(window), m_deletesOnClose(window.testAttribute(Qt::WA_DeleteOnClose))
{
    m_window.setAttribute(Qt::WA_DeleteOnClose, false);
}

WaitingWindow::~WaitingWindow()
{
    // Only the outermost wait owns the deletion.
    if (!m_deletesOnClose) {
        return;
    }
    if (closed()) {
        m_window.deleteLater();
    } else {
        m_window.setAttribute(Qt::WA_DeleteOnClose, true);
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
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(caption);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(caption);
        } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
            box->setTitle(caption);
        }
    }
}

} // namespace pb
