#!/usr/bin/env bash
# Starts a built Korvalt on an X11 desktop (a virtual one, Xvfb) with a fresh
# profile, waits for its main window, closes it as the user would and checks
# that the program ended cleanly. With the sanitized build this is the run a
# developer makes by hand, so a report at start-up or at exit fails it.
#
#   scripts/desktop-start.sh [PROGRAM]     default: build/bin/korvalt
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-${KORVALT_BUILD_DIR:-$root/build}/bin/korvalt}"
profile="$(mktemp -d "${TMPDIR:-/tmp}/korvalt-desktop-XXXXXX")"
trap 'rm -rf "$profile"' EXIT
mkdir -m 700 "$profile/runtime"

cat >"$profile/session.sh" <<'SESSION'
QT_QPA_PLATFORM=xcb "$1" &
program=$!
/usr/bin/python3 "$2" Korvalt "$3" || kill "$program"
wait "$program"
SESSION

# What ends a start that hangs, no speed limit: the sanitized program on a
# machine busy with other work takes many times an idle start's few seconds.
patience="${KORVALT_DESKTOP_PATIENCE:-900}"
set +e
HOME="$profile" XDG_DATA_HOME="$profile/data" XDG_CONFIG_HOME="$profile/config" \
    XDG_RUNTIME_DIR="$profile/runtime" \
    timeout $((patience + 120)) xvfb-run -a -s "-screen 0 1280x800x24" \
    bash "$profile/session.sh" "$program" "$root/scripts/close-window.py" "$patience" >"$profile/log" 2>&1
rc=$?
set -e
if [ $rc -ne 0 ] || grep -q -E 'Sanitizer|runtime error:' "$profile/log"; then
    cat "$profile/log"
    echo "Desktop start of $program: FAILED (exit $rc)."
    exit 1
fi
if [ ! -f "$profile/data/Korvalt/korvalt.mdb" ]; then
    cat "$profile/log"
    echo "Desktop start of $program: FAILED (no database copied at the first start)."
    exit 1
fi
echo "Desktop start of $program: passed."
