# What the kx9ctl test scripts share: the programs under test, a scratch folder removed at exit,
# simulated devices on pseudo-terminals, and checks that show a failed run's output.
# usage, at the top of a script: . "$(dirname "$0")/harness.sh" KX9CTL KX9SIM DATA_DIR
ctl=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sim=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
data=$(cd "$3" && pwd)
tmp=$(mktemp -d)
sims=()
failures=0
rc=0

# A script that starts more (a database server) defines cleanup_more to stop it.
cleanup() {
    [ ${#sims[@]} -eq 0 ] || kill "${sims[@]}" 2>/dev/null
    if declare -F cleanup_more >/dev/null; then cleanup_more; fi
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# Polls until the command succeeds; the 30 s limit only guards against a hang.
wait_until() {
    local what=$1 deadline=$((SECONDS + 30))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || { echo "FAIL waiting for $what"; return 1; }
        sleep 0.05
    done
}

has_line() { [ -s "$1" ] && [ "$(wc -l <"$1")" -ge 1 ]; }

# start_sim NAME KX9SIM-ARGS... : a simulated device with a transcript in $tmp/NAME.tr; sets $port
# and $sim_pid.
start_sim() {
    local name=$1
    shift
    "$sim" --transcript "$tmp/$name.tr" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
    sims+=($!)
    sim_pid=$!
    wait_until "kx9sim $name" has_line "$tmp/$name.out" || exit 1
    port=$(head -n 1 "$tmp/$name.out")
}

# run ARGS... : kx9ctl with its output in $tmp/out and $tmp/err, its exit status in $rc. A run
# that does not end within KX9_RUN_LIMIT seconds (300) is ended and fails with 124: a hang fails
# its test instead of holding the whole suite.
run() {
    timeout -k 10 "${KX9_RUN_LIMIT:-300}" "$ctl" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
    rc=$?
    [ $rc -ne 124 ] || echo "FAIL kx9ctl $* did not end within ${KX9_RUN_LIMIT:-300} s"
}

# t NAME CONDITION : CONDITION is evaluated after a run; on failure the run's output is shown.
t() {
    if eval "$2"; then
        echo "ok   $1"
    else
        echo "FAIL $1 (exit $rc)"
        head -c 2000 "$tmp/out" | sed 's/^/  out: /'
        echo
        head -n 40 "$tmp/err" | sed 's/^/  err: /'
        failures=$((failures + 1))
    fi
}

out() { cat "$tmp/out"; }
err() { cat "$tmp/err"; }

# transcript_is TRANSCRIPT COMMAND... : the commands the device received, one per line; @FILE
# stands for a write command held in FILE (its bytes, then the transcript's line end).
transcript_is() {
    local transcript=$1
    shift
    cmp -s "$transcript" <(for c in "$@"; do
        if [ "${c#@}" != "$c" ]; then cat "${c#@}"; printf '\n'; else printf '%s\n' "$c"; fi
    done)
}

finish() { [ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }; }
