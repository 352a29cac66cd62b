#include "platform/TopLevelWindows.h"

#include <cstdlib>
#include <string>

// Before the X11 headers, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "e2e/support/PrivateXServer.h"
#include "game/GameLayout.h"
#include "game/StandinClient.h"

namespace pb::platform {
namespace {

const std::string kStandinGame = PB_BINARY_DIR "/testkit/game/standin-game";
const std::string kManager = "Dunex RBR Manager";

// Another program's window on a private X server: the stand-in game standing in for a tool,
// titled as the test says, a child that ends when its window is asked to close.
class TopLevelWindowsX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        m_oldDisplay = display != nullptr ? display : "";
        if (!m_display.start()) {
            GTEST_SKIP() << "needs Xvfb";
        }
    }

    void TearDown() override
    {
        // Every connection to the server goes before the server does.
        m_tools.clear();
        m_windows.reset();
        m_display.stop();
        if (m_oldDisplay.empty()) {
            ::unsetenv("DISPLAY");
        } else {
            ::setenv("DISPLAY", m_oldDisplay.c_str(), 1);
        }
    }

    // A tool whose window has the title; its window is up when this returns.
    standin::StandinProcess& startTool(const std::string& title)
    {
        auto& tool = m_tools.emplace_back(std::make_unique<standin::StandinProcess>());
        EXPECT_TRUE(tool->start(kStandinGame, {"--title", title, "--timeout", "60"}, "/dev/null"));
        EXPECT_TRUE(standin::waitUntil([&] {
            const auto window = m_windows->find(title);
            return window && window->owner == static_cast<ProcessId>(tool->pid());
        })) << "the window \""
            << title << "\" did not come up";
        return *tool;
    }

    standin::PrivateXServer m_display;
    std::string m_oldDisplay;
    std::vector<std::unique_ptr<standin::StandinProcess>> m_tools;
    std::unique_ptr<TopLevelWindows> m_windows = createTopLevelWindows();
};

TEST_F(TopLevelWindowsX11Test, FindsTheWindowByItsWholeTitleAndItsOwner)
{
    standin::StandinProcess& manager = startTool(kManager);
    standin::StandinProcess& longer = startTool(kManager + " - Setups");

    const auto found = m_windows->find(kManager);
    ASSERT_TRUE(found.has_value());
    EXPECT_NE(found->handle, 0u);
    EXPECT_EQ(found->owner, static_cast<ProcessId>(manager.pid()));
    EXPECT_EQ(m_windows->find(kManager + " - Setups")->owner, static_cast<ProcessId>(longer.pid()));
    for (const std::string& title : {std::string("Dunex RBR"), std::string("dunex rbr manager"),
                                     kManager + " ", std::string("Tarvo3DRatio"), std::string()}) {
        SCOPED_TRACE(title);
        EXPECT_EQ(m_windows->find(title), std::nullopt);
    }
}

TEST_F(TopLevelWindowsX11Test, TheCloseRequestMakesTheWindowGoAndEndsNothingElse)
{
    standin::StandinProcess& manager = startTool(kManager);
    standin::StandinProcess& other = startTool("Another program");
    const auto found = m_windows->find(kManager);
    ASSERT_TRUE(found.has_value());

    ASSERT_TRUE(m_windows->requestClose(found->handle));
    // The tool took the request as its own Close: it ended by itself, not by a signal.
    EXPECT_EQ(manager.waitExit(), std::optional<int>(standin::kExitEnded));
    EXPECT_TRUE(standin::waitUntil([&] { return !m_windows->find(kManager); }));
    EXPECT_FALSE(m_windows->requestClose(found->handle)) << "a window gone takes no request";
    EXPECT_FALSE(other.exitCode().has_value());
    EXPECT_TRUE(m_windows->find("Another program").has_value());
}

// A window that does not take WM_DELETE_WINDOW is the window manager's to close: the request goes
// to the root window, where the manager hears it.
TEST_F(TopLevelWindowsX11Test, AWindowWithoutTheCloseProtocolIsLeftToTheWindowManager)
{
    Display* x = ::XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const Window root = DefaultRootWindow(x);
    ::XSelectInput(x, root, SubstructureRedirectMask); // the window manager's part
    const Window window = ::XCreateSimpleWindow(x, root, 0, 0, 100, 100, 0, 0, 0);
    ::XStoreName(x, window, "No protocols");
    ::XSync(x, False);

    const auto found = m_windows->find("No protocols");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->owner, std::nullopt) << "no _NET_WM_PID, no owner";
    ASSERT_TRUE(m_windows->requestClose(found->handle));
    XEvent event{};
    ASSERT_TRUE(standin::waitUntil([&] {
        while (::XPending(x) > 0) {
            ::XNextEvent(x, &event);
            if (event.type == ClientMessage) {
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(event.xclient.message_type, ::XInternAtom(x, "_NET_CLOSE_WINDOW", False));
    EXPECT_EQ(event.xclient.window, window);
    ::XCloseDisplay(x);
}

TEST(TopLevelWindows, WithoutAWindowOrADisplayNothingIsFoundOrAsked)
{
    const char* display = std::getenv("DISPLAY");
    const std::string oldDisplay = display != nullptr ? display : "";
    {
        standin::PrivateXServer server;
        if (server.start()) {
            const auto windows = createTopLevelWindows();
            EXPECT_EQ(windows->find(kManager), std::nullopt);
            EXPECT_FALSE(windows->requestClose(0));
        }
    }
    ::unsetenv("DISPLAY");
    const auto windows = createTopLevelWindows();
    EXPECT_EQ(windows->find(kManager), std::nullopt);
    EXPECT_FALSE(windows->requestClose(1));
    if (!oldDisplay.empty()) {
        ::setenv("DISPLAY", oldDisplay.c_str(), 1);
    }
}

} // namespace
} // namespace pb::platform
