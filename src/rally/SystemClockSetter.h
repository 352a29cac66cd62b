#pragma once

#include <memory>

#include <QDateTime>

#include "core/Result.h"

namespace pb {

// Sets the PC's date and time of day. The system may refuse (no permission, automatic time
// synchronisation on); the refusal comes back with the system's reason, never as success.
class SystemClockSetter
{
public:
    virtual ~SystemClockSetter() = default;
    // The date and the time of day as the PC's own local clock should show them.
    [[nodiscard]] virtual Status setLocalTime(const QDateTime& local) = 0;
};

// This system's setter: on Windows SetLocalTime; elsewhere the system's time service over D-Bus
// (org.freedesktop.timedate1), which asks for the permission itself, so no root is needed.
std::unique_ptr<SystemClockSetter> createSystemClockSetter();

} // namespace pb
