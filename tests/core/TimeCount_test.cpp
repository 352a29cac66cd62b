#include <gtest/gtest.h>

#include "core/TimeText.h"

using namespace pb;

TEST(TimeCount, TextsAndCountsOfTheRecordsAndComparisons)
{
    const struct
    {
        const char* text;
        int count;
    } toCount[] = {
        {"--:--.--", 0},       {"", 0},
        {"00:00.00", 0},                           // a zero time reads as no time
        {"05:32.10", 33210},   {"05:32.1", 33201}, // one hundredths digit is whole hundredths, not tenths
        {"1:23.45", 6305},                         // one-digit minutes shift every field
        {"00:75.00", 7500},                        // seconds past 59 carry into the minutes
        {"99:59.99", 599999},  {" 1: 2. 3", 6203}, // blanks inside a field are ignored
        {"-1:00.00", -6000},                       // a sign is read
        {"0x:0y.0z", 0},                           // letters end a field's number
        {"100:00.00", 600000},                     // longer than eight: minutes from before the colon
        {"123:45.67", 742567},
    };
    for (const auto& c : toCount) {
        EXPECT_EQ(txttocc(QString::fromLatin1(c.text)), c.count) << c.text;
    }

    const struct
    {
        int count;
        const char* text;
    } toText[] = {
        {0, "--:--.--"},     {-250, "--:--.--"},   {1, "00:00.01"},       {6000, "01:00.00"},
        {33210, "05:32.10"}, {599999, "99:59.99"}, {600000, "100:00.00"}, {742567, "123:45.67"},
    };
    for (const auto& c : toText) {
        EXPECT_EQ(cctotxt(c.count), QString::fromLatin1(c.text)) << c.count;
    }
}

TEST(TimeCount, MinutesThatDoNotFitACountAreNoTime)
{
    const struct
    {
        const char* text;
        int count;
    } cases[] = {
        {"16666666598:24.00", 0},       // would wrap to 00:24.00, a best nothing beats
        {"357913:56.47", 2147483647},   // the largest count there is
        {"357913:56.48", 0},            // one hundredth more
        {"-357913:56.48", -2147472352}, // a sign is still read
        {"-357914:00.00", 0},           // below the smallest count
        {"99999999999999999999999999:00.00", 0},
        {"16666666598.5:00.00", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(txttocc(QString::fromLatin1(c.text)), c.count) << c.text;
    }
    // Digits beyond what a double holds at all.
    EXPECT_EQ(txttocc(QString(400, QLatin1Char('9')) + QStringLiteral(":00.00")), 0);
}

TEST(TimeCount, EveryTimeSurvivesARoundTrip)
{
    for (int count = 1; count <= 599999; ++count) {
        ASSERT_EQ(txttocc(cctotxt(count)), count) << count;
    }
    // And every well-shaped text but 00:00.00 comes back as it was.
    for (int minutes = 0; minutes < 100; minutes += 7) {
        for (int seconds = 0; seconds < 60; ++seconds) {
            for (int hundredths = 0; hundredths < 100; hundredths += 3) {
                const QString text = QStringLiteral("%1:%2.%3")
                                         .arg(minutes, 2, 10, QLatin1Char('0'))
                                         .arg(seconds, 2, 10, QLatin1Char('0'))
                                         .arg(hundredths, 2, 10, QLatin1Char('0'));
                if (text != QLatin1String("00:00.00")) {
                    ASSERT_EQ(cctotxt(txttocc(text)), text);
                }
            }
        }
    }
    // Past 100 minutes too, where a text has more than eight characters.
    EXPECT_EQ(txttocc(cctotxt(600000)), 600000);
}
