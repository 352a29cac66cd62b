// The clock button of the main window while the system takes its time to set the PC's clock (as
// it does while it asks the driver for the permission): the window's clock, which the countdown's
// timer writes every second, runs on, and the button comes back once the system has answered.

#include <gtest/gtest.h>

#include <QLabel>

#include "e2e/support/MainWindowRallySteps.h"
#include "e2e/support/MainWindowRig.h"

namespace {

using namespace pb;
using e2e::MainWindowRig;
using testkit::spinUntil;

TEST(MainWindowClock, ASlowClockSetterLeavesTheCountdownRunning)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb"; // the countdown looks for the game's window first
    }
    ASSERT_TRUE(rig.setUp(QString::fromUtf8(e2e::kServerHead)));
    rig.login(1);
    ASSERT_NE(rig.clockSetter, nullptr);
    rig.clockSetter->slow = true;
    QPushButton* hour = rig.button(PaneSlot::PublicControls, QStringLiteral("cmdHour"));
    auto* clock = rig.window().pane(PaneSlot::PublicControls)->findChild<QLabel*>(QStringLiteral("lblHeure"));
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(rig.choose(QStringLiteral("WRC2008"))); // a choice starts the countdown's timer
    ASSERT_TRUE(spinUntil([&] { return !clock->text().isEmpty(); }, 5000)) << "the countdown's timer runs";

    rig.prompter.answerNext(PromptAnswer::Yes); // set the PC's clock to the server's
    ASSERT_TRUE(MainWindowRig::click(hour));
    ASSERT_TRUE(rig.clockSetter->answerDue()) << rig.promptTexts();
    EXPECT_FALSE(hour->isEnabled());

    // While the system has not answered, the window lives: its clock moves on.
    const QString before = clock->text();
    EXPECT_TRUE(spinUntil([&] { return clock->text() != before; }, 3000)) << before.toStdString();
    EXPECT_FALSE(hour->isEnabled()) << "one adjustment at a time";
    EXPECT_EQ(rig.prompter.prompts().size(), 1u) << rig.promptTexts();

    rig.clockSetter->answerHeld();
    EXPECT_TRUE(hour->isEnabled());
    ASSERT_EQ(rig.prompter.prompts().size(), 2u) << rig.promptTexts();
    EXPECT_EQ(rig.prompter.prompts()[1].text, "Date and Hour updated !");
}

} // namespace
