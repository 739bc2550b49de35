#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-sanitized/) and starts Korvalt on this
# desktop with the options the sanitized tests use: a report stops the program
# and is printed to the terminal.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
# shellcheck source=sanitizer-env.sh
source "$root/scripts/sanitizer-env.sh"
build_sanitized
exec "$KORVALT_SANITIZED_BUILD_DIR/bin/korvalt" "$@"
