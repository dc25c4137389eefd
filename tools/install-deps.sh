#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need (only those missing),
# ccache among them: rebuilds, in CI too, take a fraction of the first build's time.
# usage: tools/install-deps.sh [--fuzz] [--style] [--package]
#   --fuzz: also clang and its libFuzzer, for tools/fuzz.sh; --style: clang-format, for test.sh;
#   --package: what making and checking the Debian package takes, for test.sh
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config
      qt6-base-dev qt6-serialport-dev qt6-5compat-dev libgl-dev
      libgtest-dev libgmock-dev nlohmann-json3-dev
      libqt6sql6-sqlite libqt6sql6-psql postgresql
      fonts-noto-cjk qt6-translations-l10n qt6-l10n-tools
      librsvg2-bin help2man ccache ser2net)
for arg in "$@"; do
    case "$arg" in
    --fuzz) pkgs+=(clang libclang-rt-dev) ;;
    --style) pkgs+=(clang-format) ;;
    --package) pkgs+=(dpkg-dev file lintian desktop-file-utils appstream) ;;
    *) echo "tools/install-deps.sh: unknown option '$arg'" >&2; exit 2 ;;
    esac
done
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
