#pragma once

// A scenario: the timed steps the stand-in game plays, one per line of a small text file.
// docs/standin-game.md describes the format.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GameLayout.h"

namespace pb::standin {

enum class StepKind
{
    Sleep,       // seconds
    WaitMenu,    // list, index
    WaitKey,     // word: enter | up
    WaitChanged, // address
    Menu,        // list, index
    State,       // integer
    Length,      // integer
    Load,
    Go,
    Distance, // number
    Drive,    // number (target), seconds
    Split,    // integer (1 or 2), number (seconds)
    Finish,   // number (seconds)
    EndMenu,
    Restart,
    OnEnter,  // list, index (from), integer (to, -1 = stay)
    CarBlock, // integer (1 on, 0 off)
    Poke,     // address, word (i32 | f32 | u8), number
    Unmap,    // address, seconds (0 = until remap)
    Remap,    // address
    Focus,
    Quit,
};

struct Step
{
    int line = 0;
    StepKind kind = StepKind::Sleep;
    char list = 'A';
    int index = 0;
    std::int64_t integer = 0;
    double number = 0;
    double seconds = 0;
    GameAddress address = 0;
    std::string word;
    std::string source; // the line as written, for the log
};

struct Scenario
{
    std::vector<Step> steps;
    std::optional<double> timeoutSeconds;
};

struct ScenarioError
{
    int line = 0;
    std::string message;
};

// Parses a whole scenario text; the first bad line is the error.
std::optional<ScenarioError> parseScenario(const std::string& text, Scenario& out);

} // namespace pb::standin
