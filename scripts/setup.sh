#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine and fetches
# the third-party sources into the build tree. Safe to run again.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
SRC="$BUILD/_src"

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

need_pkgs=()
have() { command -v "$1" >/dev/null 2>&1; }
have i686-w64-mingw32-g++-posix || need_pkgs+=(g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686)
have cmake || need_pkgs+=(cmake)
have wine || need_pkgs+=(wine wine64)
[ -e /usr/lib/wine/i386-windows/kernel32.dll ] || [ -e /usr/lib/i386-linux-gnu/wine/i386-windows/kernel32.dll ] || need_pkgs+=(wine32:i386)
have Xvfb || need_pkgs+=(xvfb)
have xwd || need_pkgs+=(x11-apps)
[ -x /usr/bin/convert ] || need_pkgs+=(imagemagick)
have dpkg-source || need_pkgs+=(dpkg-dev)
[ -d /usr/src/googletest ] || need_pkgs+=(googletest)
[ -e /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || need_pkgs+=(fonts-dejavu-core)
# "Arial" under Wine (scripts/wine-env.sh) and the program's private fonts (cmake/place-fonts.cmake).
[ -e /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf ] || need_pkgs+=(fonts-liberation)
[ -e /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf ] || need_pkgs+=(fonts-droid-fallback)
[ -e /usr/share/fonts/truetype/tlwg/Loma.ttf ] || need_pkgs+=(fonts-tlwg-loma-ttf)
[ -e /usr/share/fonts/opentype/league-spartan/LeagueSpartan-Regular.otf ] || need_pkgs+=(fonts-league-spartan)

deb_src_file=/etc/apt/sources.list.d/project-deb-src.sources
need_src=0
[ -d "$SRC/jsoncpp" ] || need_src=1
[ -d "$SRC/pugixml" ] || need_src=1
[ -d "$SRC/kissfft" ] || need_src=1

if [ ${#need_pkgs[@]} -gt 0 ] || [ $need_src = 1 ]; then
    if [[ " ${need_pkgs[*]-} " == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -q i386; then
        $SUDO dpkg --add-architecture i386
    fi
    if [ $need_src = 1 ] && [ ! -e "$deb_src_file" ]; then
        # Mirror the machine's own binary sources as source entries.
        tmp="$(mktemp)"
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -e "$f" ] || continue
            sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/;p' "$f" >> "$tmp"
            echo >> "$tmp"
        done
        if [ -e /etc/apt/sources.list ]; then
            grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$tmp.list" || true
            [ -s "$tmp.list" ] && $SUDO cp "$tmp.list" /etc/apt/sources.list.d/project-deb-src.list
        fi
        [ -s "$tmp" ] && $SUDO cp "$tmp" "$deb_src_file"
        rm -f "$tmp" "$tmp.list"
    fi
    $SUDO apt-get update -qq
    if [ ${#need_pkgs[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need_pkgs[@]}"
    fi
fi

mkdir -p "$SRC"
fetch_src() { # debian source package, folder name
    local pkg="$1" dest="$SRC/$2"
    [ -d "$dest" ] && return 0
    local tmp; tmp="$(mktemp -d "$SRC/.fetch.XXXX")"
    (cd "$tmp" && apt-get source -qq "$pkg" >/dev/null)
    local dir; dir="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -1)"
    mv "$dir" "$dest"
    rm -rf "$tmp"
}
fetch_src libjsoncpp jsoncpp
fetch_src pugixml pugixml
fetch_src kissfft kissfft
