#!/usr/bin/env bash
# Puts the "iexplore.exe" stand-in (standins/outside) into the project's own Wine prefix, where
# ShellExecute finds it by bare name: Wine searches the system folder first (and would run its
# built-in program there unless told to prefer the file), Windows looks it up under App Paths, so
# both places get the stand-in and App Paths names the second one. Each start appends its
# address to iexplore.log beside the program, or in %KELVO_STANDIN_LOG_DIR%.
#
#   scripts/prefix.d/40-outside-programs.sh BUILD_DIR      (WINEPREFIX set to BUILD_DIR/wineprefix)
set -euo pipefail
build="$(cd "$1" && pwd)"
log() { printf '[prefix] %s\n' "$*"; }

# Never touch a prefix other than the build's own: this replaces a program of the system.
if [ -z "${WINEPREFIX:-}" ] || [ "$(cd "$WINEPREFIX" 2>/dev/null && pwd)" != "$build/wineprefix" ]; then
  log "WINEPREFIX is not $build/wineprefix: outside-program stand-ins not installed"
  exit 1
fi

exe="$build/standins/outside/iexplore.exe"
if [ ! -f "$exe" ]; then
  log "the iexplore stand-in $exe is missing: build the project first"
  exit 1
fi

drive_c="$WINEPREFIX/drive_c"
for dest in "$drive_c/windows/system32/iexplore.exe" "$drive_c/Program Files/Internet Explorer/iexplore.exe"; do
  mkdir -p "$(dirname "$dest")"
  # A new file rather than an overwrite: a running test may still have the old one mapped.
  cmp -s "$exe" "$dest" || { cp "$exe" "$dest.new" && mv -f "$dest.new" "$dest"; }
done

# The App Paths entry normally exists in a fresh prefix; a reg.exe start costs a second, so
# only write it when system.reg does not already hold it.
if ! grep -qF '@="C:\\Program Files\\Internet Explorer\\iexplore.exe"' "$WINEPREFIX/system.reg" 2>/dev/null ||
   ! grep -qF '[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe]' "$WINEPREFIX/system.reg" 2>/dev/null; then
  wine reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\iexplore.exe' /ve \
    /d 'C:\Program Files\Internet Explorer\iexplore.exe' /f >/dev/null 2>&1 ||
    { log "could not write the App Paths entry"; exit 1; }
fi

if ! grep -qF '"iexplore.exe"="native"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\DllOverrides' /v iexplore.exe /d native /f >/dev/null 2>&1 ||
    { log "could not make Wine prefer the iexplore stand-in"; exit 1; }
fi
