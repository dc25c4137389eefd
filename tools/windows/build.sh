#!/usr/bin/env bash
# Cross-builds kx9config for 64-bit Windows on Debian 12 with MinGW-w64 and a MinGW build of
# Qt 6.4.2, and lays out dist/kx9config-windows-x64/ (programs, Qt and MinGW runtime DLLs,
# plugins, Qt's Chinese translations, a read-me) and dist/kx9config-windows-x64.zip.
#
# usage: tools/windows/build.sh       (exit status 3: the Qt archive was not found)
#
# The Qt archive is KX9_QT_MINGW_ARCHIVE if set, else qt-6.4.2-mingw64.tar.xz in
# ../shared/windows/ beside the repository, else in /work/shared/windows/. Everything is built
# in build-windows/ (KX9_WINDOWS_BUILD to change it): the unpacked Qt, GoogleTest and SQLite for
# MinGW, and Qt's SQLite driver stay there, so a second run only builds what changed.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${KX9_WINDOWS_BUILD:-$repo/build-windows}
dist=$repo/dist
package=kx9config-windows-x64
jobs=${KX9_JOBS:-2}
qt_archive_name=qt-6.4.2-mingw64.tar.xz
triplet=x86_64-w64-mingw32

say() { printf '== %s\n' "$*"; }
die() { printf 'tools/windows/build.sh: %s\n' "$*" >&2; exit 1; }

find_qt_archive() {
    local candidate
    if [ -n "${KX9_QT_MINGW_ARCHIVE:-}" ]; then
        [ -f "$KX9_QT_MINGW_ARCHIVE" ] || die "KX9_QT_MINGW_ARCHIVE names no file: $KX9_QT_MINGW_ARCHIVE"
        echo "$KX9_QT_MINGW_ARCHIVE"
        return
    fi
    for candidate in "$repo/../shared/windows/$qt_archive_name" "/work/shared/windows/$qt_archive_name"; do
        if [ -f "$candidate" ]; then
            echo "$(cd "$(dirname "$candidate")" && pwd)/$qt_archive_name"
            return
        fi
    done
    printf 'tools/windows/build.sh: %s\n' "the MinGW build of Qt ($qt_archive_name) was not found.
Looked for: \$KX9_QT_MINGW_ARCHIVE (not set), $repo/../shared/windows/$qt_archive_name,
/work/shared/windows/$qt_archive_name. Set KX9_QT_MINGW_ARCHIVE to its path." >&2
    exit 3
}

# A cached step is redone only when its key (what it was made from) changes.
cached() { [ -f "$1/.kx9-key" ] && [ "$(cat "$1/.kx9-key")" = "$2" ]; }
mark() { printf '%s' "$2" >"$1/.kx9-key"; }

unpack_qt() {
    local archive=$1 key
    key="$(sha256sum "$archive" | cut -d' ' -f1)"
    if cached "$build/qt-mingw" "$key"; then
        say "Qt for MinGW: cached"
        return
    fi
    say "Qt for MinGW: unpacking $archive"
    rm -rf "$build/qt-mingw" "$build/qt-mingw.partial"
    mkdir -p "$build/qt-mingw.partial"
    tar -xJf "$archive" -C "$build/qt-mingw.partial"
    [ -f "$build/qt-mingw.partial/qt-mingw/lib/cmake/Qt6/qt.toolchain.cmake" ] \
        || die "$archive does not hold qt-mingw/lib/cmake/Qt6/qt.toolchain.cmake"
    mv "$build/qt-mingw.partial/qt-mingw" "$build/qt-mingw"
    rmdir "$build/qt-mingw.partial"
    mark "$build/qt-mingw" "$key"
}

