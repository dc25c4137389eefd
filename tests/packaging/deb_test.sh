#!/usr/bin/env bash
# usage: deb_test.sh BUILD_DIR
# Makes the Debian package in BUILD_DIR (cmake --build BUILD_DIR --target package) and checks it:
# lintian finds no error, desktop-file-validate and appstreamcli pass, the control fields, man
# pages, icons and bash completion are there and work. Then installs it: with apt-get as root,
# else unpacked with dpkg-deb -x into a temporary root; runs the installed kx9ctl and kx9config
# with --version, removes the package and checks that no file of it is left. Ends with
# "N passed, N failed"; the exit status is 1 when a check failed.
set -u
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0
rc=0

# t NAME CONDITION [LOG]: CONDITION evaluated; on failure LOG is shown.
t() {
    if (eval "$2"); then
        passed=$((passed + 1))
        echo "ok   $1"
    else
        failed=$((failed + 1))
        echo "FAIL $1 (exit $rc)"
        [ -z "${3:-}" ] || head -n 40 "$3" | sed 's/^/  | /'
    fi
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/kx9config_${version}_amd64.deb
rm -f "$deb"
cmake --build "$build" --target package >"$tmp/cpack.log" 2>&1
rc=$?
t "cmake --build --target package makes $(basename "$deb")" '[ $rc -eq 0 ] && [ -f "$deb" ]' "$tmp/cpack.log"
[ -f "$deb" ] || { echo "$passed passed, $failed failed"; exit 1; }

# ---- The package as it is --------------------------------------------------------------------
lintian --fail-on error --display-info "$deb" >"$tmp/lintian.log" 2>&1
rc=$?
sed 's/^/     lintian: /' "$tmp/lintian.log"
t "lintian finds no error" '[ $rc -eq 0 ] && ! grep -q "^E: " "$tmp/lintian.log"' "$tmp/lintian.log"

field() { dpkg-deb -f "$deb" "$1"; }
t "dependencies from dpkg-shlibdeps, the SQLite driver a dependency, PostgreSQL's a recommendation" \
    '[[ "$(field Depends)" == *libqt6widgets6* && "$(field Depends)" == *libqt6serialport6* &&
        "$(field Depends)" == *libqt6sql6-sqlite* && "$(field Recommends)" == *libqt6sql6-psql* ]]'

# What a fresh system gets with it: apt resolves the dependencies without recommendations against
# an empty status file (nothing installed). The window's platform plugin, the records' SQL driver
# and a font for its Chinese texts must come.
: >"$tmp/status"
apt-get -s -q -o Dir::State::status="$tmp/status" install --no-install-recommends "$deb" >"$tmp/closure.log" 2>&1
rc=$?
sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$tmp/closure.log" >"$tmp/closure"
t "apt-get resolves the dependencies without recommendations on an empty system" \
    '[ $rc -eq 0 ] && grep -qx kx9config "$tmp/closure"' "$tmp/closure.log"
while IFS='|' read -r what file; do
    owner=$(dpkg-query -S "$file" 2>/dev/null | head -n 1 | cut -d: -f1)
    t "without recommendations it brings $what (${owner:-no package here holds $file})" \
        '[ -n "$owner" ] && grep -qx "$owner" "$tmp/closure"'
done <<'END'
Qt's X11 platform plugin|*/qt6/plugins/platforms/libqxcb.so
Qt's SQLite driver|*/qt6/plugins/sqldrivers/libqsqlite.so
END
t "without recommendations it brings a CJK font" 'grep -qxE "fonts-noto-cjk|fonts-wqy-microhei" "$tmp/closure"'

root=$tmp/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/kx9config.desktop" >"$tmp/desktop.log" 2>&1
rc=$?
t "desktop-file-validate passes kx9config.desktop" '[ $rc -eq 0 ] && [ ! -s "$tmp/desktop.log" ]' "$tmp/desktop.log"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$tmp/appstream.log" 2>&1
rc=$?
t "appstreamcli validate --no-net passes the metainfo" '[ $rc -eq 0 ]' "$tmp/appstream.log"

sizes=(16 22 24 32 48 64 128 256)
t "the icon in the hicolor theme at every size and as SVG" \
    'for s in "${sizes[@]}"; do [ "$(file -b "$root/usr/share/icons/hicolor/${s}x$s/apps/kx9config.png" | cut -d, -f2)" = " $s x $s" ] || exit 1; done &&
     [ -s "$root/usr/share/icons/hicolor/scalable/apps/kx9config.svg" ]'
t "man pages of the three programs; kx9ctl's explains every command" \
    'for p in kx9config kx9ctl kx9sim; do zcat "$root/usr/share/man/man1/$p.1.gz" | grep -q "^\.SH DESCRIPTION" || exit 1; done &&
     for c in ports query read write provision records reset diff normalize check; do
         zcat "$root/usr/share/man/man1/kx9ctl.1.gz" | grep -qx "\.SS $c" || exit 1; done'

