/*
 * Turns scenario text into a Scenario, one line at a time. Each non-blank line, with anything
 * after '#' dropped, is a command word followed by whitespace-separated arguments. Args wraps
 * those arguments, converts them by position and keeps only the first problem met, so a command's
 * branch can fill every Step field without checking as it goes. parseScenario then checks once per
 * line. Each recognised command fills the fields its StepKind uses, while timeout sets the
 * scenario's limit instead of adding a step; parsing stops at the first line with a recorded
 * problem.
 */
#include "Scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace pb::standin {

namespace {

// Accepts only a word that strtod reads to its end, with no range error and a finite result: "1.5"
// passes, while "1.5s", "inf" and "1e999" do not.
std::optional<double> toNumber(const std::string& word)
{
    if (word.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> toInteger(const std::string& word)
{
    if (word.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(word.c_str(), &end, 0); // decimal, or hex with 0x
    // Out-of-range values set errno and are refused, as is any trailing text.
    if (errno != 0 || end != word.c_str() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<GameAddress> toAddress(const std::string& word)
{
    const auto value = toInteger(word);
    // Game addresses are 32-bit, so negative values and anything above 0xFFFFFFFF are refused.
    if (!value || *value < 0 || *value > 0xFFFFFFFFll) {
        return std::nullopt;
    }
    return static_cast<GameAddress>(*value);
}

// A list is named by one letter in either case and always comes back upper case.
std::optional<char> toList(const std::string& word)
{
    if (word == "A" || word == "a") {
        return 'A';
    }
    if (word == "B" || word == "b") {
        return 'B';
    }
    return std::nullopt;
}

// One line's words after the command; every accessor records the first problem met.
class Args
{
public:
    explicit Args(std::vector<std::string> words) : m_words(std::move(words)) {}

    std::size_t size() const { return m_words.size(); }
    const std::string& word(std::size_t i) const { return m_words[i]; }

    // Each reader returns a default (0, or 'A' for a list) on failure so the branch can go on
    // filling the step; a missing index counts the same as a bad word.
    double seconds(std::size_t i)
    {
        const auto value = i < size() ? toNumber(m_words[i]) : std::nullopt;
        // Seconds must be 0 or more; a negative number is reported here.
        if (!value || *value < 0) {
            fail("expected a number of seconds, 0 or more");
            return 0;
        }
        return *value;
    }
    double number(std::size_t i)
    {
        const auto value = i < size() ? toNumber(m_words[i]) : std::nullopt;
        if (!value) {
            fail("expected a number");
            return 0;
        }
        return *value;
    }
    std::int64_t integer(std::size_t i)
    {
        const auto value = i < size() ? toInteger(m_words[i]) : std::nullopt;
        if (!value) {
            fail("expected an integer");
            return 0;
        }
        return *value;
    }
    GameAddress address(std::size_t i)
    {
        const auto value = i < size() ? toAddress(m_words[i]) : std::nullopt;
        if (!value) {
            fail("expected a game address such as 0x165FC68");
            return 0;
        }
        return *value;
    }
    char list(std::size_t i)
    {
        const auto value = i < size() ? toList(m_words[i]) : std::nullopt;
        if (!value) {
            fail("expected the list A or B");
            return 'A';
        }
        return *value;
    }
    // Reads an integer and checks it against the chosen list's entry count, so list A takes 0 to
    // kEntryCountA - 1. The range check is skipped when a problem is already recorded, so the
    // first message stands.
    int entry(char list, std::size_t i)
    {
        const std::int64_t value = integer(i);
        const int count = list == 'A' ? kEntryCountA : kEntryCountB;
        if (m_error.empty() && (value < 0 || value >= count)) {
            fail("menu entry out of range for list " + std::string(1, list));
        }
        return static_cast<int>(value);
    }
    // Runs before the readers in every branch, so "sleep" with no argument reports the count
    // rather than the missing number.
    void count(std::size_t least, std::size_t most)
    {
        if (size() < least || size() > most) {
            fail(least == most
                     ? "expected " + std::to_string(least) + " argument(s)"
                     : "expected " + std::to_string(least) + " to " + std::to_string(most) + " arguments");
        }
    }
    // Later calls keep the first message, so the reported error is the earliest one on the line.
    void fail(std::string message)
    {
        if (m_error.empty()) {
            m_error = std::move(message);
        }
    }
    const std::string& error() const { return m_error; }

private:
    std::vector<std::string> m_words;
    std::string m_error;
};

} // namespace

std::optional<ScenarioError> parseScenario(const std::string& text, Scenario& out)
{
    // Cleared first; on error, out keeps the steps from the lines before the bad one.
    out = Scenario{};
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // A comment runs from the first '#' to the end of the line.
        const std::string content = raw.substr(0, raw.find('#'));
        std::istringstream wordStream(content);
        std::string command;
        // Blank and comment-only lines are skipped but still counted, so line numbers match the
        // file.
        if (!(wordStream >> command)) {
            continue;
        }
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) {
            words.push_back(word);
        }
        Args args(std::move(words));
        Step step;
        step.line = lineNumber;
        // A command was read, so a non-blank character exists and find_first_not_of cannot return
        // npos.
        step.source = content.substr(content.find_first_not_of(" \t"));
        // Trailing blanks and the carriage return of CRLF text are trimmed, so the logged source
        // is the line as typed.
        while (!step.source.empty() &&
               (step.source.back() == ' ' || step.source.back() == '\t' || step.source.back() == '\r')) {
            step.source.pop_back();
        }
        bool isStep = true;

        if (command == "timeout") {
            args.count(1, 1);
            const double seconds = args.seconds(0);
            // seconds accepts 0, so the stricter above-0 rule for the timeout is checked here.
            if (args.error().empty() && seconds <= 0) {
                args.fail("the timeout must be above 0");
            }
            out.timeoutSeconds = seconds;
            isStep = false;
        } else if (command == "sleep") {
            args.count(1, 1);
            step.kind = StepKind::Sleep;
            step.seconds = args.seconds(0);
        } else if (command == "wait") {
            // The sub-command picks the argument count; an empty or unknown one fails in the last
            // branch.
            const std::string what = args.size() > 0 ? args.word(0) : "";
            if (what == "menu") {
                args.count(3, 3);
                step.kind = StepKind::WaitMenu;
                step.list = args.list(1);
                step.index = args.entry(step.list, 2);
            } else if (what == "key") {
                args.count(2, 2);
                step.kind = StepKind::WaitKey;
                // Guarded because the word may be missing even though count has already recorded
                // the error.
                step.word = args.size() > 1 ? args.word(1) : "";
                if (step.word != "enter" && step.word != "up") {
                    args.fail("expected the key enter or up");
                }
            } else if (what == "changed") {
                args.count(2, 2);
                step.kind = StepKind::WaitChanged;
                step.address = args.address(1);
            } else {
                args.fail("expected wait menu, wait key or wait changed");
            }
        } else if (command == "menu") {
            args.count(2, 2);
            step.kind = StepKind::Menu;
            step.list = args.list(0);
            step.index = args.entry(step.list, 1);
        } else if (command == "state") {
            args.count(1, 1);
            step.kind = StepKind::State;
            step.integer = args.integer(0);
        } else if (command == "length") {
            args.count(1, 1);
            step.kind = StepKind::Length;
            step.integer = args.integer(0);
        } else if (command == "load" || command == "go" || command == "endmenu" || command == "restart" ||
                   command == "focus" || command == "quit") {
            args.count(0, 0);
            // Commands without arguments share one branch; the nested conditional picks the kind,
            // with Quit as the last case.
            step.kind = command == "load"      ? StepKind::Load
                        : command == "go"      ? StepKind::Go
                        : command == "endmenu" ? StepKind::EndMenu
                        : command == "restart" ? StepKind::Restart
                        : command == "focus"   ? StepKind::Focus
                                               : StepKind::Quit;
        } else if (command == "distance") {
            args.count(1, 1);
            step.kind = StepKind::Distance;
            step.number = args.number(0);
        } else if (command == "drive") {
            args.count(2, 2);
            step.kind = StepKind::Drive;
            step.number = args.number(0);
            step.seconds = args.seconds(1);
        } else if (command == "split") {
            args.count(2, 2);
            step.kind = StepKind::Split;
            step.integer = args.integer(0);
            if (args.error().empty() && step.integer != 1 && step.integer != 2) {
                args.fail("expected split 1 or split 2");
            }
            step.number = args.number(1);
        } else if (command == "finish") {
            args.count(1, 1);
            step.kind = StepKind::Finish;
            step.number = args.number(0);
        } else if (command == "onenter") {
            args.count(3, 3);
            step.kind = StepKind::OnEnter;
            step.list = args.list(0);
            step.index = args.entry(step.list, 1);
            // "stay" stores -1, which onEnter takes as keeping the menu where it is; any other
            // target must be a valid entry of the same list.
            if (args.size() > 2 && args.word(2) == "stay") {
                step.integer = -1;
            } else {
                step.integer = args.entry(step.list, 2);
            }
        } else if (command == "carblock") {
            args.count(1, 1);
            step.kind = StepKind::CarBlock;
            const std::string word = args.size() > 0 ? args.word(0) : "";
            if (word != "on" && word != "off") {
                args.fail("expected carblock on or carblock off");
            }
            // Any word other than "on" gives 0, but such a word has already failed the line.
            step.integer = word == "on" ? 1 : 0;
        } else if (command == "poke") {
            args.count(3, 3);
            step.kind = StepKind::Poke;
            step.address = args.address(0);
            step.word = args.size() > 1 ? args.word(1) : "";
            // The width decides how the number is written into the game; the value itself is
            // parsed as a double.
            if (step.word != "i32" && step.word != "f32" && step.word != "u8") {
                args.fail("expected the width i32, f32 or u8");
            }
            step.number = args.number(2);
        } else if (command == "unmap") {
            args.count(1, 2);
            step.kind = StepKind::Unmap;
            step.address = args.address(0);
            // Without a second argument the page stays unmapped until a remap step.
            step.seconds = args.size() > 1 ? args.seconds(1) : 0;
        } else if (command == "remap") {
            args.count(1, 1);
            step.kind = StepKind::Remap;
            step.address = args.address(0);
        } else {
            args.fail("unknown command \"" + command + "\"");
        }

        // One check per line: any problem recorded by count, a reader or a branch ends the parse
        // with this line's number.
        if (!args.error().empty()) {
            return ScenarioError{lineNumber, args.error()};
        }
        if (isStep) {
            out.steps.push_back(std::move(step));
        }
    }
    return std::nullopt;
}

} // namespace pb::standin
