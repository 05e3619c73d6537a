#!/usr/bin/env bash
# Prepares the build's own Wine prefix for development runs: registers the browser stand-in for
# the WebBrowser class id (in $WINEPREFIX only, never anywhere else) and runs every executable
# scripts/prefix.d/*.sh with the build folder as $1. Quick when nothing changed.
#
#   scripts/prefix-setup.sh BUILD_DIR      (called by kelvo_wine_env with WINEPREFIX set)
set -uo pipefail
build="${1:?usage: prefix-setup.sh BUILD_DIR}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log() { printf '[prefix-setup] %s\n' "$*"; }

if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "WINEPREFIX is not set to an existing prefix; nothing registered"
  exit 1
fi
case "$(cd "$WINEPREFIX" && pwd)" in
  "$(cd "$build" && pwd)"/*) ;;
  *) log "refusing: $WINEPREFIX is not inside the build folder $build"; exit 1 ;;
esac

dll="$build/standins/browser/BrowserStandin.dll"
clsid='{8856F961-340A-11D0-A96B-00C04FD705A2}'
dest_dir="$WINEPREFIX/drive_c/kelvo-standins"
dest="$dest_dir/BrowserStandin.dll"
win_path='C:\kelvo-standins\BrowserStandin.dll'
stamp="$WINEPREFIX/.kelvo-browser-standin"

if [ -f "$dll" ]; then
  mkdir -p "$dest_dir"
  if ! cmp -s "$dll" "$dest"; then
    # A new file rather than an overwrite: a running test may still have the old one mapped.
    cp "$dll" "$dest.new" && mv -f "$dest.new" "$dest"
  fi
  if [ "$(cat "$stamp" 2>/dev/null)" != "$win_path" ] || \
     ! grep -qiF 'kelvo-standins\\BrowserStandin.dll' "$WINEPREFIX/system.reg"; then
    key="HKLM\\Software\\Classes\\CLSID\\$clsid\\InprocServer32"
    if wine reg add "$key" /ve /d "$win_path" /f >/dev/null 2>&1 &&
       wine reg add "$key" /v ThreadingModel /d Apartment /f >/dev/null 2>&1; then
      echo "$win_path" > "$stamp"
      log "browser stand-in registered for $clsid in $WINEPREFIX"
    else
      log "could not register the browser stand-in"
    fi
  fi
else
  log "no $dll yet: the browser stand-in is not registered"
fi

for step in "$root"/scripts/prefix.d/*.sh; do
  [ -x "$step" ] || continue
  "$step" "$build" || log "$(basename "$step") failed"
done
exit 0
