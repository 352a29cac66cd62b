#pragma once

#include <string>

namespace pb::platform {

// A date and time of day on the PC's local clock.
struct LocalClockTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

#ifdef _WIN32
// Sets the PC's local date and time at once (SetLocalTime, which needs the right to change the
// system time). Returns "" when the clock was set, otherwise the system's reason. Other systems
// set their clock through their time service, which the rally flow reaches over D-Bus.
std::string setSystemLocalTime(const LocalClockTime& time);
#endif

} // namespace pb::platform
