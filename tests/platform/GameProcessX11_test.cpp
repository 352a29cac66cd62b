#include "platform/GameProcess.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Before the X11 headers, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/ProcessMemory.h"
#include "support/OwnPidNamespace.h"

namespace pb::platform {
namespace {

volatile std::uint8_t g_childWord[4] = {0x11, 0x22, 0x33, 0x44};

// A private X server for the test (Xvfb picks a free display and says which once it is ready),
// and a child process that plays the game's process: it waits until it is killed.
class GameProcessX11Test : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        s_server = ::fork();
        if (s_server == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "640x480x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buffer[32] = {};
        std::size_t used = 0;
        while (used + 1 < sizeof buffer) {
            const ssize_t n = ::read(fds[0], buffer + used, 1);
            if (n <= 0 || buffer[used] == '\n') {
                break;
            }
            ++used;
        }
        ::close(fds[0]);
        if (used > 0) {
            const char* old = std::getenv("DISPLAY");
            s_oldDisplay = old != nullptr ? old : "";
            s_display = ":" + std::string(buffer, used);
            ::setenv("DISPLAY", s_display.c_str(), 1);
        }
    }

    static void TearDownTestSuite()
    {
        if (s_server > 0) {
            ::kill(s_server, SIGTERM);
            ::waitpid(s_server, nullptr, 0);
        }
        if (!s_display.empty()) {
            if (s_oldDisplay.empty()) {
                ::unsetenv("DISPLAY");
            } else {
                ::setenv("DISPLAY", s_oldDisplay.c_str(), 1);
            }
        }
    }

    void SetUp() override
    {
        if (s_display.empty() || (m_x = ::XOpenDisplay(s_display.c_str())) == nullptr) {
            GTEST_SKIP() << "no Xvfb to open a window on";
        }
        m_child = ::fork();
        if (m_child == 0) {
            for (;;) {
                ::pause();
            }
        }
    }

    void TearDown() override
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_x != nullptr) {
            ::XCloseDisplay(m_x);
        }
    }

    // A top-level window owned (by its _NET_WM_PID) by the child.
    Window openWindow(const char* title, const char* className)
    {
        const Window window = ::XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), 0, 0, 100, 100, 0, 0, 0);
        if (title != nullptr) {
            ::XStoreName(m_x, window, title);
        }
        if (className != nullptr) {
            XClassHint hint{const_cast<char*>("game"), const_cast<char*>(className)};
            ::XSetClassHint(m_x, window, &hint);
        }
        const unsigned long pid = static_cast<unsigned long>(m_child);
        ::XChangeProperty(m_x, window, ::XInternAtom(m_x, "_NET_WM_PID", False), XA_CARDINAL, 32,
                          PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        ::XSelectInput(m_x, window, KeyPressMask | KeyReleaseMask);
        ::XMapWindow(m_x, window);
        ::XSync(m_x, False);
        return window;
    }

    // The next key press that reaches the test's windows; waits while events trickle in.
    KeySym nextKeyPress()
    {
        for (int round = 0; round < 50; ++round) {
            while (::XPending(m_x) > 0) {
                XEvent event{};
                ::XNextEvent(m_x, &event);
                if (event.type == KeyPress) {
                    return ::XLookupKeysym(&event.xkey, 0);
                }
            }
            pollfd pfd{ConnectionNumber(m_x), POLLIN, 0};
            ::poll(&pfd, 1, 100);
        }
        return NoSymbol;
    }

    static std::string selfExecutable() { return processExecutablePath(currentProcessId()).value_or(""); }

    static inline pid_t s_server = -1;
    static inline std::string s_display;
    static inline std::string s_oldDisplay;
    Display* m_x = nullptr;
    pid_t m_child = -1;
};

