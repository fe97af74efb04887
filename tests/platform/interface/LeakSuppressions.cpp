// Under LeakSanitizer: fontconfig keeps caches for the life of the
// process that Qt's fonts load; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
