#pragma once

#include <utility>

#include <QString>

namespace pb {

// A widget made with the given constructor arguments and named after the control it stands for
// ("txtNumero", "cmdRBR(2)"): the caption loader and the tests find controls by these names.
template <typename T, typename... Args> T* namedWidget(const char* name, Args&&... args)
{
    auto* widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace pb
