#!/usr/bin/env bash
# Runs a program of the build's Debian 13 root (Wine 10) from the host, as if it were installed
# here. make-root.sh copies this file to BUILD_DIR/wine-root/bin/.enter and links wine,
# wineserver, wineboot, winepath, ... to it; the link's name is the program run, and
# `bin/.enter PROGRAM [ARGS]` runs any other program of the root; `bin/.enter --has PROGRAM` only
# tells (exit code 0) whether the root has that program, looked up as the root sees its files.
#
# Each call is a mount namespace of its own (bubblewrap): the root read-only as "/", and at the
# same paths as outside /tmp (X sockets, Wine's server sockets under /tmp/.wine-UID, temporary
# files), /dev with /dev/shm, /proc, /sys, and the top-level folders of the current folder, the
# build folder, $HOME, $TMPDIR, $WINEPREFIX, $XAUTHORITY and $KELVO_WINE_ROOT_SHARE (a
# colon-separated list). File names passed to Wine therefore need no translation, and one
# wineserver per prefix serves every call. The namespace goes away with the last process in it
# (the wineserver outlives the call that started it): nothing is ever mounted on the host.
# The caller's folder and environment are kept, except PATH (the root's own) and the loader
# variables that name host libraries.
set -u
self="${BASH_SOURCE[0]}"
name="$(basename "$self")"
bin="$(cd "$(dirname "$self")" && pwd)"
base="$(dirname "$bin")"
root="$base/root"
only_check=""
if [ "$name" = .enter ]; then
  [ "${1:-}" = --has ] && { only_check=1; shift; }
  [ $# -ge 1 ] || { echo "usage: $self [--has] PROGRAM [ARGS...]" >&2; exit 2; }
  name="$1"; shift
fi
case "$name" in /*) prog="$name" ;; *) prog="/usr/bin/$name" ;; esac

# The host path of PATH as the root resolves it: its links lead to the root's own files, never
# to the host's. Debian 13's /usr/bin/wine is an absolute link to /etc/alternatives/wine, which
# a test on "$root$prog" would look up in the host's /etc. Fails on a loop of links.
in_root() {  # in_root PATH
  local rest="${1#/}" done="" part link hops=0
  while [ -n "$rest" ]; do
    part="${rest%%/*}"
    if [ "$part" = "$rest" ]; then rest=""; else rest="${rest#*/}"; fi
    case "$part" in
      ""|.) continue ;;
      ..) done="${done%/*}"; continue ;;
    esac
    if [ -L "$root$done/$part" ]; then
      hops=$((hops + 1)); [ "$hops" -le 40 ] || return 1
      link="$(readlink "$root$done/$part")"
      case "$link" in /*) done="" ;; esac
      rest="${link#/}${rest:+/$rest}"
    else
      done="$done/$part"
    fi
  done
  printf '%s\n' "$root$done"
}

if ! target="$(in_root "$prog")" || [ ! -f "$target" ] || [ ! -x "$target" ]; then
  [ -n "$only_check" ] || echo "$name: not in the Wine root $root (scripts/bootstrap.sh makes it)" >&2
  exit 127
fi
[ -z "$only_check" ] || exit 0

args=(--ro-bind "$root" / --dev-bind /dev /dev --bind /proc /proc --ro-bind /sys /sys
      --bind /tmp /tmp --tmpfs /run)
for f in /etc/hosts /etc/resolv.conf /etc/localtime /etc/passwd /etc/group; do
  args+=(--ro-bind-try "$f" "$f")
done

# The folders the root brings itself are never shared whole; a path inside one of them is
# shared alone (for example an X authority file under /run/user/UID).
shared=" /tmp "
share() {
  local path="$1" top
  case "$path" in /*) ;; *) return ;; esac
  [ -e "$path" ] || return
  top="${path#/}"; top="/${top%%/*}"
  case "$top" in
    /) return ;;
    /usr|/etc|/var|/opt|/boot|/bin|/sbin|/lib|/lib32|/lib64|/libx32|/dev|/proc|/sys|/run)
      top="$path"
      case "$top" in /dev/*|/proc/*|/sys/*) return ;; esac ;;
  esac
  case "$shared" in *" $top "*) return ;; esac
  local point
  point="$(in_root "$top")" || point=""
  case "$point" in "$root"/?*) ;; *) point="" ;; esac
  if [ -z "$point" ] || { [ ! -e "$point" ] && ! mkdir -p "$point" 2>/dev/null; }; then
    echo "$name: $top has no mount point in the root $root: not shared (remove the root to make it again)" >&2
    return
  fi
  shared+="$top "
  args+=(--bind "$top" "$top")
}
share "$PWD"
share "$(dirname "$base")"
share "${HOME:-}"
share "${TMPDIR:-}"
share "${WINEPREFIX:-}"
share "${XAUTHORITY:-}"
IFS=: read -r -a extra <<<"${KELVO_WINE_ROOT_SHARE:-}"
for p in "${extra[@]}"; do share "$p"; done

exec bwrap "${args[@]}" --chdir "$PWD" --die-with-parent \
  --setenv PATH /usr/local/bin:/usr/bin:/bin \
  --unsetenv LD_LIBRARY_PATH --unsetenv LD_PRELOAD \
  --unsetenv WINELOADER --unsetenv WINESERVER --unsetenv WINEDLLPATH \
  "$prog" "$@"
