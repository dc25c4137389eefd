#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the style check (clang-format), the plain build, warnings as errors, and the whole suite;
#   2. the Debian package: made, checked (lintian, desktop entry, metainfo), installed, removed;
#   3. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. every fuzz target, briefly, on its seed corpus (clang's libFuzzer).
# --quick runs step 1 only.
set -euo pipefail
cd "$(dirname "$0")"

quick=0
for arg in "$@"; do
    case "$arg" in
    --quick) quick=1 ;;
    -h | --help)
        sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "test.sh: unknown option '$arg' (see --help)" >&2
        exit 2
        ;;
    esac
done

tools/install-deps.sh --style --package
# A compiler cache only speeds up rebuilds; nothing depends on it. Paths are taken relative to
# the checkout, so a clone elsewhere (CI's) hits what this one cached.
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
fi
export QT_QPA_PLATFORM=offscreen

# Each step's header, and when the next one begins, how long the one before took.
step_name=""
step_start=$SECONDS
step_end() {
    [ -z "$step_name" ] || printf '=== %s: %d s\n' "$step_name" $((SECONDS - step_start))
}
step() {
    step_end
    step_name=$1
    step_start=$SECONDS
    printf '\n=== %s (%s)\n' "$1" "$(date +%H:%M:%S)"
}
trap step_end EXIT

step "style: every C++ file as clang-format leaves it"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
fi

step "translations: every shown text has its English, none is left over"
tools/translations.sh --check

step "plain build, warnings as errors"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX9_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2

[ "$quick" -eq 1 ] && exit 0

step "Debian package: made, checked, installed and removed"
bash tests/packaging/deb_test.sh build

step "AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX9_WERROR=ON -DKX9_SANITIZE=ON
cmake --build build-asan
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-asan --output-on-failure -j2

step "fuzz targets"
# The reader a full minute, the other parsers of outside input briefly.
tools/fuzz.sh 60 reader
tools/fuzz.sh 20 import reply_router hex_pairs sim_commands values_file device_answers quick_commands station_file \
    telnet
