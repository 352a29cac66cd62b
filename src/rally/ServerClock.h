#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "core/Result.h"

namespace pb {

class HttpTransfer;
class MessageTexts;
class Prompter;
class StartControls;
class SystemClockSetter;
class Waiter;
class WallClock;
struct RallyConfig;

// What the server clock works with.
struct ServerClockDeps
{
    HttpTransfer& transfer; // the main window's
    const RallyConfig& config;
    const WallClock& clock;
    SystemClockSetter& setter;
    Prompter& prompter;
    const MessageTexts& messages;
    StartControls& start; // the clock button
    Waiter& waiter;       // its monotonic clock times the driver's answer
};

// The server's clock (GMT+1) against the PC's: the offset the entry checks, and the clock button
// that shows the server's time and, on the driver's Yes, sets the PC's clock to it. The server's
// date is read day first whatever the user's locale. A time zone setting that is no number gives
// no offset (0, which every tolerance accepts); the clock button then works in zone 0, as the
// countdown does.
class ServerClock
{
public:
    explicit ServerClock(ServerClockDeps deps);

    // Seconds the PC is ahead of the server's time in the driver's zone; nothing when the server
    // could not be read or the zone is no number.
    std::optional<qint64> clockOffset();
    // The same with 0 for no answer, which every tolerance accepts.
    qint64 GetClockOffset() { return clockOffset().value_or(0); }

    // "Display server hour". The clock is changed only on the driver's Yes, and only to a second
    // answer of the server that agrees with the one the driver saw (it moved on by the time the
    // driver took). "Updated" is said only when a third answer shows the PC within 30 s. The
    // system may take its time to set the clock: the button stays disabled until it has answered,
    // and `finished` runs then, on every way out, with clockCheckFailed() saying how it went. A
    // click while one is under way does nothing but run its `finished` at once.
    void cmdHour_Click(std::function<void()> finished = {});

    // The PC clock was not confirmed (shared with the entry): set after a failed adjustment,
    // cleared after a successful one.
    bool clockCheckFailed() const { return m_checkFailed; }
    void setClockCheckFailed(bool failed) { m_checkFailed = failed; }

    // The driver's wall time of a server time: it plus (GmtOffset - 1) hours.
    static QDateTime localTimeOf(const QDateTime& server, int gmtOffset);

private:
    QString askServer();
    std::optional<qint64> offsetIn(int gmtOffset);
    // The zone the clock button works in.
    int zoneHours() const;
    void adjust(const QDateTime& confirmed, qint64 confirmedAtMs);
    void afterSet(const Status& set);
    void failed(const QString& reason);
    void finish();
    QString text(const char* id, const char* defaultText) const;

    ServerClockDeps m_d;
    bool m_checkFailed = false;
    bool m_adjusting = false;
    std::function<void()> m_finished;
    // The system's answer may come after this clock has gone; it then finds this expired.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace pb
