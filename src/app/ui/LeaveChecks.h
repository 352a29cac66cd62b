#pragma once

#include <functional>
#include <map>

#include <QObject>
#include <QPointer>

#include "core/Result.h"

class QDialog;
class QWidget;

namespace pb {

// The checks a dialog runs when the user leaves a field (by tab or by a click elsewhere). A check
// that fails takes the focus back to its field; a command button asks settle() first, so a failed
// or unchecked field stops the command.
class LeaveChecks final : public QObject
{
    Q_OBJECT

public:
    explicit LeaveChecks(QObject* parent = nullptr) : QObject(parent) {}

    // check returns false when the focus must stay in the field.
    void add(QWidget* field, std::function<bool()> check);

    // Runs the check of the field that has the focus, if it has one; true when every field passed
    // its last check.
    bool settle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool run(QWidget* field);

    struct Check
    {
        std::function<bool()> check;
        bool passed = true;
    };
    std::map<QObject*, Check> m_checks;
};

class Prompter;

// A dialog's Save: once every field passed its check, runs the save; a failure is told and the
// dialog stays open with what was typed, a success closes it.
void saveAndAccept(QDialog& dialog, LeaveChecks& checks, Prompter& prompter,
                   const std::function<Status()>& save);

} // namespace pb
