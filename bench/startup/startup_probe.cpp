// startup-probe PROGRAM [ARGS...]
// Starts the program, waits (at most 60 s) until a top-level window whose title begins with
// "Index Pitboard2010" is shown on the X display, lets it settle for a second, then prints
//   <milliseconds to the window> <resident KiB of the program> <resident KiB of its children>
// and ends the program. Exit code 1 when the window never came.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Handed to posix_spawn so that the program starts with the probe's own environment, DISPLAY
// included.
extern char** environ;

namespace {

// Matched only at the start of a title, because the test is rfind at position 0, so any text after
// it still counts.
constexpr const char* kTitlePrefix = "Index Pitboard2010";

// A window may go away between the listing and the question about it: not an error here.
int ignoreXError(Display*, XErrorEvent*)
{
    // Returning 0 lets Xlib carry on instead of ending the probe, and the failing request's caller
    // then sees its usual failure result.
    return 0;
}

std::string windowTitle(Display* display, Window window)
{
    // The UTF-8 _NET_WM_NAME is asked for first; a window without it, or with it empty, falls back
    // to the older name through XFetchName.
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // At most 1024 32-bit units, 4096 bytes, are fetched; a longer title is cut, which the prefix
    // test does not mind.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        // For 8-bit data, count is the number of bytes, so the title is taken by length rather
        // than up to a terminator.
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) != 0 && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

bool loginWindowShown(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root are looked at, and a failed query counts as no window
    // shown.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return false;
    }
    bool shown = false;
    // The loop stops at the first viewable window with the title; windows whose map_state is not
    // IsViewable are skipped.
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            shown = windowTitle(display, children[i]).rfind(kTitlePrefix, 0) == 0;
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return shown;
}

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // A line such as "VmRSS:    12345 kB" gives 12345: atol skips the spaces after the
            // six-character tag and stops at " kB"; a vanished process or a missing line gives 0.
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

// The resident memory of every process below pid (the browser engine's helper processes).
long descendantsKiB(pid_t pid)
{
    // parents grows with each child found, so one pass over /proc can also take in grandchildren,
    // and passes repeat until one adds nobody.
    std::vector<pid_t> parents{pid};
    long total = 0;
    bool grew = true;
    std::vector<pid_t> seen;
    while (grew) {
        grew = false;
        DIR* proc = ::opendir("/proc");
        if (proc == nullptr) {
            return total;
        }
        while (const dirent* entry = ::readdir(proc)) {
            const pid_t candidate = std::atoi(entry->d_name);
            if (candidate <= 0 || candidate == pid) {
                continue;
            }
            bool known = false;
            // seen keeps each descendant from being counted again in a later pass.
            for (const pid_t s : seen) {
                known = known || s == candidate;
            }
            if (known) {
                continue;
            }
            std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
            std::string text;
            std::getline(stat, text);
            // The command name in parentheses may contain spaces or ')', so parsing starts after
            // the last ')', where the state and then the ppid follow.
            const std::size_t close = text.rfind(')');
            if (close == std::string::npos) {
                continue;
            }
            int ppid = 0;
            char state = 0;
            // For example, ") S 1234 ..." gives state 'S' and ppid 1234.
            if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) != 2) {
                continue;
            }
            for (const pid_t p : parents) {
                if (p == ppid) {
                    seen.push_back(candidate);
                    parents.push_back(candidate);
                    total += residentKiB(candidate);
                    grew = true;
                    break;
                }
            }
        }
        ::closedir(proc);
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup-probe: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so PROGRAM needs a path; argv + 1 is the program's own
    // argument list, still null-terminated.
    if (::posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "startup-probe: cannot start %s\n", argv[1]);
        return 2;
    }
    bool shown = false;
    while (Clock::now() - start < std::chrono::seconds(60)) {
        if (loginWindowShown(display)) {
            shown = true;
            break;
        }
        int status = 0;
        // A program that ends early is reaped here and reported, rather than waiting out the 60 s.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup-probe: the program ended before its login window\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The time is taken on leaving the loop, so the settling second below is not part of the
    // printed figure.
    const auto shownAt = Clock::now();
    int result = 1;
    if (shown) {
        // Memory is sampled only after a second, while the time printed stays that of the first
        // sighting.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(shownAt - start).count();
        std::printf("%ld %ld %ld\n", ms, residentKiB(pid), descendantsKiB(pid));
        result = 0;
    } else {
        std::fprintf(stderr, "startup-probe: no login window within 60 s\n");
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    // Up to 200 × 10 ms, that is 2 s, is allowed for the program to end on SIGTERM.
    for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A program still running after that is killed and then reaped with a blocking wait.
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    XCloseDisplay(display);
    return result;
}
