#!/usr/bin/env bash
# Builds Orvane and runs every test. Installs what the build needs first.
#   scripts/test.sh             the suite, in build/test
#   scripts/test.sh --sanitize  the suite with AddressSanitizer and UndefinedBehaviorSanitizer,
#                               in build/sanitize; any report fails the run
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

dir=build/test
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build/sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BUILD_BENCH=OFF)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_odr_violation=0"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fi

cmake -S . -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" -j2
# The QML must lint clean: any qmllint warning fails the run.
cmake --build "$dir" --target orvane_app_qmllint
# Screens render offscreen with the software renderer: no display or GPU needed.
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
ctest --test-dir "$dir" --output-on-failure -j2
