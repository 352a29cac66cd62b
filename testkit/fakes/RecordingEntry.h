#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QStringList>

#include "rally/CarClassChoice.h"
#include "rally/EntryControls.h"

namespace pb::testkit {

// The main window as entering and leaving see it: every call recorded as one line, in order; the
// GO buttons and the progress bar as the test sets them; the list window runs what the test
// gives it.
class RecordingEntryControls final : public EntryControls
{
public:
    bool goEnabled(EventKind road) const override
    {
        return road == EventKind::Official ? officialGo : publicGo;
    }
    void setEntryEnabled(EventKind road, bool enabled) override
    {
        log(QStringLiteral("entry %1 %2").arg(name(road)).arg(enabled));
    }
    void showLeaveButton(EventKind road) override { log(QStringLiteral("leave button %1").arg(name(road))); }
    void beep() override { log(QStringLiteral("beep")); }
    void hidePicture() override { log(QStringLiteral("hide picture")); }
    bool preparing() const override { return preparingNow; }
    void showUpdateNotice() override { log(QStringLiteral("update notice")); }
    void showEventList(EventKind road) override
    {
        log(QStringLiteral("list %1").arg(name(road)));
        if (onList) {
            onList(road);
        }
    }

    static QString name(EventKind road)
    {
        return road == EventKind::Official ? QStringLiteral("official") : QStringLiteral("public");
    }

    QStringList calls;
    bool officialGo = true;
    bool publicGo = true;
    bool preparingNow = false;
    std::function<void(EventKind)> onList;

private:
    void log(const QString& line) { calls << line; }
};

// A car-class dialog driven by a script: the options clicked, then Continue or the close box.
class ScriptedCarClassPicker final : public CarClassPicker
{
public:
    void pickCarClass(CarClassChoice& choice) override
    {
        shown.push_back(choice);
        if (whileShown) {
            whileShown();
        }
        for (const int number : clicks) {
            choice.click(number);
        }
        if (pressContinue) {
            choice.confirm();
        }
    }

    std::vector<int> clicks;
    bool pressContinue = true;
    std::function<void()> whileShown; // runs while the dialog is open
    std::vector<CarClassChoice> shown;
};

} // namespace pb::testkit
