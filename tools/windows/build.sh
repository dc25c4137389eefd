#!/usr/bin/env bash
# Cross-builds kx9config for 64-bit Windows on Debian 12 with MinGW-w64 and a MinGW build of
# Qt 6.4.2, and makes what ships:
#   dist/kx9config-windows-x64/             the programs, Qt's and MinGW's runtime DLLs, Qt's
#                                           plugins (window platform, style, SQLite and
#                                           PostgreSQL drivers), libpq, Qt's Chinese
#                                           translations, the licences of all of them
#                                           (licenses/) and a read-me
#   dist/kx9config-windows-x64.zip          that folder
#   dist/kx9config-VERSION-setup-x64.exe    the installer
# The same commit gives the same bytes: every time stamp (the linker's and strip's in each
# program and DLL, the files' in the zip and the installer) is the last commit's
# (SOURCE_DATE_EPOCH).
#
# usage: tools/windows/build.sh       (exit status 3: the Qt archive was not found)
#
# The Qt archive is KX9_QT_MINGW_ARCHIVE if set, else qt-6.4.2-mingw64.tar.xz in
# ../shared/windows/ beside the repository. Everything is built in build-windows/
# (KX9_WINDOWS_BUILD to change it): the unpacked Qt, GoogleTest, Debian's source packages, SQLite
# and libpq for MinGW and Qt's SQL drivers stay there, each made again only when what it is made
# from changes; the compilers run through ccache. Each step prints how long it took.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${KX9_WINDOWS_BUILD:-$repo/build-windows}
dist=$repo/dist
package=kx9config-windows-x64
jobs=${KX9_JOBS:-$(nproc)}
qt_archive_name=qt-6.4.2-mingw64.tar.xz
triplet=x86_64-w64-mingw32
. "$repo/tools/windows/steps.sh"
. "$repo/tools/windows/licenses.sh"
# The compiler cache takes paths relative to the checkout: a clone elsewhere hits what this one
# cached.
export CCACHE_BASEDIR=$repo CCACHE_NOHASHDIR=1

die() { printf 'tools/windows/build.sh: %s\n' "$*" >&2; exit 1; }

find_qt_archive() {
    if [ -n "${KX9_QT_MINGW_ARCHIVE:-}" ]; then
        [ -f "$KX9_QT_MINGW_ARCHIVE" ] || die "KX9_QT_MINGW_ARCHIVE names no file: $KX9_QT_MINGW_ARCHIVE"
        echo "$(cd "$(dirname "$KX9_QT_MINGW_ARCHIVE")" && pwd)/$(basename "$KX9_QT_MINGW_ARCHIVE")"
        return
    fi
    local candidate=$repo/../shared/windows/$qt_archive_name
    if [ -f "$candidate" ]; then
        echo "$(cd "$(dirname "$candidate")" && pwd)/$qt_archive_name"
        return
    fi
    printf 'tools/windows/build.sh: %s\n' "the MinGW build of Qt ($qt_archive_name) was not found.
Looked for: \$KX9_QT_MINGW_ARCHIVE (not set), $candidate.
Set KX9_QT_MINGW_ARCHIVE to its path." >&2
    exit 3
}

# A cached step is redone only when its key (what it was made from) changes.
cached() { [ -f "$1/.kx9-key" ] && [ "$(cat "$1/.kx9-key")" = "$2" ]; }
mark() { printf '%s' "$2" >"$1/.kx9-key"; }
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }

