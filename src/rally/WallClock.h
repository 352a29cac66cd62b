#pragma once

#include <QDateTime>

namespace pb {

// The PC's date and time of day, as the countdown reads it. Tests set it.
class WallClock
{
public:
    virtual ~WallClock() = default;
    virtual QDateTime now() const = 0;
};

class SystemWallClock final : public WallClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace pb
