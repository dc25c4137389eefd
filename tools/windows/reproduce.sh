#!/usr/bin/env bash
# Shows that one commit gives the same Windows release, byte for byte: clones the commit twice
# into two fresh folders in different places (one in the temporary folder, one in this checkout's
# build-windows/reproduce/), runs tools/windows/build.sh in each with a build folder of its own
# (Qt unpacked, GoogleTest, SQLite, libpq and Qt's SQL drivers made again; the compiler cache is
# shared), and compares the zips and the installers. On a difference it lists the files of the zip
# that differ and keeps both folders; otherwise it removes them.
#
# usage: tools/windows/reproduce.sh [COMMIT]      (HEAD by default; exit status 1: they differ)
# The Qt archive is found as build.sh finds it for this checkout (KX9_QT_MINGW_ARCHIVE, else
# ../shared/windows/ beside the repository).
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/tools/windows/steps.sh"
commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
if [ -z "${KX9_QT_MINGW_ARCHIVE:-}" ] && [ -f "$repo/../shared/windows/qt-6.4.2-mingw64.tar.xz" ]; then
    KX9_QT_MINGW_ARCHIVE=$(cd "$repo/../shared/windows" && pwd)/qt-6.4.2-mingw64.tar.xz
fi
export KX9_QT_MINGW_ARCHIVE
work=$(mktemp -d "${TMPDIR:-/tmp}/kx9-reproduce.XXXXXX")
mkdir -p "$repo/build-windows/reproduce"
other=$(mktemp -d "$repo/build-windows/reproduce/XXXXXX")

build_in() {  # build_in FOLDER: the commit cloned into FOLDER and built there
    git clone -q --shared "$repo" "$1"
    git -C "$1" checkout -q --detach "$commit"
    KX9_WINDOWS_BUILD=$1/build-windows "$1/tools/windows/build.sh" >"$1.log" 2>&1 ||
        { tail -n 30 "$1.log"; echo "tools/windows/reproduce.sh: the build in $1 failed (log: $1.log)" >&2; exit 1; }
    say "$(grep -A20 '^step durations:' "$1.log" | tail -n +2 | awk '{ s += $1 } END { print s " s" }')"
}

say "commit $commit, folders $work/first and $other/second"
step "first build" build_in "$work/first"
step "second build" build_in "$other/second"

same=0
for file in kx9config-windows-x64.zip $(cd "$work/first/dist" && ls kx9config-*-setup-x64.exe); do
    if cmp -s "$work/first/dist/$file" "$other/second/dist/$file"; then
        say "same bytes: $file ($(sha256sum <"$work/first/dist/$file" | cut -c1-16)...)"
    else
        say "DIFFERENT: $file"
        same=1
    fi
done
if [ $same -ne 0 ]; then
    mkdir -p "$work/unzipped"
    unzip -q "$work/first/dist/kx9config-windows-x64.zip" -d "$work/unzipped/first"
    unzip -q "$other/second/dist/kx9config-windows-x64.zip" -d "$work/unzipped/second"
    diff -rq "$work/unzipped/first" "$work/unzipped/second" | sed 's/^/   /' || true
    echo "tools/windows/reproduce.sh: the two builds differ; both are kept, in $work and $other" >&2
    exit 1
fi
rm -rf "$work" "$other"
steps_done
say "the zip and the installer of $commit are the same bytes in both builds"