# GoogleTest for the target, and nlohmann_json's headers in a prefix of their own, so that no
# /usr/include reaches the MinGW compiler.
build_deps() {
    local key
    key="gtest $(dpkg-query -W -f='${Version}' googletest) json $(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
    key+=" $($triplet-g++-posix -dumpfullversion)"
    if cached "$build/deps" "$key"; then
        say "GoogleTest for MinGW: cached"
        return
    fi
    say "GoogleTest for MinGW: building from /usr/src/googletest"
    rm -rf "$build/deps" "$build/deps-build"
    cmake -S /usr/src/googletest -B "$build/deps-build/googletest" -G Ninja -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$build/qt-mingw/lib/cmake/mingw64-toolchain.cmake" \
        -DCMAKE_INSTALL_PREFIX="$build/deps" >/dev/null
    cmake --build "$build/deps-build/googletest" -j "$jobs" >/dev/null
    cmake --install "$build/deps-build/googletest" >/dev/null
    mkdir -p "$build/deps/include" "$build/deps/share/cmake"
    cp -r /usr/include/nlohmann "$build/deps/include/"
    cp -r /usr/share/cmake/nlohmann_json "$build/deps/share/cmake/"
    rm -rf "$build/deps-build"
    mark "$build/deps" "$key"
}

# Debian's sources of a package, for the version of the binary package installed here; the
# source entries are added to apt's list when missing (they mirror the binary ones).
fetch_source() {  # fetch_source BINARY_PACKAGE INTO_DIR [--download-only]
    local binary=$1 into=$2 version source
    version=$(dpkg-query -W -f='${source:Version}' "$binary")
    source=$(dpkg-query -W -f='${source:Package}' "$binary")
    if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                | $sudo tee /etc/apt/sources.list.d/kx9-deb-src.sources >/dev/null
        elif grep -qs '^deb ' /etc/apt/sources.list; then
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/kx9-deb-src.list >/dev/null
        else
            die "no Debian package list to mirror with deb-src entries"
        fi
        $sudo apt-get update -qq
    fi
    mkdir -p "$into"
    (cd "$into" && apt-get source -qq "${@:3}" "$source=$version" >/dev/null 2>&1) \
        || die "apt-get source $source=$version failed"
}