unpack_qt() {
    local archive=$1 key
    key="$(sha256sum "$archive" | cut -d' ' -f1)"
    if cached "$build/qt-mingw" "$key"; then
        say "cached"
        return
    fi
    say "unpacking $archive"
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
        say "cached"
        return
    fi
    say "building /usr/src/googletest"
    rm -rf "$build/deps" "$build/deps-build"
    cmake -S /usr/src/googletest -B "$build/deps-build/googletest" -G Ninja -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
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

# apt-get source needs source entries in apt's package sources. When there are none, a file with
# the source twins of the binary entries is added (and said so, with its content, before).
ensure_deb_src() {
    if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
        return
    fi
    local sudo="" file entries
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        file=/etc/apt/sources.list.d/kx9-deb-src.sources
        entries=$(sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)
    elif grep -qs '^deb ' /etc/apt/sources.list; then
        file=/etc/apt/sources.list.d/kx9-deb-src.list
        entries=$(sed -n 's/^deb /deb-src /p' /etc/apt/sources.list)
    else
        die "apt has no Debian package source to mirror with source entries"
    fi
    {
        say "apt's package sources have no source entries; adding $file (the binary entries' source twins), then apt-get update:"
        printf '%s\n' "$entries" | sed 's/^/     | /'
    } >&2
    printf '%s\n' "$entries" | $sudo tee "$file" >/dev/null
    $sudo apt-get update -qq
}

# Debian's source package of an installed binary package, at the installed version, downloaded
# once into build-windows/sources/; prints the folder that holds its files.
fetch_source() {  # fetch_source BINARY_PACKAGE
    local version source into
    version=$(source_version "$1")
    source=$(dpkg-query -W -f='${source:Package}' "$1")
    into=$build/sources/${source}_$version
    if [ ! -f "$into/.complete" ]; then
        ensure_deb_src
        rm -rf "$into"
        mkdir -p "$into"
        (cd "$into" && apt-get source -qq --download-only "$source=$version" >/dev/null 2>&1) \
            || die "apt-get source $source=$version failed"
        touch "$into/.complete"
    fi
    echo "$into"
}

# SQLite for MinGW, linked into Qt's SQLite driver: Debian's sqlite3 sources, the amalgamation
# generated with the host's tclsh.
build_sqlite() {
    local key out=$build/sqlite work=$build/sqlite-build src
    key="sqlite $(source_version libsqlite3-0) $($triplet-gcc-posix -dumpfullversion)"
    if cached "$out" "$key"; then
        say "cached"
        return
    fi
    src=$(fetch_source libsqlite3-0)
    say "building SQLite $(source_version libsqlite3-0)"
    rm -rf "$out" "$work"
    mkdir -p "$work/host" "$out/include" "$out/lib"
    (cd "$work" && dpkg-source -x "$src"/*.dsc src >"$work/unpack.log" 2>&1) \
        || { cat "$work/unpack.log"; die "the sqlite3 sources did not unpack"; }
    (cd "$work/host" && ../src/configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null) \
        || die "generating sqlite3.c failed"
    cp "$work/host/sqlite3.h" "$work/host/sqlite3ext.h" "$out/include/"
    ccache $triplet-gcc-posix -O2 -c "$work/host/sqlite3.c" -o "$work/sqlite3.o" \
        -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE
    $triplet-ar rcs "$out/lib/libsqlite3.a" "$work/sqlite3.o"
    rm -rf "$work"
    mark "$out" "$key"
}

# libpq for MinGW from Debian's PostgreSQL sources (the upstream tarball of the source package of
# the libpq5 installed here): configured for the target, only libpq and what it takes from
# src/common and src/port are built. No TLS: Debian has no OpenSSL for MinGW (sslmode=require
# fails; the password itself goes as SCRAM, never in the clear).
build_libpq() {
    local key out=$build/libpq work=$build/libpq-build src tarball pg
    key="libpq $(source_version libpq5) $($triplet-gcc-posix -dumpfullversion) stamp $kept_time"
    local -x SOURCE_DATE_EPOCH=$kept_time
    if cached "$out" "$key"; then
        say "cached"
        return
    fi
    src=$(fetch_source libpq5)
    tarball=$(find "$src" -maxdepth 1 -name 'postgresql-*.orig.tar.*' | head -n 1)
    [ -n "$tarball" ] || die "the PostgreSQL sources hold no upstream tarball"
    say "building libpq $(source_version libpq5)"
    rm -rf "$out" "$work"
    mkdir -p "$work"
    tar -xf "$tarball" -C "$work" --exclude='*/doc/*' --exclude='*/contrib/*' --exclude='*/src/test/*'
    pg=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'postgresql-*' | head -n 1)
    (cd "$pg" && ./configure --host=$triplet CC=$triplet-gcc-posix --without-readline --without-zlib \
        --without-icu --without-openssl --without-perl --without-python --without-tcl >"$work/configure.log" 2>&1) \
        || { tail -n 30 "$work/configure.log"; die "configuring PostgreSQL for MinGW failed"; }
    make -s -C "$pg/src/interfaces/libpq" -j "$jobs" >"$work/make.log" 2>&1 \
        || { tail -n 30 "$work/make.log"; die "building libpq failed"; }
    mkdir -p "$out/include" "$out/lib" "$out/bin"
    cp "$pg/src/interfaces/libpq/libpq.dll" "$out/bin/"
    cp "$pg/src/interfaces/libpq/libpq.a" "$out/lib/libpq.dll.a"
    cp "$pg/src/interfaces/libpq/libpq-fe.h" "$pg/src/include/postgres_ext.h" "$pg/src/include/pg_config_ext.h" \
        "$pg/src/include/pg_config.h" "$out/include/"
    cp "$pg/COPYRIGHT" "$out/COPYRIGHT"
    rm -rf "$work"
    mark "$out" "$key"
}

# Qt's SQLite and PostgreSQL drivers, from qtbase's src/plugins/sqldrivers of Debian's qt6-base
# source package, against the MinGW Qt, SQLite and libpq above. Their build folder stays, so a
# change rebuilds only what it touches.
build_sql_drivers() {
    local key out=$build/plugins work=$build/sqldrivers-build src tarball drivers
    key="$(cat "$build/qt-mingw/.kx9-key") qtbase $(source_version libqt6core6) stamp $kept_time link"
    local -x SOURCE_DATE_EPOCH=$kept_time
    key+=" $(cat "$build/sqlite/.kx9-key") $(cat "$build/libpq/.kx9-key")"
    if [ -f "$out/sqldrivers/qsqlite.dll" ] && [ -f "$out/sqldrivers/qsqlpsql.dll" ] && cached "$out" "$key"; then
        say "cached"
        return
    fi
    src=$(fetch_source libqt6core6)
    say "building qsqlite.dll and qsqlpsql.dll"
    drivers=$work/src/$(source_version libqt6core6)
    if [ ! -d "$drivers/sqldrivers" ]; then
        tarball=$(find "$src" -maxdepth 1 -name 'qt6-base_*.orig.tar.xz' | head -n 1)
        [ -n "$tarball" ] || die "the qt6-base sources hold no upstream tarball"
        rm -rf "$work/src"
        mkdir -p "$drivers"
        tar -xJf "$tarball" -C "$drivers" --strip-components=3 --wildcards '*/src/plugins/sqldrivers/*'
    fi
    cmake -S "$drivers/sqldrivers" -B "$work/build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$build/qt-mingw/lib/cmake/Qt6/qt.toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DCMAKE_SHARED_LINKER_FLAGS="-L$build/link" -DCMAKE_MODULE_LINKER_FLAGS="-L$build/link" \
        -DFEATURE_system_sqlite=ON -DSQLite3_INCLUDE_DIR="$build/sqlite/include" \
        -DSQLite3_LIBRARY="$build/sqlite/lib/libsqlite3.a" \
        -DFEATURE_sql_psql=ON -DPostgreSQL_INCLUDE_DIR="$build/libpq/include" \
        -DPostgreSQL_LIBRARY="$build/libpq/lib/libpq.dll.a" \
        -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF \
        -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF >/dev/null
    rm -f "$work/build/plugins/sqldrivers/"*.dll  # linked again, with the stamp above
    cmake --build "$work/build" -j "$jobs" >/dev/null
    rm -rf "$out"
    mkdir -p "$out/sqldrivers"
    cp "$work/build/plugins/sqldrivers/qsqlite.dll" "$work/build/plugins/sqldrivers/qsqlpsql.dll" "$out/sqldrivers/"
    mark "$out" "$key"
}

# Qt's Chinese catalogues that kx9config loads (Debian's, of the same Qt version), in the Qt
# folder's translations/ as in a Qt installed on Windows: the test programs find them there.
qt_catalogues=(qtbase_zh_CN.qm qtserialport_zh_CN.qm)
qt_translations() {
    mkdir -p "$build/qt-mingw/translations"
    cp "${qt_catalogues[@]/#//usr/share/qt6/translations/}" "$build/qt-mingw/translations/"
}

# The libraries of MinGW-w64 and its GCC, linked from one folder in the build folder. The linker
# lays out a program's import table in the order of the paths of the libraries the imports come
# from: with Qt's in the build folder and these in /usr, a build folder elsewhere (/tmp or /work)
# would order them otherwise; side by side, the order is the same wherever the build is.
link_folder() {
    local gcc_dir
    gcc_dir=$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")
    rm -rf "$build/link"
    mkdir -p "$build/link"
    ln -s "/usr/$triplet/lib/"*.a "$build/link/"
    ln -sf "$gcc_dir/"*.a "$build/link/"  # GCC's own first, as GCC looks for them
}

build_project() {
    local -x SOURCE_DATE_EPOCH=$kept_time
    # -O2 as in the Linux build: GCC 12 gives false -Wrestrict warnings inside std::string at -O3.
    cmake -S "$repo" -B "$build/kx9" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_EXE_LINKER_FLAGS="-L$build/link" -DCMAKE_SHARED_LINKER_FLAGS="-L$build/link" \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DCMAKE_TOOLCHAIN_FILE="$build/qt-mingw/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$build/deps" \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$repo/tools/windows/wine-run.sh;$build" \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
    cmake --build "$build/kx9" -j "$jobs"
}

# The DLLs a program needs beyond Windows' own: Qt's, libpq and the MinGW runtime, found by their
# imports.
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
            # Windows matches DLL names without regard to case (qsqlpsql.dll imports LIBPQ.dll).
            found=""
            for dir in "${dll_dirs[@]}"; do
                found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit)
                [ -n "$found" ] && break
            done
            [ -n "$found" ] || continue  # a DLL of Windows itself
            echo "$found"
            queue+=("$found")
        done < <($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
    done
}

# The time every file of the zip and the installer carries, and the time stamp of every program
# and DLL: the last commit's.
fixed_time() { git -C "$repo" log -1 --format=%ct 2>/dev/null || echo 1577836800; }
# The MinGW linker and strip write it as the PE time stamp.
export SOURCE_DATE_EPOCH=$(fixed_time)
# What the build keeps from one commit to the next (libpq, Qt's SQL drivers, the project's build
# folder) is made with a time of its own instead, so that what it holds (a DLL's export stamp, the
# file times rcc puts into a program's resources) is the same whichever commit made it; the
# file header of every program and DLL gets the commit's time when the folder is laid out.
kept_time=315532800  # 1980-01-01

lay_out() {
    local out=$dist/$package qt=$build/qt-mingw gcc_dir programs=() p
    gcc_dir=$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")
    dll_dirs=("$qt/bin" "$build/libpq/bin" "$gcc_dir" "/usr/$triplet/lib")
    rm -rf "$out" "$dist/$package.zip"
    mkdir -p "$out/platforms" "$out/styles" "$out/translations" "$out/sqldrivers"
    for p in app/kx9config cli/kx9ctl sim/kx9sim; do
        cp "$build/kx9/$p.exe" "$out/"
        programs+=("$out/$(basename "$p").exe")
    done
    cp "$qt/plugins/platforms/qwindows.dll" "$out/platforms/"
    cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$out/styles/"
    # kx9ctl keeps provisioning records in SQLite or a shared PostgreSQL database through Qt SQL.
    cp "$build/plugins/sqldrivers/qsqlite.dll" "$build/plugins/sqldrivers/qsqlpsql.dll" "$out/sqldrivers/"
    programs+=("$out"/platforms/*.dll "$out"/styles/*.dll "$out"/sqldrivers/*.dll)
    dll_closure "${programs[@]}" | sort -u | while read -r dll; do cp -n "$dll" "$out/"; done
    # Debugging symbols stay in the build folder (the MinGW C++ runtime alone carries 20 MB).
    find "$out" -name '*.exe' -o -name '*.dll' | while read -r f; do $triplet-strip --strip-unneeded "$f"; done
    # Qt's own texts (standard buttons, dialogs) in Chinese, where the program looks first.
    cp "${qt_catalogues[@]/#/$qt/translations/}" "$out/translations/"
    # Notepad reads UTF-8 with a byte-order mark and CR LF line ends on every Windows version.
    { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$repo/tools/windows/README-windows.txt"; } >"$out/README.txt"
    lay_out_licenses "$out"
    # The same files give the same zip: fixed times and modes, names in a fixed order, no extra
    # fields, DOS times in UTC.
    find "$out" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
    find "$out" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$dist" && find "$package" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$package.zip")
    say "$out and $dist/$package.zip ($(du -h "$dist/$package.zip" | cut -f1))"
}

set_pe_time_stamp() {  # set_pe_time_stamp FILE SECONDS: the COFF header's time stamp
    local header
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    # shellcheck disable=SC2059
    printf "$(printf '%08x' "$2" | sed -E 's/(..)(..)(..)(..)/\\x\4\\x\3\\x\2\\x\1/')" |
        dd of="$1" bs=1 seek=$((header + 8)) conv=notrunc status=none
}

# The installer (NSIS): the laid-out folder, and the lines that remove exactly its files again.
make_installer() {
    local out=$dist/$package version release_date setup files
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/kx9/CMakeCache.txt")
    release_date=$(sed -n 's/^KX9_RELEASE_DATE:INTERNAL=//p' "$build/kx9/CMakeCache.txt")
    [ -n "$version" ] && [ -n "$release_date" ] || die "no project version or release date in $build/kx9/CMakeCache.txt"
    setup=$dist/kx9config-$version-setup-x64.exe
    files=$build/installer/files.nsh
    mkdir -p "$build/installer"
    rm -f "$dist"/kx9config-*-setup-x64.exe
    {
        (cd "$out" && find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|')
        (cd "$out" && find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|')
    } >"$files"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DRELEASE_DATE="$release_date" -DSOURCE="$out" -DFILES="$files" \
        -DICON="$build/kx9/icons/kx9config.ico" -DOUTFILE="$setup" "$repo/packaging/windows/kx9config.nsi" \
        | { grep -v '^$' || true; }
    # Its own header carries the time stamp of NSIS's build: the commit's goes in its place (the
    # installer's integrity check leaves the header out).
    set_pe_time_stamp "$setup" "$SOURCE_DATE_EPOCH"
    touch -d "@$SOURCE_DATE_EPOCH" "$setup"
    say "$setup ($(du -h "$setup" | cut -f1))"
}

main() {
    local archive
    archive=$(find_qt_archive) || exit $?
    # The changes made to Qt's sources for the MinGW build lie beside its archive.
    qt_patches=$(dirname "$archive")/patches
    step "installing the Debian packages the build needs" "$repo/tools/windows/install-deps.sh"
    mkdir -p "$build"
    step "Qt for MinGW" unpack_qt "$archive"
    step "GoogleTest for MinGW" build_deps
    step "SQLite for MinGW" build_sqlite
    step "libpq for MinGW" build_libpq
    link_folder
    step "Qt's SQLite and PostgreSQL drivers" build_sql_drivers
    qt_translations
    step "kx9config: configuring and building in $build/kx9" build_project
    step "laying out the folder and the zip" lay_out
    step "the installer" make_installer
    steps_done
}

main "$@"
