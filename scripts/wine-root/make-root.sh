#!/usr/bin/env bash
# Makes the build's Debian 13 ("trixie") root with Wine 10, once per build folder, and the
# wrappers that run the root's Wine programs from the host (see enter.sh):
#
#   BUILD_DIR/wine-root/root/      the root: debootstrap --variant=minbase trixie, then Wine 10
#                                  (wine, wine32:i386), locales with zh_CN.UTF-8, fonts-wqy-zenhei
#   BUILD_DIR/wine-root/root.stamp what the root was made from; a different text remakes it
#   BUILD_DIR/wine-root/bin/       wine, wineserver, wineboot, winepath, ...: put it first on PATH
#
# Everything comes from the Debian mirror the host's apt already uses; nothing is installed on
# the host but debootstrap and bubblewrap (Debian 12's own). No mount is made on the host: the
# package installation runs in a mount namespace of its own, like every wrapper call.
# Making the root needs root (debootstrap): sudo is used when not root. Using it does not.
#
#   scripts/wine-root/make-root.sh BUILD_DIR
set -Eeuo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(mkdir -p "${1:?usage: make-root.sh BUILD_DIR}" && cd "$1" && pwd)"
base="$build/wine-root"
root="$base/root"
stamp="$base/root.stamp"
suite=trixie
packages=(wine wine32:i386 locales fonts-wqy-zenhei)
wrapped=(wine wineserver wineboot winepath winecfg msiexec regedit wineconsole winedbg)

log() { printf '[wine-root] %s\n' "$*"; }
# No step ends the script without saying which one it was.
trap 'log "FAILED at line $LINENO of make-root.sh: $BASH_COMMAND (exit code $?)"' ERR
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The host's Debian mirror and security archive, from its apt sources (one-line or deb822 form).
host_uris() {
  { grep -hE '^\s*deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -E 's/^\s*deb\s+(\[[^]]*\]\s+)?(\S+).*/\2/' || true
    grep -hE '^\s*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -E 's/^\s*URIs:\s*//' | tr ' ' '\n' || true
  } | sed -E 's#/+$##' | awk 'NF && !seen[$0]++'
}
MIRROR="$(host_uris | grep -v -- '-security' | head -n1 || true)"
SECURITY="$(host_uris | grep -- '-security' | head -n1 || true)"
MIRROR="${MIRROR:-http://deb.debian.org/debian}"

stamp_text() {
  sha256sum "$here/make-root.sh" | awk '{print $1}'
  echo "$suite ${packages[*]} $MIRROR ${SECURITY:-}"
}

# The host's top-level folders become mount points in the root (enter.sh shares the ones it
# needs at the same paths); a root owned by root cannot get them later from a normal user.
make_mount_points() {
  local d f
  # Files enter.sh shares from the host: regular files here, so a read-only root can take them.
  for f in /etc/hosts /etc/resolv.conf /etc/localtime; do
    if [ -L "$1$f" ] || [ ! -f "$1$f" ]; then $SUDO rm -f "$1$f" && $SUDO touch "$1$f"; fi
  done
  for d in /*/; do
    d="${d%/}"
    [ -e "$1$d" ] || [ -L "$1$d" ] || $SUDO mkdir -p "$1$d"
  done
}

write_wrappers() {
  local bin="$base/bin" name
  mkdir -p "$bin"
  cp "$here/enter.sh" "$bin/.enter.new" && chmod 755 "$bin/.enter.new" && mv -f "$bin/.enter.new" "$bin/.enter"
  for name in "${wrapped[@]}"; do
    ln -sfn .enter "$bin/$name"
  done
}

# The root's /usr/bin/wine is a link into the root's own /etc: enter.sh resolves it there.
up_to_date() {
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(stamp_text)" ] && write_wrappers && "$base/bin/.enter" --has wine
}
if up_to_date; then exit 0; fi
# One maker at a time per build folder; a second one waits and then finds the root made.
mkdir -p "$base"
exec 9>"$base/.lock"
flock 9
if up_to_date; then exit 0; fi

for tool in debootstrap bwrap; do
  command -v "$tool" >/dev/null 2>&1 || PATH="$PATH:/usr/sbin:/sbin" command -v "$tool" >/dev/null 2>&1 || {
    log "installing debootstrap and bubblewrap on the host"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends debootstrap bubblewrap >/dev/null
    break
  }
done
export PATH="$PATH:/usr/sbin:/sbin"

# Built beside the final place and renamed at the end, so an interrupted run never leaves a
# half-made root that a later run would take for a finished one.
new="$base/root.new"
started=$(date +%s)
$SUDO rm -rf --one-file-system "$new"
log "making the Debian 13 root $root from $MIRROR (about a minute)"
$SUDO debootstrap --variant=minbase --arch=amd64 "$suite" "$new" "$MIRROR" >"$base/debootstrap.log" 2>&1 || {
  tail -n 20 "$base/debootstrap.log"; log "debootstrap failed (log: $base/debootstrap.log)"; exit 1; }

{
  echo "deb $MIRROR $suite main"
  echo "deb $MIRROR $suite-updates main"
  if [ -n "$SECURITY" ]; then echo "deb $SECURITY $suite-security main"; fi
} | $SUDO tee "$new/etc/apt/sources.list" >/dev/null
$SUDO sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' "$new/etc/locale.gen" 2>/dev/null || true
echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee "$new/etc/locale.gen" >/dev/null

# apt inside the root: a private mount namespace with the root as "/", the host's name
# resolution, fresh /proc and /dev; gone when the command ends.
in_new_root() {
  $SUDO bwrap --bind "$new" / --proc /proc --dev /dev --perms 1777 --tmpfs /tmp \
    --ro-bind /etc/resolv.conf /etc/resolv.conf --die-with-parent \
    --setenv PATH /usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    --setenv DEBIAN_FRONTEND noninteractive --setenv LC_ALL C.UTF-8 --unsetenv LANG "$@"
}
log "installing ${packages[*]} in the root"
{
  in_new_root dpkg --add-architecture i386 &&
  in_new_root apt-get update -qq &&
  in_new_root apt-get install -y -qq --no-install-recommends "${packages[@]}" &&
  in_new_root locale-gen &&
  in_new_root apt-get clean
} >"$base/install.log" 2>&1 || { tail -n 20 "$base/install.log"; log "installing in the root failed (log: $base/install.log)"; exit 1; }
$SUDO rm -rf "$new/var/lib/apt/lists/"*
make_mount_points "$new"

if [ -d "$root" ]; then
  # Nothing is ever mounted under the root on the host; refuse to delete through a mount anyway.
  if findmnt -rn -o TARGET | grep -qF "$root"; then log "something is mounted under $root: not replacing it"; exit 1; fi
  $SUDO rm -rf --one-file-system "$root"
fi
$SUDO mv "$new" "$root"
stamp_text > "$stamp"
write_wrappers
log "root made in $(( $(date +%s) - started )) s, $(du -sh --one-file-system "$root" 2>/dev/null | cut -f1) on disk: $("$base/bin/wine" --version)"
