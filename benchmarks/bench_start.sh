# Sourced by the benchmark scripts: builds (folder $BUILD_DIR, default build/), then starts Wine
# with the build's prefix on an Xvfb display of its own; all it started ends with the script.
set -uo pipefail
KELVO_TOOL=bench
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
BUILD="${BUILD_DIR:-$KELVO_ROOT/build}"
trap kelvo_stop_all EXIT
kelvo_build "$BUILD" >/dev/null || { kelvo_log "BUILD FAILED"; exit 1; }
kelvo_wine_env "$BUILD" || { kelvo_log "WINE PREFIX SET-UP FAILED"; exit 1; }
# The tests' window mode: the figures are those of the platform the tests run on.
kelvo_wine_window_mode tests || { kelvo_log "could not set the window mode of the test runs"; exit 1; }
kelvo_start_xvfb || exit 1
kelvo_start_wineserver