# The pages as man shows them: a usage line or an example's command copied from them must be
# the command itself, and every page is English (Qt's texts of the window are Chinese elsewhere).
rendered() { MANWIDTH=250 man -l "$root/usr/share/man/man1/$1.1.gz" 2>/dev/null | sed 's/^ *//'; }
lines_of_their_own() {
    local page line status=0
    while IFS='|' read -r page line; do
        rendered "$page" | grep -qxF -- "$line" || { echo "     $page(1) has no line \"$line\""; status=1; }
    done <<'END'
kx9ctl|kx9ctl COMMAND [ARGS...]
kx9ctl|kx9ctl COMMAND --help
kx9ctl|kx9ctl --version
kx9ctl|kx9ctl ports
kx9ctl|kx9ctl read --port COM3 -o device.txt
kx9ctl|kx9ctl write device.txt --port COM4 --port COM5 --port COM6 --verify
kx9config|kx9config [options] [FILE|RECORDS]
kx9config|Displays help on commandline options.
kx9sim|kx9sim [options]
END
    return $status
}
t "man pages: usage lines and the example's commands each on a line of their own, Qt's texts in English" \
    'lines_of_their_own && for p in kx9config kx9ctl kx9sim; do ! rendered $p | grep -qE "用法|选项|显示帮助" || exit 1; done'

# The installed completion, against the programs of the package.
complete_words() {  # complete_words WORD... : the words the line ends with after each reply
    local line="kx9ctl $*"
    (
        PATH=$root/usr/bin:$PATH
        . "$root/usr/share/bash-completion/completions/kx9ctl"
        # As bash splits the line: at blanks, and at the colons of COMP_WORDBREAKS, which it
        # keeps as words of their own; readline replaces what follows the last colon.
        COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
        COMP_LINE=$line
        COMP_POINT=${#line}
        COMP_WORDS=()
        for word in kx9ctl "$@"; do
            [ -z "$word" ] && COMP_WORDS+=("") && continue
            mapfile -t -O ${#COMP_WORDS[@]} COMP_WORDS < <(grep -oE '[^:]+|:+' <<<"$word")
        done
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _kx9ctl
        last=${*: -1}
        for reply in "${COMPREPLY[@]}"; do
            [[ $last == *:* ]] && reply=${last%"${last##*:}"}$reply
            echo "$reply"
        done
    ) 2>&1
}
t "bash completion: kx9ctl's commands" \
    'for c in read records reset; do complete_words re | grep -qx $c || exit 1; done && ! complete_words re | grep -qvx "re.*"'
t "bash completion: a command's options from its help" \
    'for o in --records --imei --csv --output --summary --since --help; do complete_words records -- | grep -qx -- $o || exit 1; done &&
     ! complete_words records -- | grep -qv -- "^--" &&
     complete_words write x --ver | grep -qx -- --verify && complete_words query imei --parity E | grep -qx EVEN'
# Port names with colons (demo:IMEI, tcp://HOST:PORT) are one word: completing one, and the word
# after one.
t "bash completion: port names with colons, and what follows them" \
    'demo=$(PATH=$root/usr/bin:$PATH kx9ctl ports | grep -o "^demo:[0-9]*") && [ -n "$demo" ] &&
     [ "$(complete_words query imei --port demo:)" = "$demo" ] &&
     [ "$(complete_words query imei --port "${demo:0:8}")" = "$demo" ] &&
     complete_words query imei --port "$demo" --j | grep -qx -- --json &&
     complete_words query imei --port "$demo" --parity O | grep -qx ODD &&
     complete_words query imei --port tcp://127.0.0.1:4001 --stop "" | grep -qx 1.5 &&
     complete_words write x.txt --port "$demo:restart=2" --ver | grep -qx -- --verify'

# ---- Installed, then removed -------------------------------------------------------------------
# Every path of the package: its files must go; a folder it brought must go too.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\.||; s|/$||' | grep . >"$tmp/paths"
left_behind() {
    local path
    while read -r path; do
        if [ -e "$path" ] && { [ ! -d "$path" ] || ! grep -qxF "$path" "$tmp/folders-before"; }; then
            echo "$path"
        fi
    done <"$tmp/paths"
}

versions_of() {  # versions_of BIN_DIR: the installed programs' --version, with no display
    for p in kx9ctl kx9config kx9sim; do
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1/$p" --version | head -n 1
    done
}
expected_versions=$(printf 'kx9ctl %s\nkx9config %s\nkx9sim %s' "$version" "$version" "$version")

if [ "$(id -u)" -eq 0 ]; then
    # Other runs of this test on the machine wait for this one: one package, one system.
    exec 9>/var/lock/kx9config-package-test.lock
    flock 9
    export DEBIAN_FRONTEND=noninteractive
    apt=(apt-get -y -q -o DPkg::Lock::Timeout=600)
    "${apt[@]}" purge kx9config >/dev/null 2>&1
    while read -r path; do [ -d "$path" ] && echo "$path"; done <"$tmp/paths" >"$tmp/folders-before"
    "${apt[@]}" install --no-install-recommends "$deb" >"$tmp/install.log" 2>&1
    rc=$?
    t "apt-get install $(basename "$deb")" '[ $rc -eq 0 ] && [ "$(dpkg-query -W -f="\${Version}" kx9config)" = "$version" ]' \
        "$tmp/install.log"
    t "the installed programs answer --version" '[ "$(versions_of /usr/bin 2>&1)" = "$expected_versions" ]'
    "${apt[@]}" purge kx9config >"$tmp/remove.log" 2>&1
    rc=$?
    left_behind >"$tmp/left"
    t "apt-get purge kx9config leaves no file of it behind" '[ $rc -eq 0 ] && [ ! -s "$tmp/left" ] &&
        ! dpkg-query -W kx9config >/dev/null 2>&1' "$tmp/left"
    flock -u 9
else
    echo "     (not root: the package is unpacked into $root instead of installed)"
    t "the unpacked programs answer --version" '[ "$(versions_of "$root/usr/bin" 2>&1)" = "$expected_versions" ]'
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
