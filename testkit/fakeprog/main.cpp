// Test helper started by the process-runner tests.
//
// Its behaviour comes from the environment, so that any argument list (an archiver's, for example)
// can be passed through untouched:
//   PB_FAKEPROG_EXIT=N       exit with code N (default 0)
//   PB_FAKEPROG_SLEEP_MS=N   sleep N milliseconds before exiting
//   PB_FAKEPROG_STDIN=1      read standard input to its end and print it
// It prints one line per argument as "arg=[...]", and "cmdline=[...]" with its command line as
// other processes can read it (/proc/self/cmdline, NULs shown as blanks).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

namespace {

int envInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    return std::atoi(value);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::cout << "arg=[" << argv[i] << "]\n";
    }

    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    if (cmdline) {
        std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        for (char& c : text) {
            if (c == '\0') {
                c = ' ';
            }
        }
        std::cout << "cmdline=[" << text << "]\n";
    }

    if (envInt("PB_FAKEPROG_STDIN", 0) != 0) {
        std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        std::cout << "stdin=[" << input << "]\n";
    }
    std::cout.flush();

    const int sleepMs = envInt("PB_FAKEPROG_SLEEP_MS", 0);
    if (sleepMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
    return envInt("PB_FAKEPROG_EXIT", 0);
}
