#!/usr/bin/env bash
# Whatever way kx9ctl ends (its end, Ctrl+C, SIGTERM, a failed run), the lock file of every port it
# opened is gone and its records file is closed (no -wal or -shm beside it). The port is opened by
# a link, so that its lock must name the real device.
# usage: kx9ctl_exit_test.sh KX9CTL KX9SIM DATA_DIR
set -u
. "$(dirname "$0")/harness.sh" "$1" "$2" "$3"
cd "$tmp" || exit 1
template=$data/provision-template.txt
values=$data/provision-values.csv

# No lock file for the pty behind the link, in any folder where lock files are kept; none under
# the link's own name either.
no_locks() {
    local real name folder
    real=$(readlink -f "$tmp/unit")
    name=LCK..${real#/dev/}
    name=${name//\//_}
    for folder in /var/lock /run/lock /tmp /var/tmp; do
        [ ! -e "$folder/$name" ] || { echo "  left: $folder/$name"; return 1; }
        ls "$folder" 2>/dev/null | grep -q "unit$" && { echo "  left: a lock under the link's name in $folder"; return 1; }
    done
    return 0
}
no_journal() { ! ls "$tmp"/*.sqlite-wal "$tmp"/*.sqlite-shm >/dev/null 2>&1; }

# bg_until SIGNAL CONDITION ARGS... : kx9ctl in the background until CONDITION holds, then the signal.
bg_until() {
    local sig=$1 cond=$2
    shift 2
    : >out
    : >err
    "$ctl" "$@" >out 2>err </dev/null &
    local pid=$!
    wait_until "kx9ctl $1 to get going" eval "$cond"
    kill -"$sig" "$pid"
    wait "$pid"
    rc=$?
}
holds_lock() { [ -n "$(ls /var/lock /run/lock /tmp 2>/dev/null | grep "^LCK..pts_$(readlink -f "$tmp/unit" | sed 's|.*/||')$")" ]; }

start_sim unit --imei 861234567890001 --restart-s 0 --link "$tmp/unit"
run provision "$template" --values "$values" --port "$tmp/unit" --restart-wait 0 --records r.sqlite
t "provision: at its end" '[ $rc -eq 0 ] && no_locks && no_journal'
run records --records r.sqlite
t "records: at its end" '[ $rc -eq 0 ] && [ $(grep -c 861234567890001 out) -eq 1 ] && no_journal'
run query imei --port "$tmp/unit"
t "query: at its end" '[ $rc -eq 0 ] && no_locks'
bg_until INT 'grep -q "waiting for the next unit" err' provision "$template" --values "$values" --port "$tmp/unit" --station --restart-wait 0 --records r.sqlite
t "provision --station: Ctrl+C" '[ $rc -eq 0 ] && no_locks && no_journal'
bg_until TERM holds_lock provision "$template" --values "$values" --port "$tmp/unit" --station --restart-wait 0 --records r.sqlite
t "provision --station: SIGTERM" 'no_locks && no_journal'

kill "$sim_pid"
wait_until "the link to go" eval '[ ! -e "$tmp/unit" ]'
start_sim unit --imei 861234567890001 --silent --link "$tmp/unit"
run provision "$template" --values "$values" --port "$tmp/unit" --restart-wait 0 --records r.sqlite
t "provision: a failed run" '[ $rc -eq 1 ] && no_locks && no_journal'
for sig in INT TERM; do
    bg_until $sig holds_lock query imei --port "$tmp/unit"
    t "query: $sig while it waits" '[ $rc -ne 0 ] && no_locks'
done
finish
