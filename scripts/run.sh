#!/usr/bin/env bash
# Builds what is missing and runs the client under Wine against the local service stand-in.
#
#   scripts/run.sh [client options...]      (build folder: $BUILD_DIR, default build/)
#
# The client shows on $DISPLAY when that display answers; otherwise it runs on an Xvfb display
# of its own and a screenshot of that display is written every $KELVO_SCREENSHOT_SECONDS
# (default 5) seconds to BUILD/run-screenshot.png. Everything started here (Xvfb, the stand-in,
# the screenshots, every Wine process of the build's prefix) is stopped when the client ends or
# on Ctrl+C. A failed build or prefix set-up stops the run before anything starts.
#
# KELVO_RUN_CHECK_SECONDS=N only checks the start: the run waits up to N seconds for the login
# window, writes a screenshot of it to BUILD/run-check.png, stops everything and exits 0; it
# exits 1 when no login window appeared in time (the fresh-machine check uses this).
set -uo pipefail
KELVO_TOOL=run
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="$(mkdir -p "${BUILD_DIR:-$KELVO_ROOT/build}" && cd "${BUILD_DIR:-$KELVO_ROOT/build}" && pwd)"
CLIENT="$BUILD/client/Lantrel.exe"
SHOT="$BUILD/run-screenshot.png"
SHOT_EVERY="${KELVO_SCREENSHOT_SECONDS:-5}"

trap kelvo_stop_all EXIT
trap 'exit 130' INT TERM

kelvo_build "$BUILD" || { kelvo_log "BUILD FAILED"; exit 1; }
kelvo_wine_env "$BUILD" || { kelvo_log "WINE PREFIX SET-UP FAILED"; exit 1; }
# Wine sees the fonts of the system it runs in: the Debian 13 root's, or the host's for its own Wine.
wine_bin="$(kelvo_wine_bin "$BUILD")"
if ! ${wine_bin:+"$wine_bin/.enter"} fc-list :lang=zh 2>/dev/null | grep -q .; then
  kelvo_log "no Chinese font found where Wine runs (fonts-wqy-zenhei): Chinese texts will show as boxes"
fi

screenshots() {  # screenshots DISPLAY FILE SECONDS: one picture of the whole display every SECONDS
  local display="$1" file="$2" every="$3"
  while sleep "$every"; do
    import -display "$display" -window root "$file.tmp.png" >/dev/null 2>&1 && mv -f "$file.tmp.png" "$file"
  done
}

start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    kelvo_log "showing on the display $DISPLAY"
    kelvo_wine_window_mode display
    return 0
  fi
  [ -n "${DISPLAY:-}" ] && kelvo_log "the display $DISPLAY does not answer: using a display of our own"
  kelvo_start_xvfb || return 1
  # Inside Wine's desktop the windows get frames and title bars, which makes screenshots readable.
  kelvo_wine_window_mode desktop || { kelvo_log "could not set up Wine's desktop window"; return 1; }
  rm -f "$SHOT"
  screenshots "$DISPLAY" "$SHOT" "$SHOT_EVERY" &
  KELVO_PIDS+=($!)
  kelvo_log "no display: the client runs on Xvfb $DISPLAY; screenshot every $SHOT_EVERY s: $SHOT"
}

kelvo_start_service "$BUILD" || exit 1
kelvo_log "service stand-in on http://127.0.0.1:$KELVO_SERVICE_PORT; request log: $KELVO_SERVICE_LOG"
kelvo_log "login page: http://127.0.0.1:$KELVO_SERVICE_PORT/box/login (demo players: 逍遥玩家 / 123456, test / test)"

# Wine processes started so far (the prefix set-up) had no display; the desktop and the services
# must start with the one chosen now.
wineserver -k >/dev/null 2>&1
start_display || exit 1
kelvo_start_wineserver
if ! wine "$BUILD/tests/support/acp_check.exe" >/dev/null 2>&1; then
  kelvo_log "the Wine system code page is not 936: the zh_CN.UTF-8 locale is missing (scripts/bootstrap.sh makes it)"
  exit 1
fi
# The outside-program stand-ins log what the client started them with into this folder.
OUTSIDE_LOGS="$BUILD/run-outside-logs"
mkdir -p "$OUTSIDE_LOGS"
KELVO_STANDIN_LOG_DIR="$(winepath -w "$OUTSIDE_LOGS" 2>/dev/null)"
export KELVO_STANDIN_LOG_DIR
kelvo_log "iexplore.exe and Clipmere.exe starts are logged in $OUTSIDE_LOGS"

kelvo_log "starting $CLIENT $*"
cd "$(dirname "$CLIENT")" || exit 1
wine "$CLIENT" "$@" &
client=$!
if [ -n "${KELVO_RUN_CHECK_SECONDS:-}" ]; then
  if ! wine "$BUILD/tests/support/wait_window.exe" LoginWnd "$KELVO_RUN_CHECK_SECONDS"; then
    kelvo_log "START CHECK FAILED: no login window within $KELVO_RUN_CHECK_SECONDS s"
    exit 1
  fi
  # The login page is drawn by the browser stand-in a moment after the window shows.
  sleep 3
  if ! import -display "$DISPLAY" -window root "$BUILD/run-check.png" >/dev/null 2>&1; then
    kelvo_log "START CHECK FAILED: no screenshot of the display $DISPLAY"
    exit 1
  fi
  kelvo_log "start check passed: the login window appeared (screenshot: $BUILD/run-check.png)"
  exit 0
fi
wait "$client"
rc=$?
kelvo_log "the client ended with code $rc"
exit "$rc"
