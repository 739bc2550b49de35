#!/usr/bin/env bash
# Runs every function of every test program alone, offscreen, then the whole of
# each program at a scale factor of 2 and at a font DPI of 144, and checks that
# no run leaves anything in its temporary folder. Catches tests that lean on what
# an earlier test left behind, or on the screen they happen to run on.
#
#   scripts/test-each.sh [program...]      e.g. scripts/test-each.sh tst_races tst_calcstations
#
# Uses build/ (or $KORVALT_BUILD_DIR), which must be built; $JOBS runs at once.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVALT_BUILD_DIR:-$root/build}"
jobs="${JOBS:-$(nproc)}"
# What ends a run that hangs: ctest's limit for the same build, no speed limit.
limit="$(sed -n 's/^KORVALT_TEST_TIMEOUT:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null)"
limit="${limit:-600}"
# Qt Test's limit per test function (milliseconds) the same, as under ctest.
export QTEST_FUNCTION_TIMEOUT=$((limit * 1000))
work="$(mktemp -d "${TMPDIR:-/tmp}/korvalt-each-XXXXXX")"
trap 'rm -rf "$work"' EXIT

programs=()
if [ $# -gt 0 ]; then
    for name in "$@"; do programs+=("$build/tests/$name"); done
else
    for p in "$build"/tests/tst_*; do [ -x "$p" ] && programs+=("$p"); done
fi
if [ ${#programs[@]} -eq 0 ]; then
    echo "No test programs in $build/tests: build first." >&2
    exit 2
fi

# One run: <label> <program> [function]. Each run gets its own empty TMPDIR, so a
# run that leaves files behind is caught and runs don't see each other's files.
run_one() {
    local label="$1" program="$2" function="${3:-}"
    local name tmp log
    name="$(basename "$program")${function:+-$function}"
    # Short: local sockets live under it, and their paths are limited to 107 bytes.
    tmp="$(mktemp -d "$work/XXXX")"
    log="$work/log-$label-$name"
    # A run that hangs is ended and counts as failed.
    TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen timeout "$limit" "$program" ${function:+"$function"} >"$log" 2>&1
    local rc=$?
    if [ $rc -ne 0 ]; then
        [ $rc -gt 128 ] && echo "CRASHED with signal $((rc - 128))" >>"$log"
        echo "FAIL [$label] $(basename "$program") ${function}"
        grep -E '^(FAIL!|QFATAL|   Loc:|Received signal|CRASHED)' "$log" | head -8 | sed 's/^/    /'
    fi
    if [ -n "$(ls -A "$tmp")" ]; then
        echo "LEFT [$label] $(basename "$program") ${function}: $(ls -A "$tmp" | tr '\n' ' ')"
    fi
    rm -rf "$tmp" "$log"
}
export -f run_one
export work limit

list="$work/runs"
: >"$list"
for program in "${programs[@]}"; do
    functions="$(QT_QPA_PLATFORM=offscreen TMPDIR="$work" "$program" -functions 2>/dev/null | sed -n 's/()$//p')"
    if [ -z "$functions" ]; then
        echo "FAIL $(basename "$program"): cannot list its functions" >>"$work/report"
        continue
    fi
    for f in $functions; do printf 'alone\0%s\0%s\0' "$program" "$f" >>"$list"; done
done

report="$work/report"
touch "$report"
echo "Each function alone ($(tr -cd '\0' <"$list" | wc -c | awk '{print $1 / 3}') runs)..."
xargs -0 -n 3 -P "$jobs" bash -c 'run_one "$@" 2>/dev/null' _ <"$list" >>"$report"

echo "Whole programs at QT_SCALE_FACTOR=2..."
printf '%s\0' "${programs[@]}" |
    QT_SCALE_FACTOR=2 xargs -0 -n 1 -P "$jobs" bash -c 'run_one scale2 "$1" 2>/dev/null' _ >>"$report"

echo "Whole programs at QT_FONT_DPI=144..."
printf '%s\0' "${programs[@]}" |
    QT_FONT_DPI=144 xargs -0 -n 1 -P "$jobs" bash -c 'run_one dpi144 "$1" 2>/dev/null' _ >>"$report"

if [ -s "$report" ]; then
    cat "$report"
    echo "$(grep -c '^\(FAIL\|LEFT\)' "$report") problem(s)."
    exit 1
fi
echo "All passed; nothing left behind."
