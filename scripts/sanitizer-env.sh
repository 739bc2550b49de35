# Sourced by the sanitized scripts: the options every sanitized program runs
# with, the tests as well as the program started by hand.
# shellcheck shell=bash
root="${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
# Reports inside the system's libraries are suppressed by library name only
# (asan- and lsan-suppressions.txt); the project's own code is never excused.
export ASAN_OPTIONS="suppressions=$root/scripts/asan-suppressions.txt:halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export KORVALT_SANITIZED_BUILD_DIR="${KORVALT_SANITIZED_BUILD_DIR:-$root/build-sanitized}"

# Configures and builds the sanitized tree.
build_sanitized() {
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    # Debug keeps Qt's and our assertions; -O1 keeps the run time of the suite sane.
    # The checks make each test several times slower: a hung test is ended later.
    cmake -S "$root" -B "$KORVALT_SANITIZED_BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS="$flags -O1" -DKORVALT_TEST_TIMEOUT=1800 \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    cmake --build "$KORVALT_SANITIZED_BUILD_DIR" -j"$(nproc)"
}
