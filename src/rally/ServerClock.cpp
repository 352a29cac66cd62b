#include "rally/ServerClock.h"

#include <cstdlib>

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
    const QTime t = value.time();
    return QDateTime(value.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

QString zoneText(int gmtOffset)
{
    return gmtOffset < 0 ? QString::number(gmtOffset) : QStringLiteral("+%1").arg(gmtOffset);
}

} // namespace

ServerClock::ServerClock(ServerClockDeps deps) : m_d(deps) {}

QString ServerClock::text(const char* id, const char* defaultText) const
{
    return m_d.messages.GetMessageText(QString::fromLatin1(id), QString::fromUtf8(defaultText));
}

QDateTime ServerClock::localTimeOf(const QDateTime& server, int gmtOffset)
{
    return wallTime(server).addSecs(static_cast<qint64>(gmtOffset - 1) * 3600);
}

QString ServerClock::askServer()
{
    return fetchAnswer(m_d.transfer, entryRequest(Report::ServerClock, m_d.config));
}

std::optional<qint64> ServerClock::clockOffset()
{
    const std::optional<QDateTime> server = parseDateTimeText(askServer());
    if (!server) {
        return std::nullopt;
    }
    return localTimeOf(*server, m_d.config.GmtOffset).secsTo(wallTime(m_d.clock.now()));
}

void ServerClock::cmdHour_Click()
{
    m_d.start.setHourButtonEnabled(false);
    const QString answer = askServer();
    const std::optional<QDateTime> shown = parseDateTimeText(answer);
    if (!shown) {
        m_d.prompter.tell(text("M21", "Impossible to reach server !"), QStringLiteral("Network error"),
                          PromptIcon::Information);
        m_d.start.setHourButtonEnabled(true);
        return;
    }
    const qint64 shownAtMs = m_d.waiter.nowMs();
    const QString question =
        text("M5", "Server date and hour : ") + answer + QStringLiteral(" [GMT +1]\r\n\r\n") +
        text("M6", "To spend your computer with the original date and hour : ") + QStringLiteral("\r\n") +
        FormatDateTimeText(localTimeOf(*shown, m_d.config.GmtOffset)) + QStringLiteral(" [GMT ") +
        zoneText(m_d.config.GmtOffset) + QStringLiteral("] ? ");
    if (m_d.prompter.ask(question, {}, PromptButtons::YesNo, PromptIcon::Information) != PromptAnswer::Yes) {
        m_d.start.setHourButtonEnabled(true);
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
    if (std::llabs(wallTime(confirmed).addSecs(elapsed).secsTo(wallTime(*fresh))) > kAgreement) {
        failed(QStringLiteral("The server's time changed meanwhile."));
        return;
    }
    const Status set = m_d.setter.setLocalTime(localTimeOf(*fresh, m_d.config.GmtOffset));
    if (!set) {
        failed(set.message());
        return;
    }
    const std::optional<qint64> offset = clockOffset();
    if (!offset) {
        failed(QStringLiteral("The server did not answer after the change."));
        return;
    }
    if (std::llabs(*offset) > kAdjustedTolerance) {
        failed({});
        return;
    }
    m_d.prompter.tell(text("M7", "Date and Hour updated !"), {}, PromptIcon::Information);
    m_checkFailed = false;
    m_d.start.setHourButtonEnabled(true);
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
    m_d.start.setHourButtonEnabled(true);
}

} // namespace pb
