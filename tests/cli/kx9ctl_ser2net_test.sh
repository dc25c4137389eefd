#!/usr/bin/env bash
# kx9ctl through ser2net: a throwaway ser2net on 127.0.0.1 serves the pseudo-terminals of
# simulated units, as raw TCP and as Telnet with the COM-PORT-OPTION (RFC 2217). Read, write and
# a verified write both ways, line settings that reach the pseudo-terminal, four units provisioned
# behind one server, a server whose unit never answers, and names that are no address.
# usage: kx9ctl_ser2net_test.sh KX9CTL KX9SIM DATA_DIR
set -u
. "$(dirname "$0")/harness.sh" "$1" "$2" "$3"
command -v ser2net >/dev/null || { echo "ser2net is not installed (tools/install-deps.sh)"; exit 77; }
cd "$tmp" || exit 1
server_pid=""
cleanup_more() { [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null; }

# Whether something listens on the TCP port (the system's socket table: no tool needed).
listening() {
    awk -v p="$(printf '%04X' "$1")" '$4 == "0A" && toupper(substr($2, index($2, ":") + 1)) == p { f = 1 }
        END { exit !f }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}
# Loopback ports nobody listens on, none taken twice (in $picked).
picked=" "
free_port() {
    local p
    while :; do
        p=$((20000 + RANDOM % 40000))
        case "$picked" in *" $p "*) continue ;; esac
        listening $p || { echo $p; return; }
    done
}

ptys=()
for i in 1 2 3 4; do
    start_sim u$i --imei 86123456789000$i --restart-s 1
    ptys+=("$port")
done
start_sim tel --imei 861234567890009 --restart-s 1
telnet_pty=$port
start_sim quiet --silent
quiet=$port
raw=() tel=()
{
    for i in 0 1 2 3; do
        raw[i]=$(free_port); picked+="${raw[i]} "
        printf 'connection: &raw%s\n  accepter: tcp,127.0.0.1,%s\n  connector: serialdev,%s,9600n81,local\n' \
            $i "${raw[i]}" "${ptys[i]}"
    done
    tel[0]=$(free_port); picked+="${tel[0]} "
    printf 'connection: &tel0\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n  connector: serialdev,%s,9600n81,local\n' \
        "${tel[0]}" "$telnet_pty"
    silent=$(free_port); picked+="$silent "
    printf 'connection: &silent\n  accepter: tcp,127.0.0.1,%s\n  connector: serialdev,%s,9600n81,local\n' \
        "$silent" "$quiet"
    silent_tel=$(free_port); picked+="$silent_tel "
    printf 'connection: &silenttel\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n  connector: serialdev,%s,9600n81,local\n' \
        "$silent_tel" "$quiet"
} >ser2net.yaml
# -n: in the foreground, -u: no lock files of its own.
ser2net -n -u -c "$tmp/ser2net.yaml" >ser2net.out 2>&1 &
server_pid=$!
for p in "${raw[@]}" "${tel[0]}" "$silent" "$silent_tel"; do wait_until "ser2net on port $p" listening "$p" || exit 1; done

# Each accepter has a unit of its own: ser2net takes a while to let go of a device.
for unit in "u1 tcp://127.0.0.1:${raw[0]} 861234567890001" "tel rfc2217://127.0.0.1:${tel[0]} 861234567890009"; do
    read -r sim_name name imei <<<"$unit"
    run query imei --port "$name"
    t "$name: query" '[ $rc -eq 0 ] && [ "$(out)" = "+IMEI: $imei" ]'
    run write "$data/device-b.txt" --port "$name" --verify --restart-wait 1.2
    t "$name: verified write" '[ $rc -eq 0 ] && [ "$(tail -n 1 err)" = "$name: done, verified" ] && transcript_is $sim_name.tr rrpc,getimei rrpc,getimei @"$data/device-b.txt" config,readconfig rrpc,getimei'
    run read --port "$name"
    t "$name: read gives back what was written" '[ $rc -eq 0 ] && cmp -s out "$data/device-b.txt"'
done

# The line settings of RFC 2217 reach the pseudo-terminal (ser2net opened it at 9600). They hold
# while the connection lasts (ser2net lets the device go at its end, and a pseudo-terminal then
# forgets them), so they are looked at while kx9ctl waits for a unit that keeps silent.
"$ctl" query imei --port "rfc2217://127.0.0.1:$silent_tel" --baud 19200 --parity EVEN --timeout 4 \
    >out 2>err </dev/null &
query_pid=$!
line_set() { stty -F "$quiet" -a | grep -q "speed 19200 baud" && stty -F "$quiet" -a | grep -qw -- "parenb" &&
    stty -F "$quiet" -a | grep -qw -- "-parodd"; }
until line_set || ! kill -0 $query_pid 2>/dev/null; do sleep 0.05; done
line_set; rc=$?
wait $query_pid
t "rfc2217: --baud and --parity set the serial line" '[ $rc -eq 0 ]'

names=()
for p in "${raw[@]}"; do names+=(--port "tcp://127.0.0.1:$p"); done
run provision "$data/provision-template.txt" --values "$data/provision-values.csv" "${names[@]}" --restart-wait 1.1
t "four units provisioned behind one ser2net" '[ $rc -eq 1 ] && [ $(grep -c "  done    -       verified$" out) -eq 2 ] && grep -q "861234567890003  failed  check" out && grep -q "861234567890004  failed  lookup" out'

run query imei --port "tcp://127.0.0.1:$silent" --timeout 1
t "a server that never answers: a bounded wait and a clear message" '[ $rc -ne 0 ] && [ -n "$(err)" ] && ! grep -q "^86" out'

for bad in tcp://127.0.0.1 "tcp://127.0.0.1:99999"; do
    run query imei --port "$bad"
    t "'$bad' is a usage error" '[ $rc -eq 2 ] && grep -q "is no network port" err'
done
run query imei --port "tcp://127.0.0.1:$(free_port)"
t "nobody listening: the address and the reason" '[ $rc -ne 0 ] && grep -qF "无法连接到 127.0.0.1:" err && grep -qF "：连接被拒绝" err'
finish
