# The environment of the sanitizer runs, sourced by scripts/test.sh and
# scripts/stress.sh: LeakSanitizer's suppressions of system libraries (the
# programs the tests start read them too) and UndefinedBehaviorSanitizer's
# stack traces, each finding ending the program.
export LSAN_OPTIONS="suppressions=$top/tests/sanitizer/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
