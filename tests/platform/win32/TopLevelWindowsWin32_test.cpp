/*
 * Exercises the Win32 TopLevelWindows against real windows opened by child processes. Each
 * TitledTool starts standin-game.exe with a chosen title, then polls find until a window with that
 * title is owned by the child. The tests check three things: find matches only a whole title and
 * reports the owning process id; requestClose ends only the targeted process; and with no such
 * window, find returns nothing and handle 0 is refused.
 */
#include "platform/TopLevelWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <windows.h>

#include "game/GameLayout.h"
#include "Win32TestSupport.h"

namespace pb::platform {
namespace {

using namespace win32test;

// Title of the window the tests look up. A second window's title starts with this text, so a
// prefix match would pick the wrong window.
const std::string kManager = "Dunex RBR Manager";

// The Win32 stand-in game standing in for another program's window with the title; its window is
// up (found with this process as its owner) once the constructor returns.
class TitledTool
{
public:
    TitledTool(TopLevelWindows& windows, const std::string& title)
        : m_process(standinGamePath(), "--timeout 60 --title \"" + title + "\"")
    {
        // The child is already launched by the member initializer. A window only counts when find
        // reports this child as its owner, so a same-titled window of another process is ignored.
        // Polling stops early if the child exits, and the final running() check then leaves m_up
        // false.
        m_up = waitUntil(
                   [&] {
                       const auto window = windows.find(title);
                       return (window && window->owner == m_process.id()) || !m_process.running();
                   },
                   20000) &&
               m_process.running();
    }

    bool up() const { return m_up; }
    ChildProcess& process() { return m_process; }

private:
    ChildProcess m_process;
    // Stays false when no owned window showed up within 20 s or the child had ended.
    bool m_up = false;
};

TEST(TopLevelWindowsWin32, FindsTheWindowByItsWholeTitleAndItsOwner)
{
    const auto windows = createTopLevelWindows();
    TitledTool manager(*windows, kManager);
    // Its title extends the first one by a suffix; find on the shorter title must still return the
    // first tool's window.
    TitledTool longer(*windows, kManager + " - Setups");
    ASSERT_TRUE(manager.up() && longer.up()) << "the stand-in's windows did not come up";

    const auto found = windows->find(kManager);
    ASSERT_TRUE(found.has_value());
    EXPECT_NE(found->handle, 0u);
    EXPECT_EQ(found->owner, std::optional<ProcessId>(manager.process().id()));
    EXPECT_EQ(windows->find(kManager + " - Setups")->owner, std::optional<ProcessId>(longer.process().id()));
    // A prefix, a trailing space, an unrelated title and the empty string: none equals a whole
    // open title, so each must find nothing.
    for (const std::string& title :
         {std::string("Dunex RBR"), kManager + " ", std::string("Tarvo3DRatio"), std::string()}) {
        SCOPED_TRACE(title);
        EXPECT_FALSE(windows->find(title).has_value());
    }
}

TEST(TopLevelWindowsWin32, TheCloseRequestMakesTheWindowGoAndEndsNothingElse)
{
    const auto windows = createTopLevelWindows();
    TitledTool manager(*windows, kManager);
    TitledTool other(*windows, "Another program");
    ASSERT_TRUE(manager.up() && other.up()) << "the stand-in's windows did not come up";
    const auto found = windows->find(kManager);
    ASSERT_TRUE(found.has_value());

    // The exit code must be kExitEnded, the code the tool returns when it ends by itself. It must
    // not be the 1 that ~ChildProcess passes to TerminateProcess.
    ASSERT_TRUE(windows->requestClose(found->handle));
    // The tool took WM_CLOSE as its own Close: it ended by itself, with its own exit code.
    EXPECT_EQ(manager.process().waitForExit(10000), std::optional<DWORD>(pb::standin::kExitEnded));
    EXPECT_FALSE(windows->find(kManager).has_value());
    EXPECT_FALSE(windows->requestClose(found->handle)) << "a window gone takes no request";
    // The other child received no request, so it keeps running and keeps its window.
    EXPECT_TRUE(other.process().running());
    EXPECT_TRUE(windows->find("Another program").has_value());
}

TEST(TopLevelWindowsWin32, WithoutAWindowNothingIsFoundOrAsked)
{
    const auto windows = createTopLevelWindows();
    EXPECT_FALSE(windows->find(kManager).has_value());
    // Handle 0 names no window, so the request is reported as not delivered.
    EXPECT_FALSE(windows->requestClose(0));
}

} // namespace
} // namespace pb::platform
