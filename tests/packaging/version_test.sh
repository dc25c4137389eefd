#!/usr/bin/env bash
# usage: version_test.sh VERSION PROGRAM...
# Each PROGRAM --version prints "NAME VERSION", then "Qt X.Y.Z", and ends with 0, also with no
# display at all (the window program answers before it needs one); PROGRAM --help names the
# option. PROGRAM may be a command that runs a Windows program (NAME is then its last word).
set -u
version=$1
shift
failures=0
check() {  # check NAME CONDITION OUTPUT
    if eval "$2"; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        printf '%s\n' "$3" | head -n 10 | sed 's/^/  | /'
        failures=$((failures + 1))
    fi
}
for program in "$@"; do
    name=$(basename "${program##* }" .exe)
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $program --version 2>&1)
    rc=$?
    check "$name --version" '[ $rc -eq 0 ] && [ "$(sed -n 1p <<<"$out")" = "$name $version" ] &&
        [[ "$(sed -n 2p <<<"$out")" =~ ^Qt\ 6\.[0-9]+\.[0-9]+$ ]] && [ "$(wc -l <<<"$out")" -eq 2 ]' "$out"
    out=$(QT_QPA_PLATFORM=offscreen $program --help 2>&1)
    check "$name --help names --version" 'grep -q -- "--version" <<<"$out"' "$out"
done
[ $failures -eq 0 ]
