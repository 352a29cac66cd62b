#include "rally/SystemClockSetter.h"

#ifdef Q_OS_WIN
#include "platform/SystemClock.h"
#else
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#endif

namespace pb {
namespace {

#ifdef Q_OS_WIN

class WindowsClockSetter final : public SystemClockSetter
{
public:
    Status setLocalTime(const QDateTime& local) override
    {
        const QDate d = local.date();
        const QTime t = local.time();
        const std::string refusal =
            platform::setSystemLocalTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
        return refusal.empty() ? Status::success() : Status::failure(QString::fromStdString(refusal));
    }
};

#else

// The system's time service. SetTime takes microseconds since the epoch (UTC); "interactive" lets
// the system ask the user for the permission when its policy wants that.
class TimeServiceClockSetter final : public SystemClockSetter
{
public:
    Status setLocalTime(const QDateTime& local) override
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            return Status::failure(QStringLiteral("The system's time service cannot be reached."));
        }
        QDBusInterface service(QStringLiteral("org.freedesktop.timedate1"),
                               QStringLiteral("/org/freedesktop/timedate1"),
                               QStringLiteral("org.freedesktop.timedate1"), bus);
        service.setTimeout(kTimeoutMs);
        const QDateTime wall(local.date(), local.time(), Qt::LocalTime);
        const qlonglong microseconds = wall.toMSecsSinceEpoch() * 1000;
        const QDBusMessage reply = service.call(QStringLiteral("SetTime"), QVariant::fromValue(microseconds),
                                                QVariant::fromValue(false), QVariant::fromValue(true));
        if (reply.type() == QDBusMessage::ErrorMessage) {
            return Status::failure(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
        }
        return Status::success();
    }

private:
    // The permission dialog may take the user a while.
    static constexpr int kTimeoutMs = 60000;
};

#endif

} // namespace

std::unique_ptr<SystemClockSetter> createSystemClockSetter()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsClockSetter>();
#else
    return std::make_unique<TimeServiceClockSetter>();
#endif
}

} // namespace pb
