/*
 * Checks two form helpers on real widgets: the switch for the close button and the countdown
 * label.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "app/ui/QtFormHelpers.h"

using namespace pb;

TEST(QtFormHelpers, RemovesAndRestoresTheCloseButton)
{
    QWidget form;
    // Passing true clears only the close-button hint and leaves the minimise and maximise hints;
    // passing false puts the close button back.
    SetFormCloseEnabled(form, true);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    SetFormCloseEnabled(form, false);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST(QtFormHelpers, ShowsTheCountdownInItsColour)
{
    QLabel label;
    applyCountdown(label, Countdown{-90, QStringLiteral("-00:01:30"), 255, 204, 51});
    EXPECT_EQ(label.text(), QStringLiteral("-00:01:30"));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 204, 51));
}
