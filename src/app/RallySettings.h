#pragma once

#include <QString>

#include "rally/RallyConfig.h"

namespace pb {

struct ConnectionState;
struct ProfileSettings;

// What the rally flow reads of the login and the profile settings, as they stand now.
RallyConfig rallyConfigFor(const ConnectionState& connection, const ProfileSettings& settings,
                           const QString& programVersion, const QString& configVersion,
                           const QString& baseCaption);

// The time zone setting ("+1", "-5") in whole hours; the default zone +1 for a text that is none.
int gmtOffsetHours(const QString& setting);

} // namespace pb
