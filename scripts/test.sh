#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up what is missing and runs every check and test: shellcheck over
# the scripts; the order of the platform's families and of the programs'
# folders (scripts/check-layers.sh); the translations' template and
# catalogues (scripts/update-translations.sh --check); the formatting of the C++ sources,
# once the tree has been formatted (a file .format-checked at the top says
# so); the fuzz targets for a bounded time; the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the looper tests under ThreadSanitizer, the
# Debian package checked with lintian and installed, run and removed in a
# throw-away root, and last the whole suite in the ordinary build, so that
# the final line is CTest's summary of it. Every tree is built with
# warnings as errors.
#   FUZZ_SECONDS=N  seconds for each fuzz target (default 60 where each has
#                   a processor of its own, less on fewer, at least 20)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)

scripts/setup-deps.sh

step() { printf '\n=== %s\n' "$*"; }

step "shell scripts, and the order of the layers"
shellcheck scripts/*.sh .ci/run
scripts/check-layers.sh
step "translations: the template is the sources', every catalogue complete"
scripts/update-translations.sh --check
if [ -e .format-checked ]; then
  step "formatting"
  scripts/format.sh --check
fi

# A minute each where every target has a processor of its own; on fewer
# processors the step keeps to about as long (at least 20 s each).
targets=$(grep -c '^velmo_fuzz_target(' tests/fuzz/CMakeLists.txt)
fuzz_seconds=$((jobs >= targets ? 60 : 60 * jobs / targets))
fuzz_seconds=${FUZZ_SECONDS:-$((fuzz_seconds < 20 ? 20 : fuzz_seconds))}
step "fuzz targets, $fuzz_seconds s each, $jobs at once"
scripts/fuzz.sh "$fuzz_seconds" --jobs "$jobs"

step "address and undefined-behaviour sanitizers"
scripts/build.sh build-asan -DVELMO_WERROR=ON -DVELMO_SANITIZE=address,undefined -DVELMO_BENCH=OFF
(source scripts/sanitizer-env.sh && cd build-asan && ctest --output-on-failure -j "$jobs")

step "thread sanitizer, looper tests (all in app_looper_tests)"
BUILD_TARGETS=app_looper_tests scripts/build.sh build-tsan -DVELMO_WERROR=ON -DVELMO_SANITIZE=thread -DVELMO_BENCH=OFF
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   ctest --output-on-failure -j "$jobs" -L looper)

step "the Debian package: lintian, then install, run and remove in a throw-away root"
scripts/package.sh build-package
scripts/check-package.sh build-package/velmo_*_amd64.deb

step "the whole suite"
scripts/build.sh build -DVELMO_WERROR=ON -DVELMO_TESTS=ON -DVELMO_BENCH=ON
cd build && ctest --output-on-failure -j "$jobs"