// Asks until the answer comes, for at most two seconds: the end of a window reaches the backend
// as an event, a moment after the X server has carried it out.
template <typename Condition> bool eventually(Condition condition)
{
    for (int round = 0; round < 200; ++round) {
        if (condition()) {
            return true;
        }
        ::usleep(10'000);
    }
    return condition();
}

TEST_F(GameProcessX11Test, FindsTheGameWindowByTitleOrClass)
{
    auto game = createGameProcess(selfExecutable());
    EXPECT_FALSE(game->isGameWindowPresent());

    const std::pair<const char*, const char*> windows[] = {
        {GameWindowTitle, nullptr},
        {"Another program", GameWindowClass},
    };
    for (const auto& [title, className] : windows) {
        SCOPED_TRACE(title);
        const Window window = openWindow(title, className);
        EXPECT_TRUE(game->isGameWindowPresent());
        EXPECT_TRUE(eventually([&] {
            game->attachGameWindow();
            return game->gameWindowHandle() == window;
        }));
        EXPECT_EQ(game->gameProcessId(), static_cast<ProcessId>(m_child));
        ::XDestroyWindow(m_x, window);
        ::XSync(m_x, False);
    }
    EXPECT_TRUE(eventually([&] { return !game->isGameWindowPresent(); }));
    // Attach keeps its last window until the next attach finds none.
    game->attachGameWindow();
    EXPECT_EQ(game->gameWindowHandle(), 0u);
}

// The kept window gone while the game has put up another of its class (as a game does when it
// changes its display mode): the game is still there, at every look, and the new window is the
// one attached next. Then no window of the game at all: the game is gone, whatever else is open.
TEST_F(GameProcessX11Test, AReCreatedGameWindowKeepsTheGameAndAGoneOneEndsIt)
{
    auto game = createGameProcess(selfExecutable());
    const Window first = openWindow(GameWindowTitle, GameWindowClass);
    ASSERT_TRUE(game->isGameWindowPresent());
    game->attachGameWindow();
    ASSERT_EQ(game->gameWindowHandle(), first);

    const Window second = openWindow("Another title", GameWindowClass);
    ::XDestroyWindow(m_x, first);
    ::XSync(m_x, False);
    bool alwaysPresent = true;
    EXPECT_TRUE(eventually([&] {
        alwaysPresent = game->isGameWindowPresent() && alwaysPresent;
        game->attachGameWindow();
        return game->gameWindowHandle() == second;
    }));
    EXPECT_TRUE(alwaysPresent) << "a re-created window is no closed game";
    EXPECT_EQ(game->gameProcessId(), static_cast<ProcessId>(m_child));
    EXPECT_TRUE(game->isGameWindowPresent());

    openWindow("Another program", nullptr);
    ::XDestroyWindow(m_x, second);
    ::XSync(m_x, False);
    EXPECT_TRUE(eventually([&] { return !game->isGameWindowPresent(); }));
    EXPECT_FALSE(game->isGameWindowPresent()) << "gone stays gone";
    game->attachGameWindow();
    EXPECT_EQ(game->gameWindowHandle(), 0u);
    EXPECT_EQ(game->gameProcessId(), 0u);

    // A game started again is found again.
    const Window third = openWindow(GameWindowTitle, GameWindowClass);
    EXPECT_TRUE(game->isGameWindowPresent());
    game->attachGameWindow();
    EXPECT_EQ(game->gameWindowHandle(), third);
}

TEST_F(GameProcessX11Test, OwnerByTitleMemoryKeysCloseCommandAndEnding)
{
    const Window window = openWindow(GameWindowTitle, GameWindowClass);
    // Found by its WM_NAME alone, as the ending by title finds it.
    const auto titled = createTopLevelWindows()->find(GameWindowTitle);
    ASSERT_TRUE(titled.has_value());
    EXPECT_EQ(titled->handle, window);
    EXPECT_EQ(titled->owner, static_cast<ProcessId>(m_child));

    auto game = createGameProcess(selfExecutable());
    game->attachGameWindow();
    ASSERT_EQ(game->gameWindowHandle(), window);

    // The child's memory, through the window's owner. The word's address is the same in the
    // child; the test is a 64-bit program, so only addresses below 4 GiB can be named this way.
    const auto address = reinterpret_cast<std::uintptr_t>(&g_childWord[0]);
    if (address <= UINT32_MAX) {
        std::array<std::uint8_t, 4> word{};
        ASSERT_TRUE(game->read(static_cast<GameAddress>(address), word));
        EXPECT_EQ(word, (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
    }

    // In front: the keys go to the window.
    ::XSetInputFocus(m_x, window, RevertToParent, CurrentTime);
    ::XSync(m_x, False);
    EXPECT_TRUE(game->isGameForeground());
    ASSERT_TRUE(game->pressKey(GameKey::Enter));
    EXPECT_EQ(nextKeyPress(), static_cast<KeySym>(XK_Return));
    ASSERT_TRUE(game->pressKey(GameKey::Up));
    EXPECT_EQ(nextKeyPress(), static_cast<KeySym>(XK_Up));

    // Another window in front.
    const Window other = openWindow("Another program", nullptr);
    ::XSetInputFocus(m_x, other, RevertToParent, CurrentTime);
    ::XSync(m_x, False);
    EXPECT_FALSE(game->isGameForeground());
    // A press asked for anyway goes nowhere: the next key either window sees is the one pressed
    // once the game is in front again.
    EXPECT_FALSE(game->pressKey(GameKey::Enter));
    ::XSetInputFocus(m_x, window, RevertToParent, CurrentTime);
    ::XSync(m_x, False);
    ASSERT_TRUE(game->pressKey(GameKey::Up));
    EXPECT_EQ(nextKeyPress(), static_cast<KeySym>(XK_Up));
    ::XSetInputFocus(m_x, other, RevertToParent, CurrentTime);
    ::XSync(m_x, False);

    // The Close command goes through the window manager hints and comes back.
    const Atom hints = ::XInternAtom(m_x, "_MOTIF_WM_HINTS", False);
    const auto readHints = [&] {
        std::vector<unsigned long> values;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (::XGetWindowProperty(m_x, window, hints, 0, 5, False, hints, &type, &format, &count, &after,
                                 &data) == Success &&
            data != nullptr) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
            ::XFree(data);
        }
        return values;
    };
    using Hints = std::vector<unsigned long>;
    // flags, functions, decorations, input mode, status
    ASSERT_TRUE(game->setCloseCommandEnabled(true));
    EXPECT_EQ(readHints(), Hints{}) << "nothing to give back, nothing written";
    ASSERT_TRUE(game->setCloseCommandEnabled(false));
    EXPECT_EQ(readHints(), (Hints{1, 1 | 32, 0, 0, 0})) << "all functions but Close";
    ASSERT_TRUE(game->setCloseCommandEnabled(true));
    EXPECT_EQ(readHints(), (Hints{1, 1, 0, 0, 0}));

    // A borderless window keeps its decorations hint; functions listed one by one lose and
    // regain Close alone.
    const unsigned long borderless[5] = {1 | 2, 2 | 4 | 32, 0, 0, 0}; // move, resize, close; no frame
    ::XChangeProperty(m_x, window, hints, hints, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(borderless), 5);
    ::XSync(m_x, False);
    ASSERT_TRUE(game->setCloseCommandEnabled(false));
    EXPECT_EQ(readHints(), (Hints{1 | 2, 2 | 4, 0, 0, 0}));
    ASSERT_TRUE(game->setCloseCommandEnabled(true));
    EXPECT_EQ(readHints(), (Hints{1 | 2, 2 | 4 | 32, 0, 0, 0}));

    // Ending: refused for another executable, done for the game's.
    auto stranger = createGameProcess("/bin/sh");
    stranger->attachGameWindow();
    EXPECT_FALSE(stranger->terminateGameProcess());
    EXPECT_FALSE(stranger->terminateByWindowTitle(GameWindowTitle));
    ASSERT_TRUE(game->terminateGameProcess());
    int status = 0;
    ASSERT_EQ(::waitpid(m_child, &status, 0), m_child);
    m_child = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// The attached game ends and the system gives its id to another process of the same program,
// while the window that named the game is still there: the accesses stay with the game that was
// attached, so nothing is read from or written into the other process, also when the same window
// is attached again; a game window newly found takes the process that owns it now. Made in a
// namespace of the test's own, where the next id can be chosen.
TEST_F(GameProcessX11Test, TheMemoryAccessesStayWithTheAttachedGame)
{
    const auto found = testfixture::runInOwnPidNamespace([] {
        testfixture::Findings findings;
        Display* x = ::XOpenDisplay(s_display.c_str());
        // A page below 4 GiB, where a game address can name it, inherited by the processes forked
        // after it.
        constexpr GameAddress kPage = 0x30000000;
        auto* page = static_cast<std::uint8_t*>(
            ::mmap(reinterpret_cast<void*>(std::uintptr_t{kPage}), 4096, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0));
        if (x == nullptr || page != reinterpret_cast<std::uint8_t*>(std::uintptr_t{kPage})) {
            return std::string("no display or no page below 4 GiB");
        }
        const std::array<std::uint8_t, 4> original{0x11, 0x22, 0x33, 0x44};
        std::memcpy(page, original.data(), original.size());
        const auto startIdle = [] {
            const pid_t pid = ::fork();
            if (pid == 0) {
                for (;;) {
                    ::pause();
                }
            }
            return pid;
        };
        const auto openWindowOf = [x](pid_t owner) {
            const Window window = ::XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 100, 100, 0, 0, 0);
            ::XStoreName(x, window, GameWindowTitle);
            const unsigned long pid = static_cast<unsigned long>(owner);
            ::XChangeProperty(x, window, ::XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32,
                              PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
            ::XMapWindow(x, window);
            ::XSync(x, False);
            return window;
        };
        auto game = createGameProcess(selfExecutable());
        std::array<std::uint8_t, 4> word{};
        const std::array<std::uint8_t, 4> written{0xEE, 0xEE, 0xEE, 0xEE};
        const auto reads = [&] { return game->read(kPage, word) ? std::optional(word) : std::nullopt; };

        const pid_t id = startIdle();
        const Window first = openWindowOf(id);
        game->attachGameWindow();
        findings.expect(game->gameWindowHandle() == first, "the game's window not attached");
        findings.expect(reads() == original, "the game not read");
        findings.expect(game->write(kPage + 8, written), "the game not written");

        ::kill(id, SIGKILL);
        ::waitpid(id, nullptr, 0);
        findings.expect(testfixture::giveNextProcessTheId(id), "no id could be chosen");
        const pid_t taker = startIdle();
        findings.expect(taker == id, "the other process did not get the game's id");
        for (const char* when : {"after the game's end", "after the same window was attached again"}) {
            findings.expect(!reads(), std::string("read ") + when);
            findings.expect(!game->write(kPage, written), std::string("written ") + when);
            game->attachGameWindow();
        }
        findings.expect(game->gameProcessId() == static_cast<ProcessId>(id), "the window's owner changed");

        ::XDestroyWindow(x, first);
        const Window second = openWindowOf(taker);
        for (int round = 0; round < 200 && game->gameWindowHandle() != second; ++round) {
            ::usleep(10'000);
            game->attachGameWindow();
        }
        findings.expect(game->gameWindowHandle() == second, "the new window not attached");
        findings.expect(reads() == original, "the process of the new window not read, or written before");
        ::XCloseDisplay(x);
        return findings.text();
    });
    if (!found) {
        GTEST_SKIP() << "this system lets the test make no process-id namespace of its own";
    }
    EXPECT_EQ(*found, "");
}

} // namespace
} // namespace pb::platform
