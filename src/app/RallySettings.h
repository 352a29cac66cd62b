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

} // namespace pb
