// Entry point of every test program: the suites expect the Chinese system code page, as on the
// users' machines, and refuse to run under any other.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (GetACP() != 936) {
        std::fprintf(stderr, "system code page is %u, not 936: run the tests with LC_ALL=zh_CN.UTF-8\n", GetACP());
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
