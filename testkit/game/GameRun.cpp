#include "GameRun.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "GameImage.h"
#include "GameWindow.h"
#include "Scenario.h"
#include "StandinGame.h"

namespace pb::standin {

namespace {

// Used only when neither --timeout nor the scenario gives a time.
constexpr double kDefaultTimeoutSeconds = 120;
// The longest a pass of the loop sleeps or waits for window events.
constexpr int kFrameMilliseconds = 5;

void usage()
{
    std::fputs("usage: standin-game [--scenario FILE] [--state FILE] [--timeout SECONDS] [--no-window] "
               "[--wine EXE] [--title TEXT] [ARGS...]\n"
               "  The scenario and state paths may also come from PB_STANDIN_SCENARIO and\n"
               "  PB_STANDIN_STATE; other arguments (what a launcher passes) are ignored.\n"
               "  --wine EXE runs as a game under Wine: EXE heads the command line, the window\n"
               "  has the game's title and the executable's name as its class.\n"
               "  --title TEXT stands in for another program's window: titled TEXT, and of class\n"
               "  TEXT unless --wine names the class, so that it is never taken for the game's.\n",
               stderr);
}

const char* envOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so PB_STANDIN_SCENARIO set to "" gives the fallback.
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Returns an exit code only on failure. An empty path means there is no scenario file: the
// scenario stays as constructed and nothing is returned.
std::optional<int> loadScenario(const std::string& path, Scenario& scenario)
{
    if (path.empty()) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "standin-game: cannot read the scenario %s\n", path.c_str());
        return kExitUsage;
    }
    std::ostringstream text;
    // Reads the whole file at once; binary mode leaves its bytes untranslated.
    text << file.rdbuf();
    if (auto error = parseScenario(text.str(), scenario)) {
        std::fprintf(stderr, "standin-game: %s line %d: %s\n", path.c_str(), error->line,
                     error->message.c_str());
        return kExitUsage;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> parseCommandLine(int argc, char** argv, RunOptions& options)
{
    // The environment is read first, so a --scenario or --state on the command line overrides it.
    options.scenarioPath = envOr("PB_STANDIN_SCENARIO", "");
    options.statePath = envOr("PB_STANDIN_STATE", "");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag takes a value only when another argument follows; a trailing flag falls through
        // to the "needs a value" branch.
        const bool hasValue = i + 1 < argc;
        if (arg == "--scenario" && hasValue) {
            options.scenarioPath = argv[++i];
        } else if (arg == "--state" && hasValue) {
            options.statePath = argv[++i];
        } else if (arg == "--timeout" && hasValue) {
            char* end = nullptr;
            options.timeoutSeconds = std::strtod(argv[++i], &end);
            // Rejects empty text, trailing characters and values not above zero; !(x > 0) also
            // rejects NaN. For example, "2.5s" stops at 's' and ends with kExitUsage.
            if (end == argv[i] || *end != '\0' || !(options.timeoutSeconds > 0)) {
                std::fprintf(stderr, "standin-game: bad timeout \"%s\"\n", argv[i]);
                return kExitUsage;
            }
        } else if (arg == "--no-window") {
            options.withWindow = false;
        } else if (arg == "--wine" && hasValue) {
            options.wineExe = argv[++i];
        } else if (arg == "--title" && hasValue && argv[i + 1][0] != '\0') {
            options.title = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return kExitUsage;
        } else if (arg == "--scenario" || arg == "--state" || arg == "--timeout" || arg == "--wine" ||
                   arg == "--title") {
            std::fprintf(stderr, "standin-game: %s needs a value\n", arg.c_str());
            return kExitUsage;
        }
        // Anything else is what a launcher passes to the game: ignored.
    }
    return std::nullopt;
}

std::string wineWindowClass(const std::string& exe)
{
    // Both slash kinds split the path, so "C:\Games\Rally.EXE" gives "rally.exe".
    const auto slash = exe.find_last_of("/\\");
    std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

int runGame(const RunOptions& options, unsigned long processId, const std::function<int()>& stopSignal)
{
    Scenario scenario;
    if (auto code = loadScenario(options.scenarioPath, scenario)) {
        return *code;
    }
    // A --timeout above zero wins; RunOptions keeps -1 when none was given, which selects the
    // scenario's time or the default.
    const double timeoutSeconds = options.timeoutSeconds > 0
                                      ? options.timeoutSeconds
                                      : scenario.timeoutSeconds.value_or(kDefaultTimeoutSeconds);

    GameImage image;
    if (auto error = image.create()) {
        std::fprintf(stderr, "standin-game: %s\n", error->c_str());
        return kExitSetup;
    }

    std::unique_ptr<GameWindow> window;
    if (options.withWindow) {
        std::string error;
        const std::string title = options.title.empty() ? kWindowTitle : options.title;
        // The class comes from the Wine executable's name first, then from the title when one is
        // given, and otherwise is the game's own class.
        const std::string className = !options.wineExe.empty() ? wineWindowClass(options.wineExe)
                                      : options.title.empty()  ? kWindowClass
                                                               : options.title;
        window = GameWindow::open(title, className, error);
        if (!window) {
            std::fprintf(stderr, "standin-game: %s\n", error.c_str());
            return kExitSetup;
        }
    }

    StandinGame game(image, std::move(scenario), options.statePath, processId);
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
        // The signal is checked before the timeout, so a signal that arrives after the deadline
        // still ends with kExitEnded.
        if (const int signal = stopSignal(); signal != 0) {
            std::printf("%8.3f signal %d, the game ends\n", secondsSinceStart(), signal);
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
        // tick returns an exit code when the game ends by itself; its failure text is printed only
        // when it is non-empty.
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

        // Wait for the next window event, or a frame: the game polls like a frame loop.
        if (!window) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMilliseconds));
        } else if (!window->waitForEvents(kFrameMilliseconds)) {
            std::perror("standin-game: waiting for window events");
            exitCode = kExitSetup;
            break;
        }
    }
    // Pushes out the buffered log lines before the final state is written.
    std::fflush(stdout);
    game.writeState(secondsSinceStart(), true);
    return exitCode;
}

} // namespace pb::standin
