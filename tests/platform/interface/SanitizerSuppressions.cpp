// Reports that are not about our code, for the sanitizer builds.
// LeakSanitizer: fontconfig keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// ThreadSanitizer: Debian's Qt is not instrumented, so the atomics of its
// own thread pool and shared data look like races inside its libraries.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n";
}
