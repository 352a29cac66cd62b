// standin-game: a stand-in for the racing game, started by the client (or a test) as a child
// process. See docs/standin-game.md for the command line and the scenario format.

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "GameImage.h"
#include "GameWindow.h"
#include "Scenario.h"
#include "StandinGame.h"

namespace {

using namespace pb::standin;

std::atomic<int> g_signal{0};

void onSignal(int number)
{
    g_signal = number;
}

constexpr double kDefaultTimeoutSeconds = 120;

void usage()
{
    std::fputs("usage: standin-game [--scenario FILE] [--state FILE] [--timeout SECONDS] [--no-window] "
               "[--wine EXE] [ARGS...]\n"
               "  The scenario and state paths may also come from PB_STANDIN_SCENARIO and\n"
               "  PB_STANDIN_STATE; other arguments (what a launcher passes) are ignored.\n"
               "  --wine EXE runs as a game under Wine: EXE heads the command line, the window\n"
               "  has the game's title and the executable's name as its class.\n",
               stderr);
}

// Wine's loader takes its own name off the command line, so that the game's process shows the
// executable it was asked to run, as it was given, where the program name stands; the process
// itself keeps running the loader. The stand-in does the same by starting itself again, in the
// same process, with EXE as its program name.
int becomeLoadedGame(int argc, char** argv, const std::string& exe)
{
    std::vector<char*> args{const_cast<char*>(exe.c_str())};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    ::execv("/proc/self/exe", args.data());
    std::perror("standin-game: cannot start again under the executable's name");
    return kExitSetup;
}

// The class Wine gives a program's windows: its executable's file name in lower case.
std::string wineWindowClass(const std::string& exe)
{
    const auto slash = exe.find_last_of("/\\");
    std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

const char* envOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    // First of all, so that a SIGTERM at any later moment ends the game cleanly.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        if (sigaction(number, &action, nullptr) != 0) {
            std::perror("standin-game: sigaction");
            return kExitSetup;
        }
    }

    std::string scenarioPath = envOr("PB_STANDIN_SCENARIO", "");
    std::string statePath = envOr("PB_STANDIN_STATE", "");
    double timeoutSeconds = -1;
    bool withWindow = true;
    std::string wineExe;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--scenario" && hasValue) {
            scenarioPath = argv[++i];
        } else if (arg == "--state" && hasValue) {
            statePath = argv[++i];
        } else if (arg == "--timeout" && hasValue) {
            char* end = nullptr;
            timeoutSeconds = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(timeoutSeconds > 0)) {
                std::fprintf(stderr, "standin-game: bad timeout \"%s\"\n", argv[i]);
                return kExitUsage;
            }
        } else if (arg == "--no-window") {
            withWindow = false;
        } else if (arg == "--wine" && hasValue) {
            wineExe = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return kExitUsage;
        } else if (arg.rfind("--", 0) == 0 &&
                   (arg == "--scenario" || arg == "--state" || arg == "--timeout" || arg == "--wine")) {
            std::fprintf(stderr, "standin-game: %s needs a value\n", arg.c_str());
            return kExitUsage;
        }
        // Anything else is what a launcher passes to the game: ignored.
    }
    if (!wineExe.empty() && wineExe != argv[0]) {
        return becomeLoadedGame(argc, argv, wineExe);
    }

    Scenario scenario;
    if (!scenarioPath.empty()) {
        std::ifstream file(scenarioPath, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "standin-game: cannot read the scenario %s\n", scenarioPath.c_str());
            return kExitUsage;
        }
        std::ostringstream text;
        text << file.rdbuf();
        if (auto error = parseScenario(text.str(), scenario)) {
            std::fprintf(stderr, "standin-game: %s line %d: %s\n", scenarioPath.c_str(), error->line,
                         error->message.c_str());
            return kExitUsage;
        }
    }
    if (timeoutSeconds <= 0) {
        timeoutSeconds = scenario.timeoutSeconds.value_or(kDefaultTimeoutSeconds);
    }

    GameImage image;
    if (auto error = image.create()) {
        std::fprintf(stderr, "standin-game: %s\n", error->c_str());
        return kExitSetup;
    }

    std::unique_ptr<GameWindow> window;
    if (withWindow) {
        std::string error;
        window = GameWindow::open(wineExe.empty() ? kWindowClass : wineWindowClass(wineExe), error);
        if (!window) {
            std::fprintf(stderr, "standin-game: %s\n", error.c_str());
            return kExitSetup;
        }
    }

    StandinGame game(image, std::move(scenario), statePath);
    if (window) {
        game.setWindowId(window->id());
    }
    const auto started = std::chrono::steady_clock::now();
    const auto secondsSinceStart = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    game.writeState(0, true);

    int exitCode = kExitEnded;
    for (;;) {
        if (g_signal != 0) {
            std::printf("%8.3f signal %d, the game ends\n", secondsSinceStart(), g_signal.load());
            exitCode = kExitEnded;
            break;
        }
        const double now = secondsSinceStart();
        if (now >= timeoutSeconds) {
            std::printf("%8.3f scenario timeout (%g s), the game ends\n", now, timeoutSeconds);
            exitCode = kExitTimeout;
            break;
        }
        std::vector<WindowEvent> events;
        if (window) {
            events = window->poll();
        }
        if (auto code = game.tick(now, events)) {
            exitCode = *code;
            if (!game.failure().empty()) {
                std::fprintf(stderr, "standin-game: %s\n", game.failure().c_str());
            }
            break;
        }
        if (window && game.wantsFocus()) {
            window->focus();
        }
        game.writeState(now, false);

        // Wait for the next X event, or 5 ms: the game polls like a frame loop.
        pollfd wait{};
        wait.fd = window ? window->fd() : -1;
        wait.events = POLLIN;
        if (::poll(&wait, window ? 1 : 0, 5) < 0 && errno != EINTR) {
            std::perror("standin-game: poll");
            exitCode = kExitSetup;
            break;
        }
    }
    std::fflush(stdout);
    game.writeState(secondsSinceStart(), true);
    return exitCode;
}
