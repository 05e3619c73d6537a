#!/usr/bin/env bash
# Runs the README's commands on a fresh machine: a pristine Debian 12 ("bookworm") root, made
# once with debootstrap and kept as a tarball in a cache folder outside the clone, is unpacked
# afresh for every run and entered through a mount namespace of its own, with a copy of the clone
# in it. Inside, only the kernel, /dev, /proc, /sys, name resolution and the host's apt sources
# come from the host; the project's own set-up installs everything else with apt, as on a new
# machine. There it runs
#   1. scripts/test.sh [ctest arguments...]: its exit status is this script's, and
#   2. when the tests passed, the run command's set-up with the client started headless until its
#      login window appears (scripts/run.sh with KELVO_RUN_CHECK_SECONDS).
# The test log, the JUnit report, the run log and the screenshot of the login window are copied
# to BUILD/fresh-machine ($BUILD_DIR, default build/) before the unpacked root is deleted.
# Nothing is mounted on the host: every mount lives in the namespace, which ends with its last
# process, and every process of the run is in a process namespace of its own, so an interrupted
# run leaves nothing mounted and nothing running.
#
# Needs root rights (debootstrap, mount and process namespaces, chroot); sudo is used when not root.
#
#   scripts/fresh-machine.sh [ctest arguments...]
#   KELVO_FRESH_CACHE  folder of the pristine tarball (default /var/cache/kelvo-fresh-machine)
#   KELVO_FRESH_WORK   folder a run's root is unpacked in (default /var/tmp)
set -Eeuo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
clone="$(dirname "$here")"
log() { printf '[fresh-machine] %s\n' "$*"; }
trap 'log "FAILED at line $LINENO of fresh-machine.sh: $BASH_COMMAND (exit code $?)"' ERR

suite=bookworm
inside_src=/src/kelvo
inside_out=/fresh-machine-out

# ---- Inside the fresh root (chroot): the README's commands, as a new user would run them. ----
if [ "${1:-}" = --inside ]; then
  shift
  cd "$inside_src"
  started=$(date +%s)
  rc=0
  scripts/test.sh "$@" 2>&1 | tee "$inside_out/test.log" || rc=$?
  for f in ctest.log ctest-junit.xml; do
    [ -f "build/$f" ] && cp "build/$f" "$inside_out/" || true
  done
  log "test command: exit code $rc after $(( $(date +%s) - started )) s"
  [ "$rc" -eq 0 ] || exit "$rc"
  rc=0
  KELVO_RUN_CHECK_SECONDS=120 scripts/run.sh >"$inside_out/run.log" 2>&1 || rc=$?
  [ -f build/run-check.png ] && cp build/run-check.png "$inside_out/login.png" || true
  tail -n 5 "$inside_out/run.log"
  if [ "$rc" -ne 0 ]; then
    log "RUN COMMAND FAILED on the fresh machine (exit code $rc); its log: $inside_out/run.log"
    exit "$rc"
  fi
  log "run command: the login window appeared"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=BUILD_DIR,KELVO_FRESH_CACHE,KELVO_FRESH_WORK "$0" "$@"
fi

cache="${KELVO_FRESH_CACHE:-/var/cache/kelvo-fresh-machine}"
work_base="${KELVO_FRESH_WORK:-/var/tmp}"
build="${BUILD_DIR:-$clone/build}"
out="$build/fresh-machine"
started=$(date +%s)

for tool in debootstrap unshare chroot tar findmnt; do
  if ! command -v "$tool" >/dev/null 2>&1 && ! PATH="$PATH:/usr/sbin:/sbin" command -v "$tool" >/dev/null 2>&1; then
    log "installing debootstrap on the host"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap util-linux tar >/dev/null
    break
  fi
done
export PATH="$PATH:/usr/sbin:/sbin"

