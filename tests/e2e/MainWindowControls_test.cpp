// Every control of the program's own main window leads somewhere, in each mode a driver logs in to:
// each button, choice list, menu entry and view signal has its receiver. (An entered rally is
// checked by the service-park test, which enters one anyway.)

#include <gtest/gtest.h>

#include "e2e/support/DeadControls.h"
#include "e2e/support/MainWindowRallySteps.h"

namespace {

TEST(MainWindowControls, EveryControlLeadsSomewhereInEachMode)
{
    e2e::MainWindowRig rig;
    ASSERT_TRUE(rig.setUp(QString::fromUtf8(e2e::kServerHead)));
    struct Mode
    {
        int button; // of the login window
        const char* name;
    };
    for (const Mode mode : {Mode{0, "play alone"}, Mode{1, "public sessions"}, Mode{2, "championships"}}) {
        SCOPED_TRACE(mode.name);
        ASSERT_NO_FATAL_FAILURE(rig.login(mode.button));
        EXPECT_EQ(e2e::deadControls(rig.window()), std::vector<std::string>{});
        rig.root.reset();
    }
}

} // namespace
