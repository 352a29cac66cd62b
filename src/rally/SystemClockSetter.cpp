#include "rally/SystemClockSetter.h"

#ifdef Q_OS_WIN
#include "platform/SystemClock.h"
#else
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#endif

namespace pb {
namespace {

#ifdef Q_OS_WIN

class WindowsClockSetter final : public SystemClockSetter
{
public:
    void setLocalTime(const QDateTime& local, Answer answer) override
    {
        const QDate d = local.date();
        const QTime t = local.time();
        const std::string refusal =
            platform::setSystemLocalTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
        answer(refusal.empty() ? Status::success() : Status::failure(QString::fromStdString(refusal)));
    }
};

#else

// The system's time service. SetTime takes microseconds since the epoch (UTC); "interactive" lets
// the system ask the user for the permission when its policy wants that. The call does not hold
// the window up: its answer comes back through the event loop.
class TimeServiceClockSetter final : public SystemClockSetter
{
public:
    void setLocalTime(const QDateTime& local, Answer answer) override
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            answer(Status::failure(QStringLiteral("The system's time service cannot be reached.")));
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
            QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
        const QDateTime wall(local.date(), local.time(), Qt::LocalTime);
        call << QVariant::fromValue(static_cast<qlonglong>(wall.toMSecsSinceEpoch() * 1000))
             << QVariant::fromValue(false) << QVariant::fromValue(true);
        // The watcher belongs to the setter: an answer that comes after it has gone is dropped.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kTimeoutMs), &m_calls);
        QObject::connect(
            watcher, &QDBusPendingCallWatcher::finished, watcher,
            [answer = std::move(answer)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<> reply = *finished;
                if (reply.isError()) {
                    const QDBusError error = reply.error();
                    answer(Status::failure(error.message().isEmpty() ? error.name() : error.message()));
                    return;
                }
                answer(Status::success());
            });
    }

private:
    // The permission dialog may take the user a while; a call unanswered by then is refused.
    static constexpr int kTimeoutMs = 60000;
    QObject m_calls; // the calls under way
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
