#pragma once

#include <functional>
#include <memory>

#include <QDateTime>

#include "core/Result.h"

namespace pb {

// Sets the PC's date and time of day. The system may take its time (it may ask the user for the
// permission) and may refuse (no permission, automatic time synchronisation on); the refusal
// comes back with the system's reason, never as success.
class SystemClockSetter
{
public:
    using Answer = std::function<void(const Status&)>;

    virtual ~SystemClockSetter() = default;
    // Asks for the date and the time of day as the PC's own local clock should show them. The
    // program goes on meanwhile: the system's answer comes to `answer` from the event loop, or at
    // once where the system answers at once. An answer still due when the setter goes is dropped.
    virtual void setLocalTime(const QDateTime& local, Answer answer) = 0;
};

// This system's setter: on Windows SetLocalTime; elsewhere the system's time service over D-Bus
// (org.freedesktop.timedate1), which asks for the permission itself, so no root is needed.
std::unique_ptr<SystemClockSetter> createSystemClockSetter();

} // namespace pb
