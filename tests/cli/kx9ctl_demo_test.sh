#!/usr/bin/env bash
# kx9ctl against the simulated units inside it (ports named demo:IMEI): the ports list, a query,
# a read, a verified write, a provisioning run with per-unit values and a swapped unit, and the
# records it leaves. Needs no pseudo-terminal, so the Windows build runs it under Wine as well.
# usage: kx9ctl_demo_test.sh KX9CTL DATA_DIR
set -u
. "$(dirname "$0")/harness.sh" "$1" /bin/false "$2"
cd "$tmp" || exit 1
template=$data/provision-template.txt
values=$data/provision-values.csv
a=demo:861234567890001:restart=1
b=demo:861234567890002:restart=1

run ports
t "ports lists the simulated unit" '[ $rc -eq 0 ] && grep -q "^demo:861234567890001  KX9 模拟设备" out'
run query imei --port "$a"
t "a query answers with the IMEI of the port name" '[ $rc -eq 0 ] && [ "$(out)" = "+IMEI: 861234567890001" ]'
run read --port "$a" -o unit.txt
t "read saves its configuration" '[ $rc -eq 0 ] && grep -q "^saved the configuration of $a to unit.txt" out && [ -s unit.txt ]'
run write unit.txt --port "$b" --verify --restart-wait 1
t "write --verify to another unit reads it back" '[ $rc -eq 0 ] && grep -q "^  done    $b" out && tail -n 1 err | grep -q "done, verified"'
mkdir handed
run provision "$template" --values "$values" --port "$a" --port "$b" --restart-wait 1 --work-order WO-1 --operator op --hand-over handed
t "provision runs two units to the end, verified" '[ $rc -eq 0 ] && [ "$(head -n 1 out)" = "summary: 2 units, 2 done or skipped, 0 not" ] && [ $(grep -c "  done  .*verified$" out) -eq 2 ]'
run provision "$template" --values "$values" --port demo:861234567890001:restart=1:swap=861234567890002 --restart-wait 1
t "a unit swapped during its restart fails: another unit answered" '[ $rc -eq 1 ] && grep -q "failed  verify  a different unit answered (IMEI 861234567890002)$" out'
t "--hand-over: one JSON file per attempt in the folder, with its schema and no credential" '[ $(ls handed | grep -c "^[0-9]\{8\}T[0-9]\{6\}\.[0-9]\{3\}Z_.*\.json$") -eq 2 ] && grep -q "\"schema\":\"kx9-unit-record/1\"" handed/*.json && grep -q "\"result\":\"done\"" handed/*.json && ! grep -q "fingerprint" handed/*.json'
run provision "$template" --values "$values" --port "$a" --hand-over no-such-folder
t "--hand-over to a folder that is not there is a usage error" '[ $rc -eq 2 ] && grep -q "hand-over: no such folder" err'
run records --csv -o records.csv
t "records --csv -o writes UTF-8 with its mark" '[ $rc -eq 0 ] && [ "$(head -c 3 records.csv | od -An -tx1 | tr -d " ")" = efbbbf ] && [ $(grep -c ",WO-1,op" records.csv) -eq 2 ] && [ $(grep -c "^" records.csv) -eq 4 ]'
run query imei --port demo:12345
t "a demo port name without an IMEI is a usage error" '[ $rc -eq 2 ] && grep -q "the IMEI after demo: must be 15 digits" err'
finish
