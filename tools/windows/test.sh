#!/usr/bin/env bash
# Runs the Windows build of tools/windows/build.sh under Wine, in a Wine prefix of its own:
#  - every test program (the window tests offscreen, and once more in real windows on a virtual
#    X screen);
#  - kx9ctl's file commands on the fixtures, its output compared byte for byte with what the
#    Linux build must print (carriage returns taken out: Windows ends lines on standard error
#    with CR LF);
#  - kx9sim's command line;
#  - kx9config.exe --demo: the window must open with its exact caption; screenshots are kept in
#    build-windows/screenshots/.
# Ends with "N passed, N failed"; the exit status is 1 when anything failed.
#
# usage: tools/windows/test.sh
set -uo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${KX9_WINDOWS_BUILD:-$repo/build-windows}
kx9=$build/kx9
shots=$build/screenshots
caption='Qelvar KX9-LA&LB参数设置软件V1.2  20201022'
passed=0
failed=0

# Wine takes the arguments and file names in the locale's character set.
export LC_ALL=C.UTF-8
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
# Each run names its Qt platform (the window's own, or offscreen for test programs).
unset QT_QPA_PLATFORM

say() { printf '\n== %s\n' "$*"; }
result() {  # result STATUS NAME
    if [ "$1" -eq 0 ]; then
        passed=$((passed + 1))
        echo "ok   $2"
    else
        failed=$((failed + 1))
        echo "FAIL $2"
    fi
}
wrun() { "$repo/tools/windows/wine-run.sh" "$build" "$@"; }
# The Wine server keeps its desktop on the X screen where it first showed a window; once that
# virtual screen is gone, windows on the next one never appear. Each virtual screen gets a new
# server, and the persistent one without a screen is started again after it.
stop_wineserver() { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; }
persistent_wineserver() { stop_wineserver; wineserver -p </dev/null >/dev/null 2>&1; }

if [ ! -x "$kx9/app/kx9config.exe" ]; then
    echo "tools/windows/test.sh: no Windows build in $build; run tools/windows/build.sh first" >&2
    exit 1
fi
"$repo/tools/windows/install-deps.sh"
mkdir -p "$shots"
logs=$(mktemp -d)
# One Wine server for the whole run instead of one per program; it goes at the end, and with it
# every Windows process of this prefix.
wrun cmd /c exit >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null; rm -rf "$logs"' EXIT

# ---- Test programs -------------------------------------------------------------------------------
run_program() {  # run_program EXE LABEL [xvfb]
    local exe=$1 label=$2 log
    log="$logs/$(basename "$exe" .exe)-$3.log"
    local start=$SECONDS status
    if [ "$3" = xvfb ]; then
        stop_wineserver
        QT_QPA_PLATFORM=windows xvfb-run -a -s "-screen 0 1600x1200x24" \
            "$repo/tools/windows/wine-run.sh" "$build" "$exe" >"$log" 2>&1
    else
        QT_QPA_PLATFORM=offscreen wrun "$exe" >"$log" 2>&1
    fi
    status=$?
    local summary
    summary=$(grep -E '^\[  PASSED  \]|^\[  SKIPPED \] [0-9]|FAILED TESTS?$' "$log" | tr '\n' ' ')
    echo "     $label: ${summary:-no test summary} ($((SECONDS - start)) s)"
    if [ $status -ne 0 ]; then
        grep -E '^\[  FAILED  \]|Failure$' "$log" | head -20 | sed 's/^/     /'
        tail -n 30 "$log" | sed 's/^/     | /'
    fi
    [ "$3" = xvfb ] && persistent_wineserver
    result $status "$label"
}

