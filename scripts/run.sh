#!/usr/bin/env bash
# Builds what is missing and runs the client under Wine against the local service stand-in.
# Until the client program exists it starts only the stand-in and says so.
set -uo pipefail
KELVO_TOOL=run
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="${BUILD_DIR:-$KELVO_ROOT/build}"

trap kelvo_stop_all EXIT
trap 'exit 130' INT TERM

kelvo_build "$BUILD" || exit 1
kelvo_wine_env "$BUILD"
kelvo_start_service "$BUILD" || exit 1
kelvo_log "service stand-in on port ${KELVO_SERVICE_PORT:-?}; request log: ${KELVO_SERVICE_LOG:-none}"

CLIENT="$BUILD/client/Lantrel.exe"
if [ ! -f "$CLIENT" ]; then
  kelvo_log "the client program is not built yet: only the service stand-in runs (Ctrl+C stops it)"
  wait
  exit 0
fi
