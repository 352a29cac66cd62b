/*
 * Runs each field's check when the user tabs or clicks away from it and keeps each field's last
 * result, so that settle() can stop a command while any field's last check failed. saveAndAccept()
 * puts settle(), the save and the dialog's accept in that order.
 */
#include "app/ui/LeaveChecks.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

#include "core/Prompter.h"

namespace pb {

void LeaveChecks::add(QWidget* field, std::function<bool()> check)
{
    // Adding a field again replaces its check. A new field counts as passed until its check first
    // fails.
    m_checks[field] = Check{std::move(check), true};
    field->installEventFilter(this);
}

bool LeaveChecks::run(QWidget* field)
{
    const auto found = m_checks.find(field);
    if (found == m_checks.end()) {
        return true;
    }
    found->second.passed = found->second.check();
    if (!found->second.passed) {
        // The focus is set back on a later event-loop turn, after the focus change under way has
        // ended. The QPointer skips a field that was deleted by then.
        QTimer::singleShot(0, field, [target = QPointer<QWidget>(field)] {
            if (target != nullptr) {
                target->setFocus();
            }
        });
    }
    return found->second.passed;
}

bool LeaveChecks::settle()
{
    // The field that still has the focus may not have been left yet, so its check runs now, and
    // its result counts below even when it fails.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && m_checks.count(focused) != 0) {
        run(focused);
    }
    for (const auto& [field, check] : m_checks) {
        if (!check.passed) {
            return false;
        }
    }
    return true;
}

bool LeaveChecks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only the user moving on counts; a message box or another window taking the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason) {
            run(static_cast<QWidget*>(watched));
        }
    }
    return QObject::eventFilter(watched, event);
}

void saveAndAccept(QDialog& dialog, LeaveChecks& checks, Prompter& prompter,
                   const std::function<Status()>& save)
{
    if (!checks.settle()) {
        return;
    }
    // Only a failed save keeps the dialog open, with the typed values still there for another try.
    const Status saved = save();
    if (!saved.ok()) {
        prompter.tell(saved.message(), {}, PromptIcon::Critical);
        return;
    }
    dialog.accept();
}

} // namespace pb
