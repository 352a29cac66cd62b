// standin-game.exe: the stand-in game as a Windows program, for the client's Win32 backend run
// under Wine. See docs/standin-game.md; the --wine option is the Linux stand-in's only.

#include <cstdio>

#include <windows.h>

#include "GameLayout.h"
#include "GameRun.h"

int main(int argc, char** argv)
{
    using namespace pb::standin;
    RunOptions options;
    if (auto code = parseCommandLine(argc, argv, options)) {
        return *code;
    }
    if (!options.wineExe.empty()) {
        std::fputs("standin-game: --wine plays a game under Wine on Linux; this is the Windows game\n",
                   stderr);
        return kExitUsage;
    }
    // Windows ends the game through its window (WM_CLOSE) or TerminateProcess: no signals.
    return runGame(options, ::GetCurrentProcessId(), [] { return 0; });
}
