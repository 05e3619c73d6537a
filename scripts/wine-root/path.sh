#!/usr/bin/env bash
# Prints the folder of the Wine 10 wrappers for a build folder, making the build's Debian 13
# root first when it is missing or out of date. For a shell or another build folder:
#
#   export PATH="$(scripts/wine-root/path.sh BUILD_DIR):$PATH"
#
# Then `wine`, `wineserver`, `wineboot` and `winepath` are the root's Wine 10 (check with
# `wine --version`). Log lines go to standard error, so only the folder is printed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(mkdir -p "${1:-$here/../../build}" && cd "${1:-$here/../../build}" && pwd)"
"$here/make-root.sh" "$build" >&2
echo "$build/wine-root/bin"
