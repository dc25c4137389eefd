#!/usr/bin/env bash
# Runs the Windows build of tools/windows/build.sh under Wine, in a Wine prefix of its own:
#  - every test program of the build (the window tests offscreen, and once more in real windows
#    on a virtual X screen);
#  - what ships, unpacked from the zip and run as it ships (no DLL or plugin folder of the build,
#    no QT_ variable): every DLL that a shipped program or plugin imports is shipped or Windows'
#    own (read with objdump: Wine would stand in for a missing one); each program carries the
#    icon, the version resource and its manifest; every program and DLL the last commit's time
#    stamp; every DLL has its licence texts in licenses/; --version; kx9ctl's file commands on the fixtures, the output
#    compared byte for byte with what the Linux build must print (carriage returns taken out of
#    standard error: Windows ends those lines with CR LF); kx9ctl's query, read, verified write
#    and provisioning on the simulated units inside it (demo: ports); its records in a throwaway Linux
#    PostgreSQL server over 127.0.0.1; kx9sim's command line;
#  - the installer: installed silently for the current user and for all users; the installed
#    kx9ctl.exe --version and the installed window (kx9config.exe --demo, its caption checked,
#    screenshots kept in build-windows/screenshots/); uninstalled silently with the command it
#    registered, leaving no folder, shortcut or registry entry.
# Ends with "N passed, N failed"; the exit status is 1 when anything failed. Each part prints how
# long it took.
#
# usage: tools/windows/test.sh [PART...]   PART: programs windows ships kx9ctl postgres kx9sim installer
# (all of them by default)
set -uo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${KX9_WINDOWS_BUILD:-$repo/build-windows}
dist=$repo/dist
kx9=$build/kx9
shots=$build/screenshots
caption='Qelvar KX9-LA&LB参数设置软件V1.2  20201022'
passed=0
failed=0
. "$repo/tools/windows/steps.sh"