# Qt's SQLite driver plugin for MinGW: SQLite from Debian's sqlite3 source package (its
# amalgamation generated with the host's tclsh, compiled with MinGW and linked in statically)
# and the driver from qtbase's src/plugins/sqldrivers of Debian's qt6-base source package.
build_sqlite_driver() {
    local key work=$build/sqlite-driver-build out=$build/plugins
    key="$(cat "$build/qt-mingw/.kx9-key") sqlite $(dpkg-query -W -f='${source:Version}' libsqlite3-0)"
    key+=" qtbase $(dpkg-query -W -f='${source:Version}' libqt6core6)"
    if [ -f "$out/sqldrivers/qsqlite.dll" ] && cached "$out" "$key"; then
        say "Qt's SQLite driver for MinGW: cached"
        return
    fi
    say "Qt's SQLite driver for MinGW: building SQLite and the driver from Debian's sources"
    rm -rf "$work" "$out"
    fetch_source libsqlite3-0 "$work/src"
    fetch_source libqt6core6 "$work/src" --download-only
    local sqlite_src
    sqlite_src=$(find "$work/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
    [ -n "$sqlite_src" ] || die "the sqlite3 sources did not unpack"
    mkdir -p "$work/sqlite-host" "$work/sqlite/include" "$work/sqlite/lib"
    (cd "$work/sqlite-host" && "$sqlite_src/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null) \
        || die "generating sqlite3.c failed"
    cp "$work/sqlite-host/sqlite3.h" "$work/sqlite-host/sqlite3ext.h" "$work/sqlite/include/"
    $triplet-gcc-posix -O2 -c "$work/sqlite-host/sqlite3.c" -o "$work/sqlite/sqlite3.o" \
        -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE
    $triplet-ar rcs "$work/sqlite/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
    local tarball
    tarball=$(find "$work/src" -maxdepth 1 -name 'qt6-base_*.orig.tar.xz' | head -n 1)
    [ -n "$tarball" ] || die "the qt6-base sources did not download"
    tar -xJf "$tarball" -C "$work/src" --wildcards '*/src/plugins/sqldrivers/*'
    local drivers
    drivers=$(find "$work/src" -maxdepth 4 -type d -path '*/src/plugins/sqldrivers' | head -n 1)
    cmake -S "$drivers" -B "$work/sqldrivers" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$build/qt-mingw/lib/cmake/Qt6/qt.toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DFEATURE_system_sqlite=ON -DSQLite3_INCLUDE_DIR="$work/sqlite/include" \
        -DSQLite3_LIBRARY="$work/sqlite/lib/libsqlite3.a" \
        -DFEATURE_sql_psql=OFF -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF \
        -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF >/dev/null
    cmake --build "$work/sqldrivers" -j "$jobs" >/dev/null
    mkdir -p "$out/sqldrivers"
    cp "$work/sqldrivers/plugins/sqldrivers/qsqlite.dll" "$out/sqldrivers/"
    rm -rf "$work"
    mark "$out" "$key"
}

# Qt's Chinese catalogues that kx9config loads (Debian's, of the same Qt version), in the Qt
# folder's translations/ as in a Qt installed on Windows: the test programs find them there.
qt_catalogues=(qtbase_zh_CN.qm qtserialport_zh_CN.qm)
qt_translations() {
    mkdir -p "$build/qt-mingw/translations"
    cp "${qt_catalogues[@]/#//usr/share/qt6/translations/}" "$build/qt-mingw/translations/"
}

build_project() {
    say "kx9config: configuring and building in $build/kx9"
    # -O2 as in the Linux build: GCC 12 gives false -Wrestrict warnings inside std::string at -O3.
    cmake -S "$repo" -B "$build/kx9" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_TOOLCHAIN_FILE="$build/qt-mingw/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$build/deps" \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$repo/tools/windows/wine-run.sh;$build" \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
    cmake --build "$build/kx9" -j "$jobs"
}

# The DLLs a program needs beyond Windows' own: Qt's and the MinGW runtime, found by their imports.
dll_dirs=()
dll_closure() {
    local -A seen=()
    local queue=("$@") file dll dir found
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        while read -r dll; do
            [ -n "${seen[$dll]:-}" ] && continue
            seen[$dll]=1
            found=""
            for dir in "${dll_dirs[@]}"; do
                if [ -f "$dir/$dll" ]; then found="$dir/$dll"; break; fi
            done
            [ -n "$found" ] || continue  # a DLL of Windows itself
            echo "$found"
            queue+=("$found")
        done < <($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
    done
}

lay_out() {
    local out=$dist/$package qt=$build/qt-mingw gcc_dir programs=() p
    gcc_dir=$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")
    dll_dirs=("$qt/bin" "$gcc_dir" "/usr/$triplet/lib")
    say "laying out $out"
    rm -rf "$out" "$dist/$package.zip"
    mkdir -p "$out/platforms" "$out/styles" "$out/translations"
    for p in app/kx9config cli/kx9ctl sim/kx9sim; do
        cp "$build/kx9/$p.exe" "$out/"
        programs+=("$out/$(basename "$p").exe")
    done
    cp "$qt/plugins/platforms/qwindows.dll" "$out/platforms/"
    cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$out/styles/"
    programs+=("$out/platforms/qwindows.dll" "$out/styles/qwindowsvistastyle.dll")
    # kx9ctl keeps provisioning records in SQLite through Qt SQL.
    mkdir -p "$out/sqldrivers"
    cp "$build/plugins/sqldrivers/qsqlite.dll" "$out/sqldrivers/"
    programs+=("$out/sqldrivers/qsqlite.dll")
    dll_closure "${programs[@]}" | sort -u | while read -r dll; do cp -n "$dll" "$out/"; done
    # Debugging symbols stay in the build folder (the MinGW C++ runtime alone carries 20 MB).
    find "$out" -name '*.exe' -o -name '*.dll' | while read -r f; do $triplet-strip --strip-unneeded "$f"; done
    # Qt's own texts (standard buttons, dialogs) in Chinese, where the program looks first.
    cp "${qt_catalogues[@]/#/$qt/translations/}" "$out/translations/"
    # Notepad reads UTF-8 with a byte-order mark and CR LF line ends on every Windows version.
    { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$repo/tools/windows/README-windows.txt"; } >"$out/README.txt"
    (cd "$dist" && zip -qr -X "$package.zip" "$package")
    say "done: $out and $dist/$package.zip ($(du -h "$dist/$package.zip" | cut -f1))"
}

main() {
    local archive
    archive=$(find_qt_archive) || exit $?
    "$repo/tools/windows/install-deps.sh"
    mkdir -p "$build"
    unpack_qt "$archive"
    build_deps
    build_sqlite_driver
    qt_translations
    build_project
    lay_out
}

main "$@"
