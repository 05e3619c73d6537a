#!/usr/bin/env bash
# Prepares the build's own Wine prefix for development runs: no audio driver, no crash dialog, the browser
# stand-in registered for the WebBrowser class id (in $WINEPREFIX only, never anywhere else),
# then every scripts/prefix.d/*.sh with the build folder as $1. Quick when nothing changed.
# Exits non-zero, naming the step, as soon as one step fails: a run in a half-prepared prefix
# would fail later for reasons that are hard to trace back.
#
#   scripts/prefix-setup.sh BUILD_DIR      (called by kelvo_wine_env with WINEPREFIX set)
set -uo pipefail
build="${1:?usage: prefix-setup.sh BUILD_DIR}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log() { printf '[prefix-setup] %s\n' "$*"; }
fail() { log "FAILED: $*"; exit 1; }

if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  fail "WINEPREFIX is not set to an existing prefix; nothing registered"
fi
case "$(cd "$WINEPREFIX" && pwd)" in
  "$(cd "$build" && pwd)"/*) ;;
  *) fail "refusing: $WINEPREFIX is not inside the build folder $build" ;;
esac

# No audio driver: nothing here plays sound, and on a machine without a sound card Wine's ALSA
# driver prints its complaints at every program start. An empty "Audio" value loads none.
if ! grep -qxF '"Audio"=""' "$WINEPREFIX/user.reg"; then
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1 ||
    fail "could not switch off the prefix's audio driver"
  log "audio driver switched off in $WINEPREFIX"
fi

# No crash dialog: a program that crashes ends, with its backtrace on standard error, instead of
# waiting for a dialog nobody answers (a crashed tab host would hold its client and its test).
if ! grep -qxF '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; then
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
    fail "could not switch off the prefix's crash dialog"
  log "crash dialog switched off in $WINEPREFIX"
fi

dll="$build/standins/browser/BrowserStandin.dll"
clsid='{8856F961-340A-11D0-A96B-00C04FD705A2}'
dest_dir="$WINEPREFIX/drive_c/kelvo-standins"
dest="$dest_dir/BrowserStandin.dll"
win_path='C:\kelvo-standins\BrowserStandin.dll'
stamp="$WINEPREFIX/.kelvo-browser-standin"

[ -f "$dll" ] || fail "the browser stand-in $dll is missing: build the project first"
mkdir -p "$dest_dir" || fail "could not make $dest_dir"
if ! cmp -s "$dll" "$dest"; then
  # A new file rather than an overwrite: a running test may still have the old one mapped.
  { cp "$dll" "$dest.new" && mv -f "$dest.new" "$dest"; } || fail "could not copy the browser stand-in to $dest"
fi
if [ "$(cat "$stamp" 2>/dev/null)" != "$win_path" ] || \
   ! grep -qiF 'kelvo-standins\\BrowserStandin.dll' "$WINEPREFIX/system.reg"; then
  key="HKLM\\Software\\Classes\\CLSID\\$clsid\\InprocServer32"
  { wine reg add "$key" /ve /d "$win_path" /f >/dev/null 2>&1 &&
    wine reg add "$key" /v ThreadingModel /d Apartment /f >/dev/null 2>&1; } ||
    fail "could not register the browser stand-in for $clsid"
  echo "$win_path" > "$stamp" || fail "could not write $stamp"
  log "browser stand-in registered for $clsid in $WINEPREFIX"
fi

shopt -s nullglob
for step in "$root"/scripts/prefix.d/*.sh; do
  [ -x "$step" ] || fail "$step is not executable"
  "$step" "$build" || { rc=$?; fail "$(basename "$step") (exit code $rc)"; }
done
exit 0
