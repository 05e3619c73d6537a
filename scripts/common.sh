# Shared by scripts/test.sh and scripts/run.sh: configure and build, the Wine prefix, an X
# display, and the service stand-in. Source it; it defines functions only.

KELVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

kelvo_log() { printf '[%s] %s\n' "${KELVO_TOOL:-kelvo}" "$*"; }

# KELVO_DEPS_PREFIX names an already built dependency prefix to use instead of bootstrapping
# one in the build folder; KELVO_CMAKE_ARGS adds settings (-DNAME=value ...) at configure time.
kelvo_build() {  # kelvo_build BUILD_DIR
  local build="$1" deps="${KELVO_DEPS_PREFIX:-$1/deps/prefix}"
  "$KELVO_ROOT/scripts/bootstrap.sh" "$build" || return 1
  if [ ! -f "$build/build.ninja" ]; then
    # shellcheck disable=SC2086
    cmake -S "$KELVO_ROOT" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$KELVO_ROOT/cmake/Toolchain-mingw32.cmake" \
      -DDEPS_PREFIX="$deps" ${KELVO_CMAKE_ARGS:-} >/dev/null || return 1
  fi
  cmake --build "$build" -j "${KELVO_BUILD_JOBS:-$(nproc)}"
}

# Where Wine comes from, by KELVO_WINE:
#   root (default) - Wine 10 of the build's Debian 13 root: its wrappers BUILD_DIR/wine-root/bin
#                    go first on PATH (for CTest's emulator "wine" too);
#   host           - the host's own Wine (Debian 12: Wine 8);
#   a folder       - the wrappers in that folder, for example another build's wine-root/bin.
kelvo_wine_bin() {  # kelvo_wine_bin BUILD_DIR: prints the wrapper folder, nothing for host Wine
  case "${KELVO_WINE:-root}" in
    root) echo "$1/wine-root/bin" ;;
    host) ;;
    *) echo "$KELVO_WINE" ;;
  esac
}

kelvo_use_wine() {  # kelvo_use_wine BUILD_DIR
  local bin
  bin="$(kelvo_wine_bin "$1")"
  if [ -n "$bin" ]; then
    bin="$(cd "$bin" 2>/dev/null && pwd)" && [ -x "$bin/wine" ] || {
      kelvo_log "no Wine wrappers in $(kelvo_wine_bin "$1") (scripts/bootstrap.sh makes them)"; return 1; }
    case "$PATH:" in "$bin:"*) ;; *) export PATH="$bin:$PATH" ;; esac
  fi
  command -v wine >/dev/null 2>&1 || { kelvo_log "no wine on PATH"; return 1; }
}

# The Wine environment of the build: its own 32-bit prefix, the Chinese code page, no menu
# entries or desktop links leaking to the host, no proxies. Fails when the prefix cannot be made
# or a step of scripts/prefix-setup.sh fails (which checks the prefix wineboot made).
kelvo_wine_env() {  # kelvo_wine_env BUILD_DIR
  local build="$1"
  kelvo_use_wine "$build" || return 1
  export WINEPREFIX="$build/wineprefix"
  export WINEARCH=win32
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  export LC_ALL=zh_CN.UTF-8
  export LANG=zh_CN.UTF-8
  unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
  export no_proxy='*' NO_PROXY='*'
  # A prefix belongs to the Wine that made it: another Wine (the host's, or the root's after an
  # upgrade) gets a fresh one rather than an upgraded one.
  local version made_by="$WINEPREFIX/.kelvo-wine-version"
  version="$(wine --version 2>/dev/null)"
  if [ -f "$WINEPREFIX/system.reg" ] && [ "$(cat "$made_by" 2>/dev/null)" != "$version" ]; then
    kelvo_log "the Wine prefix was made by $(cat "$made_by" 2>/dev/null || echo 'another Wine'): making it again for $version"
    rm -rf --one-file-system "$WINEPREFIX"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    kelvo_log "creating the Wine prefix $WINEPREFIX ($version)"
    mkdir -p "$WINEPREFIX" || return 1
    if ! wineboot -i >"$build/wineboot.log" 2>&1 || ! wineserver -w || [ ! -f "$WINEPREFIX/system.reg" ]; then
      tail -n 20 "$build/wineboot.log"
      kelvo_log "wineboot could not make the prefix $WINEPREFIX (log: $build/wineboot.log)"
      return 1
    fi
    echo "$version" > "$made_by"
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
kelvo_port_answers() {  # kelvo_port_answers PORT: something accepts connections on 127.0.0.1:PORT
  python3 - "$1" <<'PY' 2>/dev/null
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=0.2)
s.close()
PY
}

kelvo_start_service() {  # kelvo_start_service BUILD_DIR
  local build="$1"
  local server="$KELVO_ROOT/standins/service/server.py"
  local port
  port="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["port"])' "$build/standin-settings.json")"
  # Another program on the port (often a stand-in left by another build folder) would answer in
  # place of ours, with that build's fixtures and log.
  if kelvo_port_answers "$port"; then
    kelvo_log "port $port of the service stand-in is taken by another program; end it or configure another build folder with KELVO_CMAKE_ARGS=\"-DKELVO_SERVICE_BASE=http://127.0.0.1:<port>\""
    return 1
  fi
  export KELVO_SERVICE_LOG="$build/service-log.jsonl"
  : > "$KELVO_SERVICE_LOG"
  python3 "$server" --settings "$build/standin-settings.json" --log "$KELVO_SERVICE_LOG" \
    >"$build/service-stdout.log" 2>&1 &
  local pid=$!
  KELVO_PIDS+=("$pid")
  export KELVO_SERVICE_PORT="$port"
  local i
  for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    if kelvo_port_answers "$port"; then return 0; fi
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
