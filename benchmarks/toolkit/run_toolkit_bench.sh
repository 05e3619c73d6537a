#!/usr/bin/env bash
# Builds and runs the toolkit benchmark under Wine on an Xvfb display; prints its figures.
#   benchmarks/toolkit/run_toolkit_bench.sh      (build folder: $BUILD_DIR, default build/)
set -uo pipefail
KELVO_TOOL=bench
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
BUILD="${BUILD_DIR:-$KELVO_ROOT/build}"
trap kelvo_stop_all EXIT
kelvo_build "$BUILD" >/dev/null || { kelvo_log "BUILD FAILED"; exit 1; }
kelvo_wine_env "$BUILD" || { kelvo_log "WINE PREFIX SET-UP FAILED"; exit 1; }
kelvo_start_xvfb || exit 1
kelvo_start_wineserver
wine "$BUILD/benchmarks/toolkit/toolkit_bench.exe"
