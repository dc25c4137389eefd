#!/usr/bin/env bash
# kx9ctl's records in a throwaway PostgreSQL server, with no device at hand: a unit whose port
# cannot be opened is recorded as failed at its first stage, in the server, and read back with
# `records`; a wrong password is refused and never shown. Where kx9ctl offers the simulated device
# inside the program (a port named demo:IMEI), a unit is also provisioned into the database.
# The Windows build runs this under Wine: its libpq and Qt's PostgreSQL driver against the Linux
# server over 127.0.0.1.
# usage: kx9ctl_postgres_test.sh KX9CTL DATA_DIR
set -u
. "$(dirname "$0")/harness.sh" "$1" /bin/false "$2"
pg_stop=""
cleanup_more() { [ -z "$pg_stop" ] || eval "$pg_stop" >/dev/null 2>&1; }
. "$(dirname "$0")/postgres.sh"
cd "$tmp" || exit 1
template=$data/provision-template.txt
values=$data/provision-values.csv
start_postgres
in_server() {  # the rows of the server's table, as "port result stage"
    "$pg_bin/psql" -h 127.0.0.1 -p "$pg_port" -U kx9 -d line1 -Atc \
        "SELECT port || ' ' || result || ' ' || coalesce(stage, '') FROM kx9_unit_records ORDER BY started_at"
}

run provision "$template" --values "$values" --port COM97 --no-verify --records "$url"
t "a unit whose port cannot be opened fails at query, recorded in the server" \
    '[ $rc -eq 1 ] && grep -qxF "kx9ctl provision: records go to $url" err && [ "$(in_server)" = "COM97 failed query" ]'
run records --records "$url" --csv
t "records reads the record back from the server" \
    '[ $rc -eq 0 ] && [ "$(grep -c "^" out)" -eq 2 ] && grep -q ",COM97,.*,failed,query," out'
PGPASSFILE=/nonexistent run records --records "postgresql://kx9:wrong-$pg_password@127.0.0.1:$pg_port/line1"
t "a wrong password fails without showing it" \
    '[ $rc -eq 3 ] && grep -q "password authentication failed" err && ! grep -q "wrong-" err out'

if "$ctl" provision --help 2>/dev/null | grep -q 'demo:'; then
    run provision "$template" --values "$values" --port demo:861234567890001:restart=1 --restart-wait 1 \
        --records "$url"
    t "a unit of the simulated device is provisioned, verified and recorded in the server, and kx9ctl ends" \
        '[ $rc -eq 0 ] && [ "$(in_server | tail -n 1)" = "demo:861234567890001:restart=1 done " ] && grep -q "  verified$" out'
else
    echo "     (no simulated device in kx9ctl: provisioning a unit is not tried)"
fi
finish
