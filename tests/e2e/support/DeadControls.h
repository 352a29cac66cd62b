#pragma once

// The controls of the main window that a driver can trigger and that lead nowhere: a button, a
// choice list or a view's own signal without a receiver, a menu entry without a command. A control
// of the window wired to nothing looks alive and does nothing, which no other test notices.

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMetaMethod>
#include <QWidget>

#include "app/ui/MainMenus.h"
#include "app/ui/MainWindow.h"

namespace e2e {

namespace detail {

// QObject asks whether one of its own signals has a receiver only for itself; the member, named
// through a class that makes it public, asks it of any object.
struct SignalProbe : QObject
{
    using QObject::isSignalConnected;
};

inline bool isConnected(const QObject& object, const QMetaMethod& signal)
{
    constexpr auto probe = &SignalProbe::isSignalConnected;
    return (object.*probe)(signal);
}

inline bool anyConnected(const QObject& object, std::initializer_list<QMetaMethod> signals_)
{
    for (const QMetaMethod& signal : signals_) {
        if (isConnected(object, signal)) {
            return true;
        }
    }
    return false;
}

// Controls whose mouse events the window watches itself instead of a signal, with the reason.
inline bool watchedByTheWindow(const QObject& object)
{
    // Any mouse button's release opens the Folder menu, which no button signal tells.
    return object.objectName() == QLatin1String("imgFolder");
}

// Qt's own parts of a widget (a menu bar's extension button, a line edit's actions) are not the
// program's controls.
inline bool isQtPart(const QObject& object)
{
    const QString name = object.objectName();
    return name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"));
}

inline std::string describe(const QObject& object)
{
    std::string text = object.metaObject()->className();
    text += " \"" + object.objectName().toStdString() + "\"";
    if (const auto* button = qobject_cast<const QAbstractButton*>(&object)) {
        text += " (" + button->text().toStdString() + ")";
    }
    for (const QObject* parent = object.parent(); parent != nullptr; parent = parent->parent()) {
        if (!parent->objectName().isEmpty() && !isQtPart(*parent)) {
            text += " in " + parent->objectName().toStdString();
            break;
        }
    }
    return text;
}

// The signals a class of the program declares (its own and its program base classes').
inline void addOwnDeadSignals(const QObject& object, std::vector<std::string>& dead)
{
    for (const QMetaObject* meta = object.metaObject();
         meta != nullptr && QByteArray(meta->className()).startsWith("pb::"); meta = meta->superClass()) {
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && !isConnected(object, method)) {
                dead.push_back(describe(object) + " signal " + method.name().toStdString());
            }
        }
    }
}

} // namespace detail

inline std::vector<std::string> deadControls(pb::MainWindow& window)
{
    std::vector<std::string> dead;
    QList<QObject*> objects = window.findChildren<QObject*>();
    objects.prepend(&window);
    for (const QObject* object : objects) {
        if (detail::isQtPart(*object)) {
            continue;
        }
        if (qobject_cast<const QWidget*>(object) != nullptr) {
            detail::addOwnDeadSignals(*object, dead);
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(object)) {
            if (!detail::watchedByTheWindow(*button) &&
                !detail::anyConnected(*button, {QMetaMethod::fromSignal(&QAbstractButton::clicked),
                                                QMetaMethod::fromSignal(&QAbstractButton::pressed),
                                                QMetaMethod::fromSignal(&QAbstractButton::released),
                                                QMetaMethod::fromSignal(&QAbstractButton::toggled)})) {
                dead.push_back(detail::describe(*button));
            }
        } else if (const auto* list = qobject_cast<const QComboBox*>(object)) {
            if (!detail::anyConnected(*list, {QMetaMethod::fromSignal(&QComboBox::activated),
                                              QMetaMethod::fromSignal(&QComboBox::textActivated),
                                              QMetaMethod::fromSignal(&QComboBox::currentIndexChanged),
                                              QMetaMethod::fromSignal(&QComboBox::currentTextChanged)})) {
                dead.push_back(detail::describe(*list));
            }
        } else if (const auto* action = qobject_cast<const QAction*>(object)) {
            const QString name = action->objectName();
            if (name.isEmpty() || action->menu() != nullptr || action->isSeparator()) {
                continue; // a menu's own entry in its parent, a separator
            }
            // The menus' entries always reach the menus, which run the command they were given.
            const bool alive =
                window.menus().action(name) == action
                    ? window.menus().hasCommand(name)
                    : detail::anyConnected(*action, {QMetaMethod::fromSignal(&QAction::triggered),
                                                     QMetaMethod::fromSignal(&QAction::toggled)});
            if (!alive) {
                dead.push_back(detail::describe(*action));
            }
        }
    }
    return dead;
}

} // namespace e2e
