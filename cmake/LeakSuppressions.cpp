// Linked into every program of the sanitizer build: the leak checker reads these at
// exit however the program was started, so a clean exit is exit 0.
//
// Leaks inside system libraries that are never freed before exit (their caches live
// for the whole process); our own code is not suppressed. SDL talks to the session
// bus, and that library keeps a buffer of its own until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libSDL2\n"
           "leak:libdbus-1.so\n";
}
