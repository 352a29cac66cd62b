// The Win32 platform tests, run under Wine by the test command. Besides GoogleTest's own
// arguments this program takes one of its own: "--hold-instance-lock NAME" plays a second copy of
// the program (see SingleInstanceWin32_test.cpp).
#include <gtest/gtest.h>

#include <cstring>

#include "SingleInstanceHolder.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], pb::platform::win32test::kHoldInstanceLock) == 0) {
        return pb::platform::win32test::holdInstanceLock(argv[2]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
