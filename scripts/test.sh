#!/usr/bin/env bash
# Builds everything and runs every test under Wine, on an Xvfb display of its own, against the
# local service stand-in. Exits non-zero when anything fails or no test ran; the totals come
# from ctest's JUnit report, BUILD/ctest-junit.xml.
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
kelvo_wine_env "$BUILD" || { kelvo_log "WINE PREFIX SET-UP FAILED"; exit 1; }
kelvo_wine_window_mode tests || { kelvo_log "could not set the window mode of the test runs"; exit 1; }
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

junit="$BUILD/ctest-junit.xml"
rm -f "$junit"
ctest --test-dir "$BUILD" -j "$(nproc)" --output-on-failure --no-tests=error --output-junit "$junit" "$@" |
  tee "$BUILD/ctest.log"
rc=${PIPESTATUS[0]}

# Every test case of the report that ran and passed counts as passed; every other one (failed,
# timed out, not run) as failed. A report that is missing or unreadable counts as nothing run.
totals=$(python3 - "$junit" <<'PY'
import sys
import xml.etree.ElementTree as ET
try:
    cases = ET.parse(sys.argv[1]).getroot().iter("testcase")
except (OSError, ET.ParseError) as error:
    print(f"no readable JUnit report: {error}", file=sys.stderr)
    cases = []
passed = failed = 0
for case in cases:
    if case.get("status") == "disabled":
        continue
    if case.get("status") == "run" and case.find("failure") is None and case.find("error") is None:
        passed += 1
    else:
        failed += 1
print(passed, failed)
PY
)
read -r passed failed <<<"$totals"
passed=${passed:-0}; failed=${failed:-0}
echo
echo "test programs: $passed passed, $failed failed"
echo "total time: $(( $(date +%s) - started )) s"
if [ "$rc" -ne 0 ] || [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
  [ "$passed" -eq 0 ] && [ "$failed" -eq 0 ] && kelvo_log "no test ran"
  exit 1
fi
exit 0
