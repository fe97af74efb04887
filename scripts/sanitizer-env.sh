# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The environment of the sanitizer runs, sourced by scripts/test.sh and
# scripts/stress.sh: LeakSanitizer's suppressions of system libraries (the
# programs the tests start read them too) and UndefinedBehaviorSanitizer's
# stack traces, each finding ending the program.
sanitizer_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LSAN_OPTIONS="suppressions=$sanitizer_top/tests/sanitizer/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
