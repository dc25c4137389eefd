#!/usr/bin/env bash
# Installs the Debian packages that the Windows cross build and its tests need (only those
# missing): the Linux build's own, the MinGW-w64 compilers with POSIX threads, Debian's Qt host
# tools (moc, rcc, uic) of the same Qt version, GoogleTest's sources, Wine with its core fonts,
# a virtual X server, X tools and a screen grabber for the window tests, Qt's translations, zip
# and unzip, what building SQLite, libpq and Qt's SQL drivers from Debian's sources takes (tclsh,
# make, dpkg-source, bzip2), ccache, NSIS for the installer and icoutils for the programs' icon.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh
pkgs=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
      binutils-mingw-w64-x86-64 qt6-base-dev-tools googletest
      wine fonts-wine xvfb xauth x11-utils xdotool imagemagick qt6-translations-l10n zip
      unzip tcl make dpkg-dev bzip2 ccache nsis icoutils)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
