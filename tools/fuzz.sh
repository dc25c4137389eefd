#!/usr/bin/env bash
# Builds every libFuzzer target (tests/fuzz) with clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer, and runs each for SECONDS on its seeds. An input that crashes a target, trips a
# sanitizer, breaks the target's property or takes too long is kept in build-fuzz/findings/TARGET/
# (replay it: build-fuzz/tests/fuzz/kx9_fuzz_TARGET FILE), and the exit status is 1.
#
# usage: tools/fuzz.sh [SECONDS] [TARGET...]   (default 60 seconds each; every target)
#        KX9_FUZZ_BUILD=DIR to build elsewhere; KX9_FUZZ_RUNS=N to run N inputs instead of SECONDS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${KX9_FUZZ_BUILD:-$root/build-fuzz}
fuzzdir=$root/tests/fuzz

# Target, largest input, dictionary, options. The reader and the import take inputs as large as
# the reply router holds (1 MiB) without libFuzzer's length control (which keeps inputs small for
# long), so that a cost growing faster than the length shows as a time-out; both also get large
# documents made from their seeds (below). The reply router makes large documents of a few bytes
# of input now and then (its documents' size comes from repetition, not from the input's length,
# which 4 KiB covers). In these three, slow inputs get less of the time than quick ones
# (entropic_scale_per_exec_time), so that large inputs are tried without taking all of it.
table="reader        1100000 document.dict -len_control=0 -entropic_scale_per_exec_time=1 -keep_seed=1
import        1100000 document.dict -len_control=0 -entropic_scale_per_exec_time=1 -keep_seed=1
reply_router  4096    -             -entropic_scale_per_exec_time=1
hex_pairs     65536   -             -
sim_commands  262144  document.dict -
values_file   262144  values_file.dict -
device_answers 65536   -             -
quick_commands 262144  -             -
station_file  262144  -             -
telnet        65536   -             -"

"$root/tools/install-deps.sh" --fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX9_FUZZ=ON >/dev/null
cmake --build "$build" --target kx9_fuzz

# Large seeds: a document with a template of 64 KiB and one of nearly 1 MiB, each also with a
# constant the reader does not take, and one whose template is 262,144 short lines. (The seed is
# its text up to the first template, then the long one, then the rest.) libFuzzer keeps them in
# its corpus (-keep_seed) although their coverage is that of small inputs.
large_seeds() {  # DIR
    local doc=$fuzzdir/corpus/reader/doc-all-kinds.txt size
    mkdir -p "$1"
    with_template() {  # COMMAND...: the document with the command's output as its first template
        LC_ALL=C sed 's/\("upprot":\["\).*/\1/' "$doc" | tr -d '\n'
        "$@"
        LC_ALL=C sed 's/.*"upprot":\["//' "$doc"
    }
    for size in 65536 1040000; do
        with_template sh -c "head -c $size /dev/zero | tr '\\0' 7" >"$1/large-$size.txt"
        LC_ALL=C sed 's/"pwrmod":"normal"/"pwrmod":"low"/' "$1/large-$size.txt" >"$1/large-$size-refused.txt"
    done
    with_template sh -c "yes ab | head -n 262144 | sed 's/\$/\r/'" >"$1/many-lines.txt"
}

wanted=("$@")
failed=()
while read -r name maxlen dict options; do
    if [ ${#wanted[@]} -gt 0 ] && ! printf '%s\n' "${wanted[@]}" | grep -qx "$name"; then
        continue
    fi
    corpus=$build/corpus/$name
    findings=$build/findings/$name
    mkdir -p "$corpus" "$findings"
    args=(-max_len="$maxlen" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1
          -artifact_prefix="$findings/")
    [ "$dict" = - ] || args+=(-dict="$fuzzdir/$dict")
    [ "$options" = - ] || args+=($options)
    seeds=("$fuzzdir/corpus/$name")
    if [ "$name" = reader ] || [ "$name" = import ]; then
        large_seeds "$build/seeds/$name"
        seeds+=("$build/seeds/$name")
    fi
    if [ -n "${KX9_FUZZ_RUNS:-}" ]; then args+=(-runs="$KX9_FUZZ_RUNS"); else args+=(-max_total_time="$seconds"); fi
    echo "== $name"
    # New inputs go to the first folder (in the build tree); the seeds stay as they are.
    if ! "$build/tests/fuzz/kx9_fuzz_$name" "${args[@]}" "$corpus" "${seeds[@]}" \
            >"$build/$name.log" 2>&1; then
        failed+=("$name")
        tail -n 40 "$build/$name.log"
    fi
    grep -aE '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|new_units_added|peak_rss_mb)|^Done' "$build/$name.log"
done <<<"$table"

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in $build/findings)"
    exit 1
fi
echo "no faults found"
