#!/usr/bin/env bash
# Builds everything and runs every test under Wine, on an Xvfb display of its own, against the
# local service stand-in. Exits non-zero when anything fails.
#
#   scripts/test.sh [ctest arguments...]      (build folder: $BUILD_DIR, default build/)
set -uo pipefail
KELVO_TOOL=test
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="${BUILD_DIR:-$KELVO_ROOT/build}"
started=$(date +%s)

trap kelvo_stop_all EXIT
trap 'exit 130' INT TERM

kelvo_build "$BUILD" || { kelvo_log "BUILD FAILED"; exit 1; }
kelvo_wine_env "$BUILD"
kelvo_wine_window_mode tests
kelvo_start_xvfb || exit 1
kelvo_start_wineserver
# Its output goes to a file: Wine services it wakes would otherwise hold our output pipe open.
if ! wine "$BUILD/tests/support/acp_check.exe" >"$BUILD/acp-check.log" 2>&1; then
  cat "$BUILD/acp-check.log"
  kelvo_log "the Wine system code page is not 936: the zh_CN.UTF-8 locale is missing"
  exit 1
fi
cat "$BUILD/acp-check.log"
kelvo_start_service "$BUILD" || exit 1

ctest --test-dir "$BUILD" -j "$(nproc)" --output-on-failure --no-tests=error "$@" | tee "$BUILD/ctest.log"
rc=${PIPESTATUS[0]}

total=$(grep -Eo 'tests failed out of [0-9]+' "$BUILD/ctest.log" | grep -Eo '[0-9]+$' | tail -n1)
failed=$(grep -Eo '[0-9]+ tests failed' "$BUILD/ctest.log" | grep -Eo '^[0-9]+' | tail -n1)
total=${total:-0}; failed=${failed:-0}
echo
echo "test programs: $((total - failed)) passed, $failed failed"
echo "total time: $(( $(date +%s) - started )) s"
exit "$rc"
