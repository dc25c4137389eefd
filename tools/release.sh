#!/usr/bin/env bash
# Makes a release of one commit in dist/VERSION/, from a clean checkout of it (a clone in a
# temporary folder: what is not committed is not in it):
#   kx9config_VERSION_amd64.deb            the Debian package (built as ./test.sh builds, stripped)
#   kx9config-windows-x64.zip              the Windows folder to unpack anywhere
#   kx9config-VERSION-setup-x64.exe        the Windows installer (tools/windows/build.sh)
#   RELEASE-NOTES.md                       the version's section of CHANGELOG.md
#   SHA256SUMS                             the checksums of the files above (sha256sum -c SHA256SUMS)
# VERSION and its release date are the ones CMakeLists.txt sets; CHANGELOG.md must have a
# section "## VERSION (DATE)" with that date.
#
# usage: tools/release.sh [COMMIT]      (HEAD by default)
# The Windows build needs the MinGW build of Qt, found as tools/windows/build.sh finds it for this
# checkout (KX9_QT_MINGW_ARCHIVE, else ../shared/windows/ beside the repository).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/tools/windows/steps.sh"
die() { printf 'tools/release.sh: %s\n' "$*" >&2; exit 1; }

commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}") || die "no commit ${1:-HEAD}"
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
    say "note: the working tree has changes that are not committed; the release is made of $commit without them"
project_line() { git -C "$repo" show "$commit:CMakeLists.txt" | sed -n "$1" | head -n 1; }
version=$(project_line 's/^project(kx9config VERSION \([0-9.]*\) .*/\1/p')
date=$(project_line 's/^set(KX9_RELEASE_DATE \([0-9-]*\) .*/\1/p')
[ -n "$version" ] && [ -n "$date" ] || die "CMakeLists.txt of $commit sets no version or release date"

# The release notes: the section of the version, without its heading.
notes=$(git -C "$repo" show "$commit:CHANGELOG.md" 2>/dev/null |
    awk -v head="## $version ($date)" '$0 == head { on = 1; next } on && /^## / { exit } on')
[ -n "${notes//[[:space:]]/}" ] || die "CHANGELOG.md of $commit has no section \"## $version ($date)\""

if [ -z "${KX9_QT_MINGW_ARCHIVE:-}" ] && [ -f "$repo/../shared/windows/qt-6.4.2-mingw64.tar.xz" ]; then
    KX9_QT_MINGW_ARCHIVE=$(cd "$repo/../shared/windows" && pwd)/qt-6.4.2-mingw64.tar.xz
fi
export KX9_QT_MINGW_ARCHIVE

work=$(mktemp -d "${TMPDIR:-/tmp}/kx9-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/kx9config
out=$repo/dist/$version

checkout() {
    git clone -q --shared "$repo" "$src"
    git -C "$src" checkout -q --detach "$commit"
    say "$commit ($(git -C "$src" log -1 --format=%cd --date=iso-strict)) in $src"
}

debian_package() {
    (
        cd "$src"
        if command -v ccache >/dev/null 2>&1; then
            export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$src CCACHE_NOHASHDIR=1
        fi
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX9_WERROR=ON >"$work/deb.log" 2>&1 &&
            cmake --build build -j "${KX9_JOBS:-$(nproc)}" >>"$work/deb.log" 2>&1 &&
            QT_QPA_PLATFORM=offscreen cmake --build build --target package >>"$work/deb.log" 2>&1
    ) || { tail -n 30 "$work/deb.log"; die "the Debian package was not made"; }
    say "kx9config_${version}_amd64.deb"
}

windows_build() {
    local status=0
    KX9_WINDOWS_BUILD=$src/build-windows "$src/tools/windows/build.sh" >"$work/windows.log" 2>&1 || status=$?
    [ $status -ne 3 ] || die "the Windows build needs the MinGW build of Qt: $(tail -n 1 "$work/windows.log")"
    [ $status -eq 0 ] || { tail -n 30 "$work/windows.log"; die "the Windows build failed"; }
    say "kx9config-windows-x64.zip, kx9config-$version-setup-x64.exe"
}

gather() {
    local files=("kx9config_${version}_amd64.deb" kx9config-windows-x64.zip "kx9config-$version-setup-x64.exe")
    rm -rf "$out"
    mkdir -p "$out"
    cp "$src/build/kx9config_${version}_amd64.deb" "$out/"
    cp "$src/dist/kx9config-windows-x64.zip" "$src/dist/kx9config-$version-setup-x64.exe" "$out/"
    printf '# kx9config %s (%s)\n%s\n' "$version" "$date" "$notes" >"$out/RELEASE-NOTES.md"
    files+=(RELEASE-NOTES.md)
    (cd "$out" && sha256sum "${files[@]}" >SHA256SUMS)
    sed 's/^/   /' "$out/SHA256SUMS"
}

step "a clean checkout of $commit" checkout
step "the Debian package" debian_package
step "the Windows zip and installer" windows_build
step "dist/$version/" gather
steps_done
say "kx9config $version ($date) in $out"
