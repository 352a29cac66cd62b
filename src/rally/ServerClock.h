#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QtGlobal>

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
// date is read day first whatever the user's locale.
class ServerClock
{
public:
    explicit ServerClock(ServerClockDeps deps);

    // Seconds the PC is ahead of the server's time in the driver's zone; nothing when the server
    // could not be read.
    std::optional<qint64> clockOffset();
    // The same with 0 for no answer, which every tolerance accepts.
    qint64 GetClockOffset() { return clockOffset().value_or(0); }

    // "Display server hour". The clock is changed only on the driver's Yes, and only to a second
    // answer of the server that agrees with the one the driver saw (it moved on by the time the
    // driver took). "Updated" is said only when a third answer shows the PC within 30 s.
    void cmdHour_Click();

    // The PC clock was not confirmed (shared with the entry): set after a failed adjustment,
    // cleared after a successful one.
    bool clockCheckFailed() const { return m_checkFailed; }
    void setClockCheckFailed(bool failed) { m_checkFailed = failed; }

    // The driver's wall time of a server time: it plus (GmtOffset - 1) hours.
    static QDateTime localTimeOf(const QDateTime& server, int gmtOffset);

private:
    QString askServer();
    void adjust(const QDateTime& confirmed, qint64 confirmedAtMs);
    void failed(const QString& reason);
    QString text(const char* id, const char* defaultText) const;

    ServerClockDeps m_d;
    bool m_checkFailed = false;
};

} // namespace pb
