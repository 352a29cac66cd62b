/*
 * Tests the time and date text helpers. FormatStageTime turns seconds, given as text or as a
 * float, into minutes:seconds.hundredths, and FormatDateTimeText sets dates out as day/month/year
 * under several default locales. gmtOffsetHours reads a zone setting, and ShowCountdown counts to
 * a start on the user's clock moved to the server's zone.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QLocale>

#include "core/TimeText.h"

using namespace pb;

TEST(FormatStageTime, CutsTheDecimalsOfTheTextWithoutRounding)
{
    const struct
    {
        const char* seconds;
        const char* text;
    } cases[] = {
        {"65.43", "01:05.43"},
        {"5.1", "00:05.10"},
        {"125", "02:05.00"},
        {"59.999", "00:59.99"},
        {"600", "10:00.00"},
        {"3599.5", "59:59.50"},
        {"0", "00:00.00"},
        {"0.07", "00:00.07"},
        {"9.995", "00:09.99"},
        {"65,43", "01:05.43"},
        {"6000", "100:00.00"},
        {"6012.3", "100:12.30"},
        {"abc", "--:--.--"},
        {"", "--:--.--"},
        {"-3", "--:--.--"},
        // A damaged game float written out in full: no count of minutes holds it.
        {"340282346638528859811704183484516925440", "--:--.--"},
    };
    // Decimals are cut, not rounded: 59.999 gives 00:59.99 and 9.995 gives 00:09.99. Minutes go
    // past two digits, so 6000 is 100:00.00, and text that is empty, negative or not a number
    // gives the placeholder.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatStageTime(QString::fromLatin1(c.seconds)), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST(FormatStageTime, ReadsAGameFloatAsItsPlatformWritesIt)
{
    // 65.1 is 65.09999847... as a float: written with seven digits it is "65.1" again.
    const struct
    {
        float seconds;
        const char* text;
    } cases[] = {
        {65.1f, "01:05.10"}, {65.43f, "01:05.43"},    {123.45f, "02:03.45"},
        {0.3f, "00:00.30"},  {1234.567f, "20:34.56"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatStageTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
    EXPECT_EQ(singleText(65.1f), QStringLiteral("65.1"));
    // The largest float also gives the placeholder, like the long written-out number in the table
    // above.
    EXPECT_EQ(FormatStageTime(std::numeric_limits<float>::max()), QStringLiteral("--:--.--"));
}

TEST(DateTimeText, ReadsAndWritesDayMonthYearWhateverTheLocale)
{
    // The default locale is global to the process, so it is saved here and set back after the loop
    // so that it does not carry into later tests.
    const QLocale saved;
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Arabic, QLocale::Egypt),
          QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(locale);
        const struct
        {
            const char* in;
            const char* out;
        } cases[] = {
            {"5/3/2010", "05/03/2010 00:00:00"},
            {"05/03/2010 7:04:09", "05/03/2010 07:04:09"},
            {" 31.12.10 23:59 ", "31/12/2010 23:59:00"},
            {"2010-03-05 18:30:00", "05/03/2010 18:30:00"},
        };
        // Day comes before month, so 5/3/2010 is 5 March. A two-digit year 10 reads as 2010, dots
        // and ISO order are both accepted, and missing seconds become :00.
        for (const auto& c : cases) {
            const std::optional<QString> text = FormatDateTimeText(QString::fromLatin1(c.in));
            ASSERT_TRUE(text.has_value()) << c.in;
            EXPECT_EQ(*text, QString::fromLatin1(c.out)) << c.in;
        }
        EXPECT_EQ(FormatDateTimeText(QDate(2010, 3, 5)), QStringLiteral("05/03/2010 00:00:00"));
        EXPECT_EQ(FormatDateTimeText(QDateTime(QDate(2009, 11, 28), QTime(9, 5, 7))),
                  QStringLiteral("28/11/2009 09:05:07"));
    }
    QLocale::setDefault(saved);

    // Rejected: a missing year, a day the month lacks, month 13, hour 25 and plain words.
    for (const char* bad : {"", "3/5", "31/02/2010", "05/13/2010", "05/03/2010 25:00:00", "tomorrow"}) {
        EXPECT_FALSE(FormatDateTimeText(QString::fromLatin1(bad)).has_value()) << bad;
    }
}

TEST(GmtOffsetHours, ReadsTheZoneSettingAsWholeHours)
{
    const struct
    {
        const char* zone;
        std::optional<int> hours;
    } cases[] = {
        {"+1", 1},
        {"-5", -5},
        {"0", 0},
        {" +3 ", 3},
        {"12", 12},
        {"-12", -12},
        {"13", std::nullopt},
        {"GMT", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) {
        // Only whole hours from -12 to +12 are accepted. Blanks around the number are trimmed,
        // while names, fractions and empty text give no value.
        EXPECT_EQ(gmtOffsetHours(QString::fromLatin1(c.zone)), c.hours) << c.zone;
    }
}

TEST(ShowCountdown, CountsOnTheServerClockWithSignAndColour)
{
    const QString start = QStringLiteral("05/03/2010 20:00:00");
    const struct
    {
        QDateTime localNow;
        int gmtOffset;
        qint64 seconds;
        const char* text;
        int green;
    } cases[] = {
        // The user's zone is +1 like the server's: local time is server time.
        {QDateTime(QDate(2010, 3, 5), QTime(19, 58, 30, 900)), 1, -90, "-00:01:30", 204},
        {QDateTime(QDate(2010, 3, 5), QTime(20, 0, 5)), 1, 5, "+00:00:05", 0},
        {QDateTime(QDate(2010, 3, 5), QTime(20, 0, 0)), 1, 0, "+00:00:00", 0},
        // A user at zone 0 sees 19:00 when the server shows 20:00.
        {QDateTime(QDate(2010, 3, 5), QTime(19, 0, 5)), 0, 5, "+00:00:05", 0},
        // Whole days are dropped from the text, not from the count.
        {QDateTime(QDate(2010, 3, 3), QTime(18, 57, 57)), 1, -(2 * 86400 + 3723), "-01:02:03", 204},
    };
    // Milliseconds of the local time are not kept: 19:58:30.900 against 20:00:00 counts as -90,
    // not -89.
    for (const auto& c : cases) {
        const std::optional<Countdown> countdown = ShowCountdown(start, c.localNow, c.gmtOffset);
        ASSERT_TRUE(countdown.has_value());
        EXPECT_EQ(countdown->seconds, c.seconds) << c.text;
        EXPECT_EQ(countdown->text, QString::fromLatin1(c.text));
        EXPECT_EQ(countdown->red, 255);
        // Before the start the colour is 255,204,51; from the start on it is pure red.
        EXPECT_EQ(countdown->green, c.green);
        EXPECT_EQ(countdown->blue, c.green == 0 ? 0 : 51);
    }
    // A start text that cannot be read gives no countdown at all.
    EXPECT_FALSE(ShowCountdown(QStringLiteral("not a date"), QDateTime::currentDateTime(), 1).has_value());
}
