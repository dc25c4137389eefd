# The licences of what the Windows build ships, for tools/windows/build.sh (sourced): lay_out_licenses
# FOLDER fills FOLDER/licenses/ with
#   - Debian's copyright file of each source package a shipped file is built from
#     (SOURCE-PACKAGE.txt: who holds the rights, under which licence, the texts of the short ones),
#   - the full texts those files refer to in /usr/share/common-licenses (common-licenses/NAME.txt),
#   - Qt's own licence texts as Qt ships them (Qt/, from the qt6-base sources), and the changes
#     made to Qt's sources for the MinGW build (Qt/patches/, from the folder qt_patches names),
#   - README.txt: which shipped file comes from which source package (name and version, to be had
#     with "apt-get source NAME=VERSION" from Debian 12) under which of these texts.
# A shipped file that the table below does not cover stops the build.

# A shipped file (a pattern, relative to the folder, first match wins) and the Debian binary
# packages whose source packages it is made from, as installed here: Qt for MinGW was built from
# Debian's qt6-base sources, its serial port and compatibility modules from the upstream release
# of Debian's qt6-serialport and qt6-5compat; libpq and SQLite here, from Debian's sources. The
# programs hold the MinGW-w64 start-up code and parts of libgcc and libstdc++.
licence_sources=(
    "kx9config.exe kx9ctl.exe kx9sim.exe|mingw-w64-x86-64-dev gcc-mingw-w64-x86-64-posix-runtime"
    "Qt6Core5Compat.dll|libqt6core5compat6"
    "Qt6SerialPort.dll|libqt6serialport6"
    "Qt6*.dll platforms/*.dll styles/*.dll|libqt6core6"
    "sqldrivers/qsqlite.dll|libqt6core6 libsqlite3-0"
    "sqldrivers/qsqlpsql.dll|libqt6core6"
    "libpq.dll|libpq5"
    "libgcc_s_seh-1.dll libstdc++-6.dll|gcc-mingw-w64-x86-64-posix-runtime"
    "libwinpthread-1.dll|mingw-w64-x86-64-dev"
    "translations/*.qm|qt6-translations-l10n"
)
# Qt's modules are under the LGPL 3 or the GPL 2 or 3, as the texts in its sources say.
qt_licence_texts=(LGPL-3.0-only.txt GPL-2.0-only.txt GPL-3.0-only.txt)

licence_row_of() {  # licence_row_of FILE: the packages of the first pattern FILE matches
    local row pattern
    for row in "${licence_sources[@]}"; do
        for pattern in ${row%%|*}; do
            # shellcheck disable=SC2053
            [[ $1 == $pattern ]] && { echo "${row#*|}"; return 0; }
        done
    done
    return 1
}

lay_out_licenses() {
    local out=$1 dir=$1/licenses qt_sources tarball file packages package texts sources
    local -A source_of=() version_of=()
    mkdir -p "$dir/common-licenses" "$dir/Qt"
    qt_sources=$(fetch_source libqt6core6)
    tarball=$(find "$qt_sources" -maxdepth 1 -name 'qt6-base_*.orig.tar.xz' | head -n 1)
    tar -xJf "$tarball" -C "$dir/Qt" --strip-components=2 --wildcards "${qt_licence_texts[@]/#/*/LICENSES/}" \
        || die "Qt's licence texts are not in $tarball"
    mkdir -p "$dir/Qt/patches"
    cp "$qt_patches"/*.patch "$dir/Qt/patches/" || die "the patches of Qt for MinGW are not in $qt_patches"
    {
        printf 'Licences of the third-party parts of kx9config for Windows\n'
        printf '==========================================================\n\n'
        printf 'Each file below is built from the Debian 12 source packages named after it (name and\n'
        printf 'version; "apt-get source NAME=VERSION" fetches the exact sources). NAME.txt here is\n'
        printf "Debian's copyright file of that source package; where it refers to a text in\n"
        printf '/usr/share/common-licenses/, that text is common-licenses/ here. Qt/ holds the licence\n'
        printf 'texts of Qt as Qt ships them; Qt is used under the LGPL 3 (Qt/LGPL-3.0-only.txt), and\n'
        printf "its sources are those of Debian's qt6-base, qt6-serialport and qt6-5compat packages,\n"
        printf 'built for Windows with the changes in Qt/patches/.\n'
        printf 'The programs kx9config.exe, kx9ctl.exe and kx9sim.exe are Qelvar'"'"'s; the GCC runtime\n'
        printf 'library exception (in gcc-mingw-w64.txt) covers what they hold of libgcc and libstdc++.\n\n'
        printf '%-34s %s\n' "File" "Licence texts (in this folder), source packages"
    } >"$dir/README.txt"
    while IFS= read -r file; do
        packages=$(licence_row_of "$file") || die "no licence is known for $file (tools/windows/licenses.sh)"
        texts=() sources=()
        for package in $packages; do
            if [ -z "${source_of[$package]:-}" ]; then
                source_of[$package]=$(dpkg-query -W -f='${source:Package}' "$package") || die "$package is not installed"
                version_of[$package]=$(source_version "$package")
                cp -L "/usr/share/doc/$package/copyright" "$dir/${source_of[$package]}.txt"
                copy_common_licenses "/usr/share/doc/$package/copyright" "$dir/common-licenses"
            fi
            texts+=("${source_of[$package]}.txt")
            sources+=("${source_of[$package]} ${version_of[$package]}")
        done
        [[ " $packages " == *" libqt6"* ]] && texts+=("${qt_licence_texts[@]/#/Qt/}")
        texts=("${texts[@]//\//\\}")
        printf '%-34s %s\n%-34s (%s)\n' "${file//\//\\}" "${texts[*]}" "" "$(IFS=,; echo "${sources[*]}" | sed 's/,/, /g')"
    done < <(cd "$out" && find . -path ./licenses -prune -o -type f ! -name README.txt -print | sed 's|^\./||' |
        LC_ALL=C sort) >>"$dir/README.txt"
    sed -i 's/$/\r/' "$dir/README.txt"
}

# The texts of /usr/share/common-licenses that a copyright file names, as NAME.txt.
copy_common_licenses() {  # copy_common_licenses COPYRIGHT INTO
    local name
    for name in $(grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9]' "$1" | sort -u); do
        [ -f "$name" ] && cp -L "$name" "$2/$(basename "$name").txt"
    done
}
