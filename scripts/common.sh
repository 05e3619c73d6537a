# Shared by scripts/test.sh and scripts/run.sh: configure and build, the Wine prefix, an X
# display, and the service stand-in. Source it; it defines functions only.

KELVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

kelvo_log() { printf '[%s] %s\n' "${KELVO_TOOL:-kelvo}" "$*"; }

# KELVO_DEPS_PREFIX names an already built dependency prefix to use instead of bootstrapping
# one in the build folder; KELVO_CMAKE_ARGS adds settings (-DNAME=value ...) at configure time.
kelvo_build() {  # kelvo_build BUILD_DIR
  local build="$1" deps
  if [ -n "${KELVO_DEPS_PREFIX:-}" ]; then
    deps="$KELVO_DEPS_PREFIX"
  else
    "$KELVO_ROOT/scripts/bootstrap.sh" "$build" || return 1
    deps="$build/deps/prefix"
  fi
  if [ ! -f "$build/build.ninja" ]; then
    # shellcheck disable=SC2086
    cmake -S "$KELVO_ROOT" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$KELVO_ROOT/cmake/Toolchain-mingw32.cmake" \
      -DDEPS_PREFIX="$deps" ${KELVO_CMAKE_ARGS:-} >/dev/null || return 1
  fi
  cmake --build "$build" -j "$(nproc)"
}

# The Wine environment of the build: its own 32-bit prefix, the Chinese code page, no menu
# entries or desktop links leaking to the host, no proxies. Fails when the prefix cannot be made
# or a step of scripts/prefix-setup.sh fails (which checks the prefix wineboot made).
kelvo_wine_env() {  # kelvo_wine_env BUILD_DIR
  local build="$1"
  export WINEPREFIX="$build/wineprefix"
  export WINEARCH=win32
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  export LC_ALL=zh_CN.UTF-8
  export LANG=zh_CN.UTF-8
  unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
  export no_proxy='*' NO_PROXY='*'
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    kelvo_log "creating the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  "$KELVO_ROOT/scripts/prefix-setup.sh" "$build"
}

# How Wine puts top-level windows on the X display:
#   tests    - each an X window of its own that no window manager manages: with no window manager
#              running, Wine would otherwise wait about two seconds on every hide or destroy;
#   desktop  - all inside one 1600x1000 Wine desktop window (frames and title bars drawn by Wine,
#              which makes screenshots of an Xvfb display readable);
#   display  - Wine's defaults, for a person's display with its window manager.
# Fails when a value cannot be written (a delete fails also when the value is not there).
kelvo_wine_window_mode() {  # kelvo_wine_window_mode tests|desktop|display
  local x11='HKCU\Software\Wine\X11 Driver' explorer='HKCU\Software\Wine\Explorer'
  case "$1" in
    tests)
      wine reg delete "$explorer" /v Desktop /f >/dev/null 2>&1
      wine reg add "$x11" /v Managed /d N /f >/dev/null 2>&1 || return 1 ;;
    desktop)
      wine reg delete "$x11" /v Managed /f >/dev/null 2>&1
      wine reg add "$explorer\\Desktops" /v Default /d 1600x1000 /f >/dev/null 2>&1 || return 1
      wine reg add "$explorer" /v Desktop /d Default /f >/dev/null 2>&1 || return 1 ;;
    *)
      wine reg delete "$explorer" /v Desktop /f >/dev/null 2>&1
      wine reg delete "$x11" /v Managed /f >/dev/null 2>&1 ;;
  esac
}

KELVO_PIDS=()

kelvo_start_xvfb() {  # sets DISPLAY to a fresh Xvfb display
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    KELVO_PIDS+=($!)
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
      sleep 0.1
    done
  done
  kelvo_log "could not start Xvfb"; return 1
}

kelvo_start_wineserver() {
  wineserver -p
  KELVO_WINESERVER=1
}

# Starts the service stand-in on the port of the build's settings; its request log goes to
# BUILD_DIR/service-log.jsonl.
kelvo_start_service() {  # kelvo_start_service BUILD_DIR
  local build="$1"
  local server="$KELVO_ROOT/standins/service/server.py"
  export KELVO_SERVICE_LOG="$build/service-log.jsonl"
  : > "$KELVO_SERVICE_LOG"
  python3 "$server" --settings "$build/standin-settings.json" --log "$KELVO_SERVICE_LOG" \
    >"$build/service-stdout.log" 2>&1 &
  KELVO_PIDS+=($!)
  local port
  port="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["port"])' "$build/standin-settings.json")"
  export KELVO_SERVICE_PORT="$port"
  local i
  for i in $(seq 1 100); do
    if python3 - "$port" <<'PY' 2>/dev/null
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=0.2)
s.close()
PY
    then return 0; fi
    sleep 0.1
  done
  kelvo_log "the service stand-in did not start; see $build/service-stdout.log"
  return 1
}

kelvo_stop_all() {
  local pid
  if [ -n "${KELVO_WINESERVER:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  for pid in "${KELVO_PIDS[@]}"; do kill "$pid" >/dev/null 2>&1 || true; done
  wait >/dev/null 2>&1 || true
}
