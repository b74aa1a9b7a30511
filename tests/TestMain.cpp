#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

// Every test executable ends its process without the loader's detach pass: under CTest's parallel
// load a Wine process now and then crashes in that pass, after every test has passed.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
