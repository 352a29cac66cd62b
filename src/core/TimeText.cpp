#include "core/TimeText.h"

#include <cmath>
#include <limits>

#include <QRegularExpression>

namespace pb {
namespace {

const QString kNoTime = QStringLiteral("--:--.--");
constexpr double kLongestTime = 1e15; // seconds; far below where a count of minutes overflows

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FormatStageTime(const QString& secondsText)
{
    QString text = secondsText.trimmed();
    // The platform writes one decimal separator character; accept either.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double x = text.toDouble(&ok);
    // A damaged game value can be as large as a float goes (3.4e38, written out in full); whole
    // minutes beyond 64 bits cannot be counted, and no stage lasts anywhere near that long.
    if (!ok || !std::isfinite(x) || x < 0 || x >= kLongestTime ||
        text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        return kNoTime;
    }
    // The hundredths are the characters after the integer digits and the separator, taken as
    // they stand; one decimal is followed by "0", none by "00".
    QString hundredths;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        hundredths = text.mid(point + 1, 2);
    }
    while (hundredths.size() < 2) {
        hundredths += QLatin1Char('0');
    }
    const auto minutes = static_cast<qint64>(std::floor(x / 60.0));
    const auto seconds = static_cast<qint64>(std::floor(x - static_cast<double>(minutes) * 60.0));
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds) + QLatin1Char('.') + hundredths;
}

QString singleText(float value)
{
    QString text = QString::number(static_cast<double>(value), 'g', 7);
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // Very small or very large: write it out in full, then drop trailing zeros as 'g' does.
        text = QString::number(static_cast<double>(value), 'f', 9);
        while (text.contains(QLatin1Char('.')) &&
               (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.')))) {
            text.chop(1);
        }
    }
    return text;
}

QString FormatStageTime(float seconds)
{
    return FormatStageTime(singleText(seconds));
}

namespace {

// One field of a time text: blanks dropped, then the longest leading decimal number (sign,
// digits, point, digits); no number is 0; a fraction rounds half to even. The value is whole but
// may lie far beyond any count (a long run of minute digits).
double readTimeField(QStringView field)
{
    QString text;
    for (const QChar c : field) {
        if (c != QLatin1Char(' ')) {
            text += c;
        }
    }
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) {
        return 0;
    }
    return std::nearbyint(match.captured(0).toDouble()); // the default rounding: half to even
}

} // namespace

int txttocc(const QString& text)
{
    QStringView minutes = QStringView(text).mid(0, 2);
    QStringView rest = QStringView(text).mid(3);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (text.size() > 8 && colon >= 0) {
        minutes = QStringView(text).left(colon);
        rest = QStringView(text).mid(colon + 1);
    }
    // Only the minutes can be long; the seconds and hundredths are two characters at most, so
    // the sum is exact wherever it fits a count.
    const double count =
        readTimeField(minutes) * 6000 + readTimeField(rest.mid(0, 2)) * 100 + readTimeField(rest.mid(3, 2));
    // A count that does not fit is no time, never a wrapped one that would pass for a best.
    if (!std::isfinite(count) || count < std::numeric_limits<int>::min() ||
        count > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(count);
}

QString cctotxt(int hundredths)
{
    if (hundredths < 1) {
        return kNoTime;
    }
    const int minutes = hundredths / 6000;
    const int rest = hundredths - minutes * 6000;
    const int seconds = rest / 100;
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds) + QLatin1Char('.') +
           twoDigits(rest - seconds * 100);
}

std::optional<QDateTime> parseDateTimeText(const QString& text)
{
    static const QRegularExpression dayFirst(QStringLiteral(
        R"(^(\d{1,2})[/.-](\d{1,2})[/.-](\d{1,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    static const QRegularExpression yearFirst(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    const QString trimmed = text.trimmed();
    int day = 0;
    int month = 0;
    int year = 0;
    QRegularExpressionMatch match = dayFirst.match(trimmed);
    if (match.hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(2).toInt();
        year = match.captured(3).toInt();
        if (match.captured(3).size() <= 2) {
            year += 2000;
        }
    } else {
        match = yearFirst.match(trimmed);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
    }
    const QDate date(year, month, day);
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // Zone-less: the program's times are wall-clock texts, and a daylight-saving change must not
    // move them.
    return QDateTime(date, time, Qt::UTC);
}

QString FormatDateTimeText(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/') +
           QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + QLatin1Char(' ') +
           twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':') +
           twoDigits(time.second());
}

QString FormatDateTimeText(const QDate& value)
{
    return FormatDateTimeText(QDateTime(value, QTime(0, 0), Qt::UTC));
}

std::optional<QString> FormatDateTimeText(const QString& text)
{
    const std::optional<QDateTime> value = parseDateTimeText(text);
    if (!value) {
        return std::nullopt;
    }
    return FormatDateTimeText(*value);
}

std::optional<int> gmtOffsetHours(const QString& zone)
{
    bool ok = false;
    const int hours = zone.trimmed().toInt(&ok);
    if (!ok || hours < -12 || hours > 12) {
        return std::nullopt;
    }
    return hours;
}

std::optional<Countdown> ShowCountdown(const QString& startTimeText, const QDateTime& localNow, int gmtOffset)
{
    const std::optional<QDateTime> start = parseDateTimeText(startTimeText);
    if (!start) {
        return std::nullopt;
    }
    // The local wall clock to the whole second, then moved to the server's zone.
    const QDateTime local(localNow.date(),
                          QTime(localNow.time().hour(), localNow.time().minute(), localNow.time().second()),
                          Qt::UTC);
    const QDateTime server = local.addSecs(static_cast<qint64>(1 - gmtOffset) * 3600);

    Countdown countdown;
    countdown.seconds = start->secsTo(server);
    const bool started = countdown.seconds >= 0;
    qint64 rest = std::llabs(countdown.seconds) % 86400;
    const qint64 hours = rest / 3600;
    rest %= 3600;
    countdown.text = QLatin1Char(started ? '+' : '-') + twoDigits(hours) + QLatin1Char(':') +
                     twoDigits(rest / 60) + QLatin1Char(':') + twoDigits(rest % 60);
    if (started) {
        countdown.red = 255;
    } else {
        countdown.red = 255;
        countdown.green = 204;
        countdown.blue = 51;
    }
    return countdown;
}

} // namespace pb
