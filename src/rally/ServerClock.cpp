/*
 * Compares the PC's clock with the server's and, through the clock button, sets the PC's clock
 * from the server. Every time is cut down to its wall fields in one time spec before two are
 * subtracted, and server times are shifted from GMT+1 into the configured zone. The button runs as
 * a chain. cmdHour_Click asks the server once and asks the driver. adjust asks again and checks
 * that the two answers agree before handing the system setter a time. afterSet asks a third time
 * to confirm. Every way out ends in finish, which re-enables the button and runs the caller's
 * callback.
 */
#include "rally/ServerClock.h"

#include <cstdlib>
#include <utility>

#include "core/Messages.h"
#include "core/Prompter.h"
#include "core/TimeText.h"
#include "core/Waiter.h"
#include "rally/EntryRequests.h"
#include "rally/RallyConfig.h"
#include "rally/RallyWindow.h"
#include "rally/SystemClockSetter.h"
#include "rally/WallClock.h"

namespace pb {
namespace {

// After an adjustment the PC must be this close to the server.
constexpr qint64 kAdjustedTolerance = 30;
// A second answer may differ this much from the confirmed one moved on by the time it took.
constexpr qint64 kAgreement = 30;

// A wall time to the whole second, in one time spec, so that two of them subtract plainly.
QDateTime wallTime(const QDateTime& value)
{
    // Keeps only the shown date and the whole-second time and labels them UTC, so a server time
    // and a PC time subtract by their clock fields: 10:00:00.900 local becomes 10:00:00 UTC.
    const QTime t = value.time();
    return QDateTime(value.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

} // namespace

ServerClock::ServerClock(ServerClockDeps deps) : m_d(deps) {}

QString ServerClock::text(const char* id, const char* defaultText) const
{
    return m_d.messages.GetMessageText(QString::fromLatin1(id), QString::fromUtf8(defaultText));
}

QDateTime ServerClock::localTimeOf(const QDateTime& server, int gmtOffset)
{
    // The server runs at GMT+1: for GmtOffset 3, server 12:00:00 becomes 14:00:00; for 0, it
    // becomes 11:00:00.
    return wallTime(server).addSecs(static_cast<qint64>(gmtOffset - 1) * 3600);
}

QString ServerClock::askServer()
{
    return fetchAnswer(m_d.transfer, entryRequest(Report::ServerClock, m_d.config));
}

std::optional<qint64> ServerClock::clockOffset()
{
    const std::optional<int> zone = gmtOffsetHours(m_d.config.GmtOffset);
    if (!zone) {
        return std::nullopt;
    }
    return offsetIn(*zone);
}

std::optional<qint64> ServerClock::offsetIn(int gmtOffset)
{
    const std::optional<QDateTime> server = parseDateTimeText(askServer());
    if (!server) {
        return std::nullopt;
    }
    // Positive when the PC is ahead: PC 14:00:10 against a converted 14:00:00 gives +10.
    return localTimeOf(*server, gmtOffset).secsTo(wallTime(m_d.clock.now()));
}

int ServerClock::zoneHours() const
{
    return gmtOffsetHours(m_d.config.GmtOffset).value_or(0);
}

void ServerClock::cmdHour_Click(std::function<void()> finished)
{
    if (m_adjusting) {
        if (finished) {
            finished();
        }
        return;
    }
    m_adjusting = true;
    m_finished = std::move(finished);
    m_d.start.setHourButtonEnabled(false);
    const QString answer = askServer();
    const std::optional<QDateTime> shown = parseDateTimeText(answer);
    if (!shown) {
        m_d.prompter.tell(text("M21", "Impossible to reach server !"), QStringLiteral("Network error"),
                          PromptIcon::Information);
        finish();
        return;
    }
    // Taken after the first answer arrived and before the question, so the time the driver takes
    // to read and answer counts in the elapsed time that adjust allows for.
    const qint64 shownAtMs = m_d.waiter.nowMs();
    const QString question = text("M5", "Server date and hour : ") + answer +
                             QStringLiteral(" [GMT +1]\r\n\r\n") +
                             text("M6", "To spend your computer with the original date and hour : ") +
                             QStringLiteral("\r\n") + FormatDateTimeText(localTimeOf(*shown, zoneHours())) +
                             QStringLiteral(" [GMT ") + m_d.config.GmtOffset + QStringLiteral("] ? ");
    if (m_d.prompter.ask(question, {}, PromptButtons::YesNo, PromptIcon::Information) != PromptAnswer::Yes) {
        finish();
        return;
    }
    adjust(*shown, shownAtMs);
}

void ServerClock::adjust(const QDateTime& confirmed, qint64 confirmedAtMs)
{
    const std::optional<QDateTime> fresh = parseDateTimeText(askServer());
    if (!fresh) {
        failed(QStringLiteral("The server did not tell its time again."));
        return;
    }
    // The time the driver agreed to, moved on by the time taken to answer: a second answer far
    // from it is not what the driver agreed to.
    const qint64 elapsed = (m_d.waiter.nowMs() - confirmedAtMs) / 1000;
    // Elapsed time is cut to whole seconds. If the driver saw 12:00:00 and answered after 45 s, a
    // second answer of 12:00:46 is 1 s off and accepted, while one of 12:02:00 is 75 s off and
    // refused.
    if (std::llabs(wallTime(confirmed).addSecs(elapsed).secsTo(wallTime(*fresh))) > kAgreement) {
        failed(QStringLiteral("The server's time changed meanwhile."));
        return;
    }
    m_d.setter.setLocalTime(localTimeOf(*fresh, zoneHours()),
                            [this, alive = std::weak_ptr<const bool>(m_alive)](const Status& set) {
                                if (!alive.expired()) {
                                    afterSet(set);
                                }
                            });
}

void ServerClock::afterSet(const Status& set)
{
    if (!set) {
        failed(set.message());
        return;
    }
    // Checked in the zone the clock was set in.
    const std::optional<qint64> offset = offsetIn(zoneHours());
    if (!offset) {
        failed(QStringLiteral("The server did not answer after the change."));
        return;
    }
    if (std::llabs(*offset) > kAdjustedTolerance) {
        // No reason text is given, so the general failure message is shown alone.
        failed({});
        return;
    }
    m_d.prompter.tell(text("M7", "Date and Hour updated !"), {}, PromptIcon::Information);
    m_checkFailed = false;
    finish();
}

void ServerClock::failed(const QString& reason)
{
    QString message =
        text("M66", "The date and hour were not able to be updated! \r\nPlease adjust the hour manually.");
    if (!reason.isEmpty()) {
        message += QStringLiteral("\r\n\r\n") + reason;
    }
    m_d.prompter.tell(message, {}, PromptIcon::Critical);
    m_checkFailed = true;
    finish();
}

void ServerClock::finish()
{
    m_d.start.setHourButtonEnabled(true);
    m_adjusting = false;
    // exchange empties m_finished before the call, so the callback runs only once and may start
    // another click, since the button and m_adjusting were already reset.
    if (const std::function<void()> finished = std::exchange(m_finished, {})) {
        finished();
    }
}

} // namespace pb
