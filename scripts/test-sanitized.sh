#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitized/ (or $KORVALT_SANITIZED_BUILD_DIR) and runs every test
# offscreen. Any report of a memory error, a leak or undefined behaviour ends
# the program that made it, so its test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVALT_SANITIZED_BUILD_DIR:-$root/build-sanitized}"
"$root/scripts/deps.sh"

# The data tool runs during the build, so the options hold for it too.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
# Leaks inside the system's libraries only; never our own code.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Debug keeps Qt's and our assertions; -O1 keeps the run time of the suite sane.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="$flags -O1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
