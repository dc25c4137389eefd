#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: wine-run.sh BUILD_DIR PROGRAM [ARGS...]
# BUILD_DIR is the folder tools/windows/build.sh fills (the unpacked Qt, the Wine prefix).
# The program finds the Qt and MinGW runtime DLLs through WINEPATH. Carriage returns are taken
# out of what it prints, so that its output compares with the Linux build's; with
# KX9_WINE_STDOUT=raw, only out of its standard error. With KX9_WINE_CLEAN=1 the program runs as it
# ships: no DLL or plugin folder of the build is added, and no QT_ variable is handed over.
#
# The output goes through files, not pipes: Wine's helper processes inherit the first program's
# standard handles and outlive it, so a pipe would stay open (and a caller waiting for its end
# would hang) until the Wine server shuts down.
set -uo pipefail
build=$(cd "$1" && pwd)
shift
export WINEPREFIX="${WINEPREFIX:-$build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Linux menu entries for the shortcuts that an installer makes.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}"
if [ "${KX9_WINE_CLEAN:-}" = 1 ]; then
    unset WINEPATH QT_PLUGIN_PATH
    for name in $(compgen -e); do
        case $name in WINEQT_*) unset "$name" ;; esac
    done
else
    gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
    winepath=""
    for d in "$build/qt-mingw/bin" "$build/libpq/bin" "$gcc_dir" /usr/x86_64-w64-mingw32/lib; do
        winepath+="Z:${d//\//\\};"
    done
    export WINEPATH="$winepath"
    # Plugins built beside Qt (the SQL drivers); Qt's own are found from its DLLs' folder.
    export QT_PLUGIN_PATH="Z:${build//\//\\}\\plugins"
    # Wine keeps the host's QT_* variables away from Windows programs (they are meant for the
    # Linux Qt); one named WINEQT_* reaches them as QT_*.
    for name in $(compgen -e); do
        case $name in QT_*) export "WINE$name=${!name}" ;; esac
    done
fi

# A new prefix gets Wine's versions of the Windows core fonts (Tahoma, MS Sans Serif, ...), which
# every Windows has. Debian 12's Wine does not find them where fonts-wine puts them; without them
# "MS Shell Dlg" falls to the first font on the system, a mathematics font in which line edits
# show no text.
if [ ! -f "$WINEPREFIX/.kx9-ready" ]; then
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.kx9-ready" ]; then
            wineboot -i </dev/null >/dev/null 2>&1
            fonts="$WINEPREFIX/drive_c/windows/Fonts"
            mkdir -p "$fonts"
            [ -d /usr/share/wine/fonts ] && cp -n /usr/share/wine/fonts/* "$fonts/"
            touch "$WINEPREFIX/.kx9-ready"
        fi
    ) 9>"$build/.wineprefix.lock"
fi

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
if [ "${KX9_WINE_STDOUT:-}" = raw ]; then
    # A program whose standard output is binary (kx9ctl) keeps every byte of it; a file or
    # device (/dev/full) is given to it as it is, so that it sees its own write errors.
    if [ -p /dev/stdout ]; then
        wine "$@" >"$out" 2>"$err"
        status=$?
        cat "$out"
    else
        wine "$@" 2>"$err"
        status=$?
    fi
else
    wine "$@" >"$out" 2>"$err"
    status=$?
    tr -d '\r' <"$out"
fi
tr -d '\r' <"$err" >&2
exit "$status"
