// The main of the gtest programs that need an X display: exits 77 (skipped) without one.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return 77;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
