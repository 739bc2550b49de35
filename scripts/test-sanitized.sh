#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitized/ (or $KORVALT_SANITIZED_BUILD_DIR), runs every test
# offscreen, then starts the program itself on a virtual X11 desktop and closes
# it. Any report of a memory error, a leak or undefined behaviour ends the
# program that made it, so its test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" python3-xlib
# The data tool runs during the build, so the options hold for it too.
# shellcheck source=sanitizer-env.sh
source "$root/scripts/sanitizer-env.sh"
build_sanitized
(cd "$KORVALT_SANITIZED_BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@")
"$root/scripts/desktop-start.sh" "$KORVALT_SANITIZED_BUILD_DIR/bin/korvalt"