# The host's Debian mirror, from its apt sources (one-line or deb822 form).
mirror="$({ grep -hE '^\s*deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
              sed -E 's/^\s*deb\s+(\[[^]]*\]\s+)?(\S+).*/\2/'
            grep -hE '^\s*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -E 's/^\s*URIs:\s*//' | tr ' ' '\n'
          } | sed -E 's#/+$##' | grep -E '/debian$' | head -n1 || true)"
mirror="${mirror:-http://deb.debian.org/debian}"

# The pristine root: made once, remade when missing or when what it is made from changes.
tarball="$cache/$suite-minbase.tar"
stamp_text="$suite minbase amd64 $mirror"
mkdir -p "$cache"
if [ ! -f "$tarball" ] || [ "$(cat "$tarball.stamp" 2>/dev/null)" != "$stamp_text" ]; then
  log "making the pristine Debian 12 root from $mirror (debootstrap, about half a minute)"
  made="$(mktemp -d "$work_base/kelvo-pristine.XXXXXX")"
  if ! debootstrap --variant=minbase --arch=amd64 "$suite" "$made/root" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    tail -n 20 "$cache/debootstrap.log"
    rm -rf --one-file-system "$made"
    log "debootstrap failed (log: $cache/debootstrap.log)"
    exit 1
  fi
  tar -C "$made/root" --numeric-owner -cf "$tarball.new" .
  rm -rf --one-file-system "$made"
  mv -f "$tarball.new" "$tarball"
  echo "$stamp_text" > "$tarball.stamp"
  log "pristine root kept in $tarball ($(du -h "$tarball" | cut -f1))"
fi

# A run's own copy of the root, deleted when the run ends, however it ends.
run_dir="$(mktemp -d "$work_base/kelvo-fresh.XXXXXX")"
root="$run_dir/root"
cleanup() {
  if findmnt -rn -o TARGET | grep -qF "$run_dir"; then
    log "something is still mounted under $run_dir: not deleting it"
    return
  fi
  rm -rf --one-file-system "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$root"
tar -C "$root" --numeric-owner -xf "$tarball"

# What a new machine of this kind has besides its packages: the apt sources and apt settings of
# the host, name resolution. The host's sources replace the ones debootstrap wrote.
rm -f "$root/etc/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
         /etc/apt/apt.conf.d/*; do
  [ -f "$f" ] || continue
  mkdir -p "$root$(dirname "$f")"
  cp "$f" "$root$f"
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
cp -L /etc/hosts "$root/etc/hosts"

# The clone as a fresh clone has it: the tracked files and the untracked ones git does not ignore.
mkdir -p "$root$inside_src" "$root$inside_out"
git -C "$clone" ls-files -z --cached --others --exclude-standard |
  tar -C "$clone" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$root$inside_src" -xf -
rm -rf "$out"
mkdir -p "$out"

log "running the README's commands in a fresh Debian 12 root ($root)"
rc=0
# PID namespace: every process of the run (wineserver, Xvfb, the stand-in) ends with it.
unshare --mount --propagation private --pid --fork --kill-child bash -Eeuo pipefail -c '
  root="$1" out="$2" inside_out="$3" inside_src="$4"; shift 4
  # bubblewrap (the Wine wrappers) wants "/" to be a mount point.
  mount --bind "$root" "$root"
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mount --bind "$out" "$root$inside_out"
  exec chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI="${CI:-}" \
    /bin/bash "$inside_src/scripts/fresh-machine.sh" --inside "$@"
' fresh-machine "$root" "$out" "$inside_out" "$inside_src" "$@" || rc=$?

log "fresh machine: exit code $rc after $(( $(date +%s) - started )) s; logs and screenshot in $out"
# The test command's totals close the output, whatever came after them.
totals="$(sed -n 's/^test programs: \([0-9]* passed, [0-9]* failed\)$/\1/p' "$out/test.log" 2>/dev/null | tail -n 1)"
echo "programs: ${totals:-0 passed, 0 failed}"
exit "$rc"
