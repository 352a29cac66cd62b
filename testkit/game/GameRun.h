#pragma once

// The stand-in game's run, the same on every system: its command line, its scenario, its memory,
// its window and its frame loop. Each system's main adds what only it has (signals and the Wine
// loader's ways on Linux).

#include <functional>
#include <optional>
#include <string>

namespace pb::standin {

struct RunOptions
{
    std::string scenarioPath;
    std::string statePath;
    double timeoutSeconds = -1; // the scenario's, or the default, when not given
    bool withWindow = true;
    std::string wineExe;
    // Another program's window in place of the game's (a tool of the game folder): its title, and
    // its class too unless a Wine executable names the class.
    std::string title;
};

// Reads the command line (and PB_STANDIN_SCENARIO, PB_STANDIN_STATE); an exit code when the
// program should end at once (a bad command line, or --help).
std::optional<int> parseCommandLine(int argc, char** argv, RunOptions& options);

// The class Wine gives a program's windows: its executable's file name in lower case.
std::string wineWindowClass(const std::string& exe);

// Plays the game until it ends and returns its exit code. stopSignal is asked on every frame: a
// value other than 0 (the number of the signal that asked) ends the game.
int runGame(const RunOptions& options, unsigned long processId, const std::function<int()>& stopSignal);

} // namespace pb::standin