# Wine takes the arguments and file names in the locale's character set.
export LC_ALL=C.UTF-8
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
# Each run names its Qt platform (the window's own, or offscreen for test programs).
unset QT_QPA_PLATFORM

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
# A shipped program as it runs on Windows: no folder of the build on its DLL or plugin path.
crun() { KX9_WINE_CLEAN=1 "$repo/tools/windows/wine-run.sh" "$build" "$@"; }
# The Wine server keeps its desktop on the X screen where it first showed a window; once that
# virtual screen is gone, windows on the next one never appear. Each virtual screen gets a new
# server, and the persistent one without a screen is started again after it.
stop_wineserver() { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; }
persistent_wineserver() { stop_wineserver; wineserver -p </dev/null >/dev/null 2>&1; }
# Polls until the command succeeds, up to 60 s.
wait_for() {
    local deadline=$((SECONDS + 60))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.5
    done
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$kx9/CMakeCache.txt" 2>/dev/null)
setup=$dist/kx9config-$version-setup-x64.exe
if [ ! -x "$kx9/app/kx9config.exe" ] || [ ! -f "$dist/kx9config-windows-x64.zip" ] || [ ! -f "$setup" ]; then
    echo "tools/windows/test.sh: no Windows build in $build and $dist; run tools/windows/build.sh first" >&2
    exit 1
fi
"$repo/tools/windows/install-deps.sh"
mkdir -p "$shots" "$build/bin"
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

test_programs() {
    local programs=() exe
    while IFS= read -r exe; do programs+=("$exe"); done < <(find "$kx9/tests" -name '*_tests.exe' | sort)  # the test programs, not the helpers beside them
    [ ${#programs[@]} -gt 0 ] || result 1 "test programs were built"
    for exe in "${programs[@]}"; do
        run_program "$exe" "$(basename "$exe")" offscreen
    done
}

windows_tests() {
    local exe
    for exe in "$kx9/tests/editor/kx9_editor_tests.exe" "$kx9/tests/e2e/kx9_e2e_tests.exe" \
        "$kx9/tests/station/kx9_station_tests.exe"; do
        [ -f "$exe" ] && run_program "$exe" "$(basename "$exe") in windows" xvfb
    done
}

# ---- What ships --------------------------------------------------------------------------------
shipped=$build/shipped/kx9config-windows-x64
unpack_zip() {
    rm -rf "$build/shipped"
    mkdir -p "$build/shipped"
    unzip -q "$dist/kx9config-windows-x64.zip" -d "$build/shipped"
    [ -x "$shipped/kx9ctl.exe" ] || [ -f "$shipped/kx9ctl.exe" ]
    result $? "the zip unpacks to kx9config-windows-x64/"
    # Shims that run the shipped programs, for the shell tests.
    # kx9ctl's standard output is binary, kept byte for byte; the others print text (CR LF).
    local p raw
    for p in kx9ctl kx9sim kx9config; do
        raw=""
        [ $p = kx9ctl ] && raw="KX9_WINE_STDOUT=raw "
        printf '#!/bin/sh\nKX9_WINE_CLEAN=1 %sexec "%s" "%s" "%s" "$@"\n' \
            "$raw" "$repo/tools/windows/wine-run.sh" "$build" "$shipped/$p.exe" >"$build/bin/$p"
        chmod +x "$build/bin/$p"
    done
}

# The DLLs of Windows 10 itself that the programs, Qt, its plugins and libpq may import (API sets
# included); any other must be in the folder.
declare -A windows_dll=()
for d in advapi32 authz comdlg32 crypt32 d3d9 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32 mpr msvcrt \
    netapi32 ole32 oleaut32 secur32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version winmm \
    ws2_32 wtsapi32 api-ms-win-core-synch-l1-2-0 api-ms-win-core-winrt-l1-1-0 \
    api-ms-win-core-winrt-string-l1-1-0; do
    windows_dll[$d.dll]=1
done
imports_shipped() {
    local file dll missing=0
    while IFS= read -r file; do
        while read -r dll; do
            [ -n "${windows_dll[${dll,,}]:-}" ] && continue
            if [ -z "$(find "$shipped" -maxdepth 1 -iname "$dll")" ]; then
                echo "     ${file#"$shipped"/} imports $dll: neither shipped nor Windows' own"
                missing=1
            fi
        done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
    done < <(find "$shipped" -iname '*.exe' -o -iname '*.dll' | sort)
    result $missing "every DLL that a shipped program or plugin imports is shipped or Windows' own"
}

resources() {
    local p status=0 strings
    for p in kx9config kx9ctl kx9sim; do
        strings=$(wrestool -x --raw --type=16 "$shipped/$p.exe" 2>/dev/null | strings -el)
        if ! wrestool -l --type=14 "$shipped/$p.exe" 2>/dev/null | grep -q 'type=group_icon' ||
            ! grep -qx "$version" <<<"$strings" || ! grep -qx "$p.exe" <<<"$strings"; then
            echo "     $p.exe: no icon, or no version resource with $version and $p.exe"
            status=1
        fi
    done
    result $status "kx9config.exe, kx9ctl.exe and kx9sim.exe carry the icon and the version resource ($version)"
}

versions() {
    bash "$repo/tests/packaging/version_test.sh" "$version" "$build/bin/kx9ctl" "$build/bin/kx9sim" | sed 's/^/     /'
    result "${PIPESTATUS[0]}" "kx9ctl.exe and kx9sim.exe --version and --help"
    local out
    out=$("$build/bin/kx9config" --version 2>&1)
    [ "$(head -n 1 <<<"$out")" = "kx9config $version" ]
    result $? "kx9config.exe --version (\"$(head -n 1 <<<"$out")\")"
}

kx9ctl_files() {
    local group
    bash "$repo/tests/cli/kx9ctl_test.sh" "$build/bin/kx9ctl" "$repo/tests/data" | sed 's/^/     /'
    result "${PIPESTATUS[0]}" "kx9ctl normalize and check (tests/cli/kx9ctl_test.sh)"
    bash "$repo/tests/cli/kx9ctl_demo_test.sh" "$build/bin/kx9ctl" "$repo/tests/cli/data" | sed 's/^/     /'
    result "${PIPESTATUS[0]}" "kx9ctl query, read, write --verify, provision and records on demo: units (tests/cli/kx9ctl_demo_test.sh)"
    for group in diff usage; do
        # These groups open no port; the simulator argument is not used.
        bash "$repo/tests/cli/kx9ctl_device_test.sh" "$build/bin/kx9ctl" /bin/false "$repo/tests/cli/data" "$group" \
            | sed 's/^/     /'
        result "${PIPESTATUS[0]}" "kx9ctl $group (tests/cli/kx9ctl_device_test.sh)"
    done
}

kx9ctl_postgres() {
    bash "$repo/tests/cli/kx9ctl_postgres_test.sh" "$build/bin/kx9ctl" "$repo/tests/cli/data" | sed 's/^/     /'
    result "${PIPESTATUS[0]}" "kx9ctl records in PostgreSQL through libpq and Qt's driver (tests/cli/kx9ctl_postgres_test.sh)"
}

check_sim() {  # check_sim NAME STATUS PATTERN ARGS... : exit status, and a line matching PATTERN
    local name=$1 want=$2 pattern=$3 got
    shift 3
    "$build/bin/kx9sim" "$@" >"$logs/sim.out" 2>&1 </dev/null
    got=$?
    [ $got -eq "$want" ] && grep -qE "$pattern" "$logs/sim.out"
    local status=$?
    [ $status -eq 0 ] || { echo "     exit $got, expected $want; output:"; head -5 "$logs/sim.out" | sed 's/^/     | /'; }
    result $status "kx9sim $name"
}
kx9sim_command_line() {
    check_sim "--help" 0 '^Usage: kx9sim --port COMn' --help
    ! grep -qi 'pseudo-terminal' "$logs/sim.out"
    result $? "kx9sim --help speaks of COM ports, not pseudo-terminals"
    check_sim "without --port says that it needs one" 2 'give a serial port with --port' --restart-s 1
    check_sim "--port of a missing COM port fails" 1 'cannot open COM97' --port COM97
    check_sim "--baud without --port is refused" 2 'baud' --baud 9600
}

# ---- The installer and the installed window ------------------------------------------------------
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\kx9config'
reg_value() {  # reg_value ROOT NAME: a value of the uninstall entry, or nothing
    wrun reg query "$1\\$uninstall_key" /v "$2" 2>/dev/null | sed -n "s/^ *$2 *REG_[A-Z]* *//p"
}
start_menu() {  # the start-menu folder of the current user (current) or of all users (all)
    if [ "$1" = current ]; then
        find "$WINEPREFIX/drive_c/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -n 1 |
            sed 's|$|/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/kx9config|'
    else
        echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/kx9config"
    fi
}

# The installed window in an X window of its own: the caption is the window's title as Wine
# gives it to X.
demo() {
    "$repo/tools/windows/wine-run.sh" "$build" "$installed_exe" --demo >/dev/null 2>&1 &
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
# The same in Wine's own desktop, which draws the window frame and caption as Windows does.
desktop() {
    "$repo/tools/windows/wine-run.sh" "$build" explorer /desktop=kx9,1280x960 "$installed_exe" --demo \
        >/dev/null 2>&1 &
    local pid=$!
    sleep 15
    import -window root "$shots/demo-desktop.png"
    wineserver -k 2>/dev/null
    wait "$pid" 2>/dev/null
}
installed_window() {
    export repo build shots logs installed_exe KX9_WINE_CLEAN=1
    stop_wineserver
    xvfb-run -a -s "-screen 0 1280x960x24" bash -c "$(declare -f demo); demo"
    local title
    title=$(cat "$logs/title" 2>/dev/null)
    echo "     caption: \"$title\""
    [ "$title" = "$caption" ]
    result $? "the installed window opens with the caption \"$caption\""
    stop_wineserver
    xvfb-run -a -s "-screen 0 1280x960x24" bash -c "$(declare -f desktop); desktop"
    unset KX9_WINE_CLEAN
    persistent_wineserver
    [ -s "$shots/demo.png" ] && [ -s "$shots/demo-desktop.png" ]
    result $? "screenshots in $shots"
}

# install_and_remove MODE ROOT FOLDER [SWITCH]: MODE current or all, ROOT HKCU or HKLM.
install_and_remove() {
    local mode=$1 root=$2 folder=$3 switch=${4:-} unix menu quiet exe args
    unix=$WINEPREFIX/drive_c/${folder#C:\\}
    unix=${unix//\\//}
    menu=$(start_menu "$mode")
    rm -rf "$unix"
    # /D= comes last and unquoted, as NSIS wants it.
    crun "$setup" /S $switch "/D=$folder" >"$logs/setup.log" 2>&1
    local status=$?
    [ $status -eq 0 ] && [ -f "$unix/kx9config.exe" ] && [ -f "$unix/uninstall.exe" ] && [ -f "$unix/licenses/README.txt" ] &&
        [ "$(reg_value "$root" DisplayVersion)" = "$version" ] && [ "$(reg_value "$root" InstallLocation)" = "$folder" ] &&
        [ -f "$menu/kx9config.lnk" ] && [ -f "$menu/KX9 模拟设备演示.lnk" ] && [ -f "$menu/KX9 批量配置站.lnk" ]
    result $? "installed silently for $mode user(s) into $folder: files (licences included), start-menu shortcuts, \"Apps & features\" entry in $root"
    if [ "$mode" = current ]; then
        [ -z "$(reg_value HKLM DisplayVersion)" ]
        result $? "a per-user install writes nothing under HKLM"
    fi

    local out
    out=$(crun "$folder\\kx9ctl.exe" --version 2>&1)
    [ "$(head -n 1 <<<"$out")" = "kx9ctl $version" ]
    result $? "the installed kx9ctl.exe --version: \"$(head -n 1 <<<"$out")\""
    if [ "$mode" = current ]; then
        installed_exe="$folder\\kx9config.exe"
        installed_window
    fi

    # What the window keeps for its user (the last port, the quick commands) goes with it too.
    wrun reg add 'HKCU\Software\Qelvar\kx9config\port' /v name /d COM3 /f >/dev/null 2>&1
    # Removed the way "Apps & features" does it: its quiet command. The uninstaller copies itself
    # away and ends at once, so its work is waited for.
    quiet=$(reg_value "$root" QuietUninstallString)
    exe=${quiet#\"}
    exe=${exe%%\"*}
    args=${quiet##*\"}
    crun "$exe" $args >"$logs/uninstall.log" 2>&1
    gone() {
        [ ! -e "$unix" ] && [ -z "$(reg_value "$root" DisplayVersion)" ] && [ ! -e "$menu" ] &&
            ! wrun reg query 'HKCU\Software\Qelvar' >/dev/null 2>&1
    }
    wait_for gone
    result $? "uninstalled silently with \"$quiet\": no folder, shortcut, registry entry or setting left"
}

installer() {
    install_and_remove current HKCU 'C:\kx9-test\per-user'
    install_and_remove all HKLM 'C:\kx9-test\all-users' /AllUsers
}

# The same commit builds the same bytes: the time stamp in each program's and DLL's file header
# is the commit's, not the build's.
pe_time_stamp() {  # the COFF header's time stamp of a PE file (seconds since 1970)
    local header
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tu4 -j$((header + 8)) -N4 "$1" | tr -d ' '
}
pe_time_stamps() {
    local commit file stamp status=0
    commit=$(git -C "$repo" log -1 --format=%ct)
    while IFS= read -r file; do
        stamp=$(pe_time_stamp "$file")
        if [ "$stamp" != "$commit" ]; then
            echo "     ${file#"$shipped"/}: time stamp $stamp ($(date -u -d "@$stamp" '+%F %T')), not the commit's $commit"
            status=1
        fi
    done < <(find "$shipped" -iname '*.exe' -o -iname '*.dll' | sort; echo "$setup")
    result $status "every shipped program and DLL, and the installer, carries the last commit's time stamp ($(date -u -d "@$commit" '+%F %T') UTC)"
}

# Each program's application manifest, read from its resources (RT_MANIFEST).
manifests() {
    local file manifest want status=0
    while IFS= read -r file; do
        manifest=$(wrestool -x --raw --type=24 "$file" 2>/dev/null | tr -s ' \t\r\n' ' ')
        for want in 'level="asInvoker"' '>PerMonitorV2</dpiAwareness>' \
            '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' '>true</longPathAware>'; do
            [[ $manifest == *"$want"* ]] && continue
            echo "     ${file#"$shipped"/}: its manifest lacks $want"
            status=1
        done
    done < <(find "$shipped" -iname '*.exe' | sort)
    result $status "every shipped program's manifest: asInvoker, per-monitor DPI v2, Windows 10/11, long paths"
}

# licenses\README.txt names, for every shipped DLL and plugin, the licence texts that cover it,
# and each of them is in licenses\.
licence_map() {
    local file row texts text status=0 map=$shipped/licenses/README.txt
    [ -f "$map" ] || { echo "     no licenses/README.txt"; status=1; }
    while IFS= read -r file; do
        row=$(tr -d '\r' <"$map" 2>/dev/null | row_of="${file//\//\\} " awk 'index($0, ENVIRON["row_of"]) == 1' | head -n 1)
        texts=${row#"${file//\//\\}"}
        if [ -z "$row" ] || [ -z "${texts// /}" ]; then
            echo "     $file: no licence named in licenses/README.txt"
            status=1
            continue
        fi
        for text in $texts; do
            [ -s "$shipped/licenses/${text//\\//}" ] && continue
            echo "     $file: licenses/${text//\\//} is not shipped"
            status=1
        done
    done < <(cd "$shipped" && find . -path ./licenses -prune -o -iname '*.dll' -print | sed 's|^\./||' | sort)
    result $status "every shipped DLL maps to licence texts in licenses/ (licenses/README.txt)"
}

what_ships() {
    imports_shipped
    resources
    versions
    pe_time_stamps
    manifests
    licence_map
}

# PART... runs those parts alone, in this order.
parts=(programs windows ships kx9ctl postgres kx9sim installer)
[ $# -eq 0 ] || parts=("$@")
for part in "${parts[@]}"; do
    case $part in
    ships | kx9ctl | postgres | kx9sim) [ -n "${unpacked:-}" ] || { unpack_zip; unpacked=1; } ;;
    esac
    case $part in
    programs) step "test programs (offscreen)" test_programs ;;
    windows) step "window tests in real windows (Wine's Windows platform on a virtual X screen)" windows_tests ;;
    ships) step "what ships: the unpacked zip's DLL imports, resources, --version" what_ships ;;
    kx9ctl) step "kx9ctl file commands on the fixtures (the shipped kx9ctl.exe)" kx9ctl_files ;;
    postgres) step "kx9ctl records in a Linux PostgreSQL server (the shipped kx9ctl.exe)" kx9ctl_postgres ;;
    kx9sim) step "kx9sim command line (the shipped kx9sim.exe)" kx9sim_command_line ;;
    installer) step "the installer: $(basename "$setup")" installer ;;
    *) echo "tools/windows/test.sh: unknown part '$part' (parts: programs windows ships kx9ctl postgres kx9sim installer)" >&2; exit 2 ;;
    esac
done
steps_done

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
