#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>

namespace pb {

// The stage-time text mm:ss.cc of a number of seconds given as text ("65.43" gives "01:05.43",
// "5.1" gives "00:05.10", "125" gives "02:05.00"): whole minutes with at least two digits, whole
// seconds within the minute, and the first two decimal digits of the text as they stand, cut and
// never rounded. A text that is not a non-negative number, or one too large to be a time
// (1e15 seconds or more), gives "--:--.--", the text of no time.
QString FormatStageTime(const QString& secondsText);

// The same for a time read from the game: the float is first written as the game's platform
// writes a 32-bit float (seven significant digits), so 65.1f gives "01:05.10", not "01:05.09".
QString FormatStageTime(float seconds);

// A 32-bit float as text with seven significant digits and a point, without an exponent.
QString singleText(float value);

// A time text as a count of hundredths of a second (1 minute is 6000), read by fixed positions:
// minutes from characters 1-2, seconds from 4-5, hundredths from 7-8; characters 3 and 6 are not
// looked at. Each field is read as a number with its blanks ignored ("1:" is 1, "--" is 0, a
// missing field 0; a fraction rounds to the nearest whole, a half to the even one). So "00:00.00",
// "--:--.--" and "" all give 0, no time. A text longer than eight characters (100 minutes or
// more) takes its minutes from everything before its colon and the rest from after it; a count
// that would not fit an int is 0, no time.
int txttocc(const QString& text);

// A count of hundredths as a time text mm:ss.cc: each field two digits at least, minutes of 100
// or more with all their digits. A count below 1 is no time, "--:--.--".
QString cctotxt(int hundredths);

// Reads a date or date-and-time text in the program's day-month-year order, whatever the user's
// locale: "D/M/YYYY", "D/M/YYYY H:M:S" (also with "." or "-" in the date, or without seconds),
// or "YYYY-MM-DD[ HH:MM[:SS]]". A one- or two-digit year is in the 2000s. Nothing for a text that
// is not a valid date.
std::optional<QDateTime> parseDateTimeText(const QString& text);

// DD/MM/YYYY HH:MM:SS, every part zero-padded; a date alone gets 00:00:00.
QString FormatDateTimeText(const QDateTime& value);
QString FormatDateTimeText(const QDate& value);
// The same for a text read with parseDateTimeText; nothing when it cannot be read.
std::optional<QString> FormatDateTimeText(const QString& text);

// The driver's time zone setting in whole hours: "+1" is 1, "-5" is -5, "0" is 0. Nothing for a
// text that is no whole number from -12 to 12.
std::optional<int> gmtOffsetHours(const QString& zone);

// What the start countdown shows.
struct Countdown
{
    qint64 seconds = 0; // from the scheduled start to now on the server's clock; negative before it
    QString text;       // "-01:02:03", "+00:00:05"; whole days are dropped
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The countdown to a stage's scheduled start (the caller shows nothing and counts 0 while no rally
// is open). The server keeps the time of zone +1: its clock is the local time plus
// (1 - gmtOffset) hours, gmtOffset being the user's zone. Red from the start on, amber before it.
// Nothing when the start time cannot be read.
std::optional<Countdown> ShowCountdown(const QString& startTimeText, const QDateTime& localNow,
                                       int gmtOffset);

} // namespace pb
