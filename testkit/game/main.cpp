// standin-game: a stand-in for the racing game, started by the client (or a test) as a child
// process. See docs/standin-game.md for the command line and the scenario format.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameLayout.h"
#include "GameRun.h"

namespace {

using namespace pb::standin;

std::atomic<int> g_signal{0};

void onSignal(int number)
{
    g_signal = number;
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

    RunOptions options;
    if (auto code = parseCommandLine(argc, argv, options)) {
        return *code;
    }
    if (!options.wineExe.empty() && options.wineExe != argv[0]) {
        return becomeLoadedGame(argc, argv, options.wineExe);
    }
    return runGame(options, static_cast<unsigned long>(getpid()), [] { return g_signal.load(); });
}
