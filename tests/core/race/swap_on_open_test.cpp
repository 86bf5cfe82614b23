// A package that another program swaps for something else between the moment the reader
// looks at it and the moment it opens it. The swap is made inside the open call itself,
// so this program replaces the C library's opening routines with ones that make it first.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/cBinary.h"
#include "core/PackageFormat.h"
#include "tests/core/CoreFixture.h"

namespace {

// While set, the next opening of `gVictim` first renames `gSwapIn` over it. Plain
// arrays: files are opened before and after any object of this program lives.
char gVictim[4096], gSwapIn[4096];

void Arm(const std::string& victim, const std::string& swapIn) {
    std::snprintf(gSwapIn, sizeof gSwapIn, "%s", swapIn.c_str());
    std::snprintf(gVictim, sizeof gVictim, "%s", victim.c_str());
}

void SwapIfArmed(const char* path) {
    if (!gVictim[0] || std::strcmp(gVictim, path) != 0) return;
    std::rename(gSwapIn, gVictim);
    gVictim[0] = '\0';
}

template <class F> F Next(const char* name) { return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name)); }

} // namespace

// On this system the 64-bit names are the same routines.
extern "C" int open(const char* path, int flags, ...) {
    SwapIfArmed(path);
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
    va_end(args);
    return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" FILE* fopen(const char* path, const char* mode) {
    SwapIfArmed(path);
    return Next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}
extern "C" FILE* fopen64(const char* path, const char* mode) __attribute__((alias("fopen")));

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using SwappedPackages = CoreTest;

TEST_F(SwappedPackages, TheFileOpenedIsTheOneWhoseTypeIsChecked) {
    // A skin package that becomes a device once it has been looked at: what is read must
    // be refused as no package, not read as one.
    const fs::path skin = Temp() / "s.skn";
    Write(skin, SkinPackage("Ambra", {}));
    const fs::path device = Temp() / "device";
    fs::create_symlink("/dev/zero", device);
    Arm(skin.string(), device.string());
    EXPECT_EQ(cBinary().EstraiTitolo(skin.string()), "");
    EXPECT_EQ(gVictim[0], '\0') << "the swap was never made";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.rfind("Errore 53: ", 0), 0u) << boxes[0].Text;
    gVictim[0] = '\0';
}

} // namespace
} // namespace orv::test