say "test programs (offscreen)"
programs=()
while IFS= read -r exe; do programs+=("$exe"); done < <(find "$kx9/tests" -name '*.exe' | sort)
[ ${#programs[@]} -gt 0 ] || result 1 "test programs were built"
for exe in "${programs[@]}"; do
    run_program "$exe" "$(basename "$exe")" offscreen
done

say "window tests in real windows (Wine's Windows platform on a virtual X screen)"
for exe in "$kx9/tests/editor/kx9_editor_tests.exe" "$kx9/tests/e2e/kx9_e2e_tests.exe"; do
    [ -f "$exe" ] && run_program "$exe" "$(basename "$exe") in windows" xvfb
done

# ---- kx9ctl ----------------------------------------------------------------------------------
say "kx9ctl file commands on the fixtures"
shim=$build/bin/kx9ctl
mkdir -p "$build/bin"
printf '#!/bin/sh\nKX9_WINE_STDOUT=raw exec "%s" "%s" "%s" "$@"\n' "$repo/tools/windows/wine-run.sh" "$build" \
    "$kx9/cli/kx9ctl.exe" >"$shim"
chmod +x "$shim"
bash "$repo/tests/cli/kx9ctl_test.sh" "$shim" "$repo/tests/data" | sed 's/^/     /'
result "${PIPESTATUS[0]}" "kx9ctl normalize and check (tests/cli/kx9ctl_test.sh)"
for group in diff usage; do
    # These groups open no port; the simulator argument is not used.
    bash "$repo/tests/cli/kx9ctl_device_test.sh" "$shim" /bin/false "$repo/tests/cli/data" "$group" \
        | sed 's/^/     /'
    result "${PIPESTATUS[0]}" "kx9ctl $group (tests/cli/kx9ctl_device_test.sh)"
done

# ---- kx9sim ----------------------------------------------------------------------------------
say "kx9sim command line"
sim=$kx9/sim/kx9sim.exe
check_sim() {  # check_sim NAME STATUS PATTERN ARGS... : exit status, and a line matching PATTERN
    local name=$1 want=$2 pattern=$3 got
    shift 3
    wrun "$sim" "$@" >"$logs/sim.out" 2>&1 </dev/null
    got=$?
    [ $got -eq "$want" ] && grep -qE "$pattern" "$logs/sim.out"
    local status=$?
    [ $status -eq 0 ] || { echo "     exit $got, expected $want; output:"; head -5 "$logs/sim.out" | sed 's/^/     | /'; }
    result $status "kx9sim $name"
}
check_sim "--help" 0 '^Usage: kx9sim' --help
check_sim "without --port says that it needs one" 2 'give a serial port with --port' --restart-s 1
check_sim "--port of a missing COM port fails" 1 'cannot open COM97' --port COM97
check_sim "--baud without --port is refused" 2 'baud' --baud 9600

# ---- The window ------------------------------------------------------------------------------
say "kx9config.exe --demo"
# In an X window of its own: the caption is the window's title as Wine gives it to X.
demo() {
    "$repo/tools/windows/wine-run.sh" "$build" "$kx9/app/kx9config.exe" --demo >/dev/null 2>&1 &
    local pid=$! id="" title="" i
    for i in $(seq 1 120); do
        id=$(xdotool search --name 'Qelvar KX9' 2>/dev/null | head -n 1)
        [ -n "$id" ] && break
        sleep 0.5
    done
    [ -n "$id" ] && title=$(xprop -id "$id" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    sleep 3  # the first paint
    import -window root "$shots/demo.png"
    echo "$title" >"$logs/title"
    wineserver -k 2>/dev/null  # ends the program (and the Wine server, started again on demand)
    wait "$pid" 2>/dev/null
}
export repo build kx9 shots logs
stop_wineserver
xvfb-run -a -s "-screen 0 1280x960x24" bash -c "$(declare -f demo); demo"
title=$(cat "$logs/title" 2>/dev/null)
echo "     caption: \"$title\""
[ "$title" = "$caption" ]
result $? "the window opens with the caption \"$caption\""

# The same in Wine's own desktop, which draws the window frame and caption as Windows does.
desktop() {
    "$repo/tools/windows/wine-run.sh" "$build" explorer /desktop=kx9,1280x960 \
        "$kx9/app/kx9config.exe" --demo >/dev/null 2>&1 &
    local pid=$!
    sleep 15
    import -window root "$shots/demo-desktop.png"
    wineserver -k 2>/dev/null
    wait "$pid" 2>/dev/null
}
stop_wineserver
xvfb-run -a -s "-screen 0 1280x960x24" bash -c "$(declare -f desktop); desktop"
persistent_wineserver
[ -s "$shots/demo.png" ] && [ -s "$shots/demo-desktop.png" ]
result $? "screenshots in $shots"

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
