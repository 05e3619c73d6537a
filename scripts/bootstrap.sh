#!/usr/bin/env bash
# Prepares a Debian machine for building and testing: installs the packages the build and the
# Wine test runs need, generates the zh_CN.UTF-8 locale, cross-builds libcurl, Crypto++,
# jsoncpp and tinyxml2 from Debian's source packages into BUILD_DIR/deps/prefix (not when
# KELVO_DEPS_PREFIX names one already built), and makes the build's Debian 13 root with Wine 10
# in BUILD_DIR/wine-root (scripts/wine-root/make-root.sh; not when KELVO_WINE says otherwise,
# see scripts/common.sh). The prefix and the root are reused as long as their inputs stay the same.
#
#   scripts/bootstrap.sh [BUILD_DIR]        (default: build)
set -Eeuo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)"
DEPS="$BUILD_DIR/deps"
PREFIX="$DEPS/prefix"
TRIPLE=i686-w64-mingw32
JOBS="$(nproc)"

log() { printf '[bootstrap] %s\n' "$*"; }
# No step ends the set-up without saying which one it was.
trap 'log "FAILED at line $LINENO of bootstrap.sh: $BASH_COMMAND (exit code $?)"' ERR

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config python3 dpkg-dev git
  g++-mingw-w64-i686-posix mingw-w64-tools libz-mingw-w64-dev
  xvfb xauth x11-utils imagemagick
  nsis locales fonts-wqy-zenhei googletest openssl osslsigncode
)
# Wine itself comes from the build's Debian 13 root unless the host's own is asked for.
case "${KELVO_WINE:-root}" in
  root) PACKAGES+=(debootstrap bubblewrap) ;;
  host) PACKAGES+=(wine wine32:i386) ;;
esac

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  if [[ " ${missing[*]} " == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

ensure_locale() {
  if locale -a 2>/dev/null | grep -qi '^zh_CN\.utf8$'; then return 0; fi
  log "generating the zh_CN.UTF-8 locale"
  $SUDO sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
}

# A private apt configuration that adds deb-src entries for the machine's own deb sources,
# so fetching sources changes nothing in the system's apt set-up.
fetch_sources() {
  local apt="$DEPS/apt"
  mkdir -p "$apt/lists/partial" "$apt/sources.list.d" "$DEPS/src"
  : > "$apt/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    grep -E '^\s*deb\s' "$f" | sed -E 's/^\s*deb\s/deb-src /' >> "$apt/sources.list" || true
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$apt/sources.list.d/$(basename "$f")"
  done
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d"
              -o Dir::State::Lists="$apt/lists" -o APT::Sandbox::User=root)
  log "reading Debian's source indexes"
  apt-get "${opts[@]}" update -qq
  (cd "$DEPS/src" && apt-get "${opts[@]}" source --download-only -qq curl libcrypto++ libjsoncpp tinyxml2)
}

unpack() {  # unpack NAME-PREFIX -> prints the unpacked folder
  local dsc
  dsc="$(ls "$DEPS/src"/"$1"_*.dsc | head -n1)"
  local dir="$DEPS/src/unpacked/$(basename "$dsc" .dsc)"
  rm -rf "$dir"
  mkdir -p "$DEPS/src/unpacked"
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$dir"
}

cmake_dep() {  # cmake_dep SRC BUILD [options...]
  local src="$1" bld="$2"; shift 2
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/Toolchain-mingw32.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$bld" -j "$JOBS" >/dev/null
  cmake --install "$bld" >/dev/null
}

build_deps() {
  rm -rf "$PREFIX" "$DEPS/build"
  mkdir -p "$PREFIX/include" "$PREFIX/lib" "$DEPS/build"

  log "tinyxml2"
  cmake_dep "$(unpack tinyxml2)" "$DEPS/build/tinyxml2" -Dtinyxml2_BUILD_TESTING=OFF

  log "jsoncpp"
  cmake_dep "$(unpack libjsoncpp)" "$DEPS/build/jsoncpp" -DJSONCPP_WITH_TESTS=OFF \
    -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF \
    -DJSONCPP_WITH_CMAKE_PACKAGE=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF

  # libcurl: HTTP only, Windows' own TLS, none of the optional libraries.
  log "libcurl"
  cmake_dep "$(unpack curl)" "$DEPS/build/curl" -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
    -DCURL_USE_GSSAPI=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
    -DENABLE_UNIX_SOCKETS=OFF -DCURL_DISABLE_ALTSVC=ON -DCURL_DISABLE_HSTS=ON \
    -DCURL_DISABLE_NTLM=ON \
    -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none

  # Crypto++'s install step rebuilds its test program with the host compiler, so the library
  # and headers are copied by hand.
  log "Crypto++"
  local cpp
  cpp="$(unpack libcrypto++)"
  make -C "$cpp" -j "$JOBS" static CXX=$TRIPLE-g++-posix AR=$TRIPLE-ar RANLIB=$TRIPLE-ranlib \
    CXXFLAGS="-DNDEBUG -O2 -DCRYPTOPP_DISABLE_ASM" >/dev/null
  mkdir -p "$PREFIX/include/cryptopp"
  cp "$cpp"/*.h "$PREFIX/include/cryptopp/"
  # Debian's tree names the archive libcrypto++.a
  cp "$(ls "$cpp"/libcrypto*.a | head -n1)" "$PREFIX/lib/libcryptopp.a"
}

stamp_text() {
  sha256sum "$ROOT/scripts/bootstrap.sh" "$ROOT/cmake/Toolchain-mingw32.cmake" | awk '{print $1}'
  dpkg-query -W -f='${Version}\n' g++-mingw-w64-i686-posix
  ls "$DEPS/src"/*.dsc 2>/dev/null | xargs -n1 basename 2>/dev/null || true
}

make_deps() {
  local stamp="$DEPS/prefix.stamp"
  if [ -f "$stamp" ] && [ -d "$PREFIX/lib" ] && [ "$(cat "$stamp")" = "$(stamp_text)" ]; then
    log "dependency prefix is up to date: $PREFIX"
    return 0
  fi
  if ! ls "$DEPS/src"/*.dsc >/dev/null 2>&1 || [ "$(ls "$DEPS/src"/*.dsc | wc -l)" -lt 4 ]; then
    fetch_sources
  fi
  local start
  start=$(date +%s)
  build_deps
  stamp_text > "$stamp"
  log "dependency prefix built in $(( $(date +%s) - start )) s: $PREFIX"
}

install_packages
ensure_locale
[ -n "${KELVO_DEPS_PREFIX:-}" ] || make_deps
[ "${KELVO_WINE:-root}" != root ] || "$ROOT/scripts/wine-root/make-root.sh" "$BUILD_DIR"
