#!/usr/bin/env bash
# kx9ctl against simulated devices (kx9sim on pseudo-terminals).
# usage: kx9ctl_device_test.sh KX9CTL KX9SIM DATA_DIR GROUP
# GROUP: query, read, write, verify, parallel, failures, hostile, slow, diff, usage (these two
# start no simulator), samedevice
set -u
. "$(dirname "$0")/harness.sh" "$1" "$2" "$3"
shared=$(cd "$data/../../data" && pwd)  # the document fixtures of every layer
group=$4

# Every query word and the sim's answer to it.
group_query() {
    start_sim dev
    local what reply
    while read -r what reply; do
        run query "$what" --port "$port"
        t "query $what" '[ $rc -eq 0 ] && [ "$(out)" = "$reply" ]'
    done <<'EOF'
imei +IMEI: 861234567890123
csq +CSQ: 23,0
ver +VER: KX9-LA V1.2.7
iccid +ICCID: 89860123456789012345
project +PROJECT: KX9_DEMO
location +LOCATION: 121.473701,31.230416
vbatt +VBATT: 4012mV
EOF
    t "each query is one command line" 'transcript_is "$tmp/dev.tr" rrpc,get{imei,csq,ver,iccid,project,location,vbatt}'

    run query imei --port "$port" --json --baud 115200 --parity even
    t "query --json" '[ $rc -eq 0 ] && [ "$(out)" = "{
  \"port\": \"$port\",
  \"query\": \"imei\",
  \"command\": \"rrpc,getimei\",
  \"ok\": true,
  \"reply\": \"+IMEI: 861234567890123\",
  \"value\": \"861234567890123\"
}" ]'
}

group_read() {
    # A document of over 1000 bytes with GBK texts and credentials, in one package.
    start_sim whole --config "$data/device-a.txt"
    run read --port "$port"
    t "read prints exactly the file an export saves" '[ $rc -eq 0 ] && [ $(wc -c <"$data/device-a.txt") -gt 1000 ] && cmp -s "$tmp/out" "$data/device-a.txt"'
    t "read sends one read command" 'transcript_is "$tmp/whole.tr" config,readconfig'

    run read --port "$port" -o "$tmp/saved.txt"
    t "read -o saves the file, owner only" '[ $rc -eq 0 ] && cmp -s "$tmp/saved.txt" "$data/device-a.txt" && [ "$(stat -c %a "$tmp/saved.txt")" = 600 ] && [ "$(out)" = "saved the configuration of $port to $tmp/saved.txt (1163 bytes)" ]'

    # "-" is standard output; no file of that name appears.
    (cd "$tmp" && "$ctl" read --port "$port" -o - >"$tmp/out" 2>"$tmp/err" </dev/null)
    rc=$?
    t "read -o - prints the file" '[ $rc -eq 0 ] && cmp -s "$tmp/out" "$data/device-a.txt" && [ ! -e "$tmp/-" ]'

    # Only a regular file is replaced. A pipe is refused before the device is asked, and stays.
    mkfifo "$tmp/fifo"
    cp "$tmp/whole.tr" "$tmp/before.tr"
    run read --port "$port" -o "$tmp/fifo"
    t "read -o refuses a pipe and leaves it" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl: “$tmp/fifo”是管道，不是普通文件，配置未保存！" ] && [ -p "$tmp/fifo" ] && cmp -s "$tmp/whole.tr" "$tmp/before.tr"'
    run read --port "$port" -o "$tmp/missing/unit.txt"
    t "read -o into a folder that is not there fails before the device is asked" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl: 无法写入文件“unit.txt”：文件夹不存在，配置未保存！" ] && cmp -s "$tmp/whole.tr" "$tmp/before.tr"'
    # What /dev/stdout leads to when the output goes into a pipe.
    "$ctl" read --port "$port" -o /proc/self/fd/1 2>"$tmp/err" </dev/null | cat >"$tmp/out"
    rc=${PIPESTATUS[0]}
    t "read -o refuses a link to a pipe" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl: “/proc/self/fd/1”指向管道，不是普通文件，配置未保存！" ] && [ ! -s "$tmp/out" ]'
    # A file made read-only by its owner is replaced only with --force; a replaced file keeps its mode.
    echo mine >"$tmp/kept.txt"
    chmod 444 "$tmp/kept.txt"
    run read --port "$port" -o "$tmp/kept.txt"
    t "read -o refuses a read-only file before the device is asked" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl: 文件“kept.txt”只读，配置未保存！" ] && [ "$(cat "$tmp/kept.txt")" = mine ] && cmp -s "$tmp/whole.tr" "$tmp/before.tr"'
    run read --port "$port" -o "$tmp/kept.txt" --force
    t "read -o --force replaces it, still read-only" '[ $rc -eq 0 ] && cmp -s "$tmp/kept.txt" "$data/device-a.txt" && [ "$(stat -c %a "$tmp/kept.txt")" = 444 ]'
    chmod 640 "$tmp/saved.txt"
    run read --port "$port" -o "$tmp/saved.txt"
    t "read -o over a file keeps its mode" '[ $rc -eq 0 ] && [ "$(stat -c %a "$tmp/saved.txt")" = 640 ]'
    # A link to a regular file is written through and stays a link.
    echo old >"$tmp/unit.txt"
    ln -s unit.txt "$tmp/current.txt"
    run read --port "$port" -o "$tmp/current.txt"
    t "read -o writes through a link to a file" '[ $rc -eq 0 ] && [ -L "$tmp/current.txt" ] && cmp -s "$tmp/unit.txt" "$data/device-a.txt"'

    # The same document with a pause inside: two packages, joined.
    start_sim split --config "$data/device-a.txt" --split-after 400 --split-pause-ms 300
    run read --port "$port"
    t "read joins a document split by a pause" '[ $rc -eq 0 ] && cmp -s "$tmp/out" "$data/device-a.txt"'

    # A pause longer than the 2 s the rest may take: nothing is read.
    start_sim stalled --config "$data/device-a.txt" --split-after 400 --split-pause-ms 2600
    run read --port "$port" -o "$tmp/stalled.txt"
    t "read of a document whose rest never comes fails" '[ $rc -eq 1 ] && [ "$(err)" = "kx9ctl: $port: 配置数据接收不完整，未读取任何参数！" ] && [ ! -e "$tmp/stalled.txt" ]'
}

group_write() {
    start_sim plain --restart-s 0
    run write "$data/device-a.txt" --port "$port"
    t "write sends exactly the composed text, no line end" '[ $rc -eq 0 ] && transcript_is "$tmp/plain.tr" @"$data/device-a.txt"'
    t "write reports progress and a summary" '[ "$(err)" = "$port: sending the configuration (1163 bytes)
$port: waiting for OK
$port: done" ] && [ "$(out)" = "summary: 1 of 1 device written
  done    $port" ]'

    # Frame time-out rules: port 1 baud | port 2 baud (- disabled) | time-out | sent | notices (;)
    start_sim rules --restart-s 0
    local p1 p2 timeout sent notices second
    while IFS='|' read -r p1 p2 timeout sent notices; do
        second='[]'
        [ "$p2" = - ] || second="[2,\"$p2\",8,2,0,\"\"]"
        LC_ALL=C sed "s/\"uartReadTime\":80/\"uartReadTime\":$timeout/; s/\[\[1,\"9600\",8,2,0,\"\"\],\[\]\]/[[1,\"$p1\",8,2,0,\"\"],$second]/" \
            "$shared/doc-first-example.txt" >"$tmp/rules.txt"
        LC_ALL=C sed "s/\"uartReadTime\":$timeout,/\"uartReadTime\":$sent,/" "$tmp/rules.txt" >"$tmp/rules-sent.txt"
        : >"$tmp/rules.tr"
        run write "$tmp/rules.txt" --port "$port"
        t "time-out $timeout at $p1/$p2 is sent as $sent" '[ $rc -eq 0 ] && transcript_is "$tmp/rules.tr" @"$tmp/rules-sent.txt" && [ "$(grep "^kx9ctl: notice: " "$tmp/err" | sed "s/^kx9ctl: notice: //" | paste -sd ";")" = "$notices" ]'
    done <<'EOF'
4800|-|60|150|当前波特率串口分帧超时最小为80mS: 串口分帧超时 raised from 60 to 80;当前波特率串口分帧超时最小为150mS: 串口分帧超时 raised from 80 to 150
19200|9600|30|80|当前波特率串口分帧超时最小为80mS: 串口分帧超时 raised from 30 to 80
19200|-|30|50|当前波特率串口分帧超时最小为50mS: 串口分帧超时 raised from 30 to 50
115200|-|2|3|当前波特率串口分帧超时最小为3mS: 串口分帧超时 raised from 2 to 3
250000|-|0|3|当前波特率串口分帧超时最小为3mS: 串口分帧超时 raised from 0 to 3
115200|-|80|80|
EOF

    # Port 1 disabled: refused unless allowed.
    LC_ALL=C sed 's/"uconf":\[\[1,"9600",8,2,0,""\],\[\]\]/"uconf":[[],[2,"115200",8,2,0,""]]/' "$shared/doc-first-example.txt" >"$tmp/port1-off.txt"
    start_sim port1 --restart-s 0
    run write "$tmp/port1-off.txt" --port "$port"
    t "write refuses a file with port 1 disabled" '[ $rc -eq 1 ] && grep -q "device port 1 is disabled" "$tmp/err" && [ ! -s "$tmp/port1.tr" ]'
    run write "$tmp/port1-off.txt" --port "$port" --allow-port1-off
    t "write --allow-port1-off writes it" '[ $rc -eq 0 ] && transcript_is "$tmp/port1.tr" @"$tmp/port1-off.txt"'

    # A file that would give a corrupt document: nothing leaves.
    run write "$shared/doc-problems.txt" --port "$port" --allow-port1-off
    t "write refuses a corrupt document, naming the fields" '[ $rc -eq 1 ] && grep -qxF "kx9ctl write: the file would give a corrupt document; nothing sent:" "$tmp/err" && grep -q "网络通道参数 / 通道2 / 发布消息主题：含有未转义的双引号！" "$tmp/err" && [ $(wc -l <"$tmp/port1.tr") -eq 1 ]'

    run write "$tmp/none.txt" --port "$port"
    t "write of a missing file fails" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl: $tmp/none.txt: no such file" ]'

    # A file edited on Linux (lone LF in a template) goes out as the window would send it.
    LC_ALL=C sed 's/"upprot":\["KX9/"upprot":["a\nb\nKX9/' "$data/device-a.txt" >"$tmp/lf.txt"
    LC_ALL=C sed 's/"upprot":\["KX9/"upprot":["a\r\nb\r\nKX9/' "$data/device-a.txt" >"$tmp/crlf.txt"
    start_sim lf --restart-s 0
    run write "$tmp/lf.txt" --port "$port"
    t "write sends lone LF as CR LF" '[ $rc -eq 0 ] && transcript_is "$tmp/lf.tr" @"$tmp/crlf.txt"'

    start_sim reset
    run reset --port "$port" --yes
    t "reset sends +++ and waits for OK" '[ $rc -eq 0 ] && transcript_is "$tmp/reset.tr" +++ && grep -q "factory settings restored" "$tmp/out"'
}

group_verify() {
    # The device restarts for 1 s and ignores the line meanwhile: the read-back must wait.
    start_sim good --restart-s 1
    run write "$data/device-b.txt" --port "$port" --verify --restart-wait 1.2
    t "write --verify asks the IMEI, reads back, asks the IMEI again and finds the file" '[ $rc -eq 0 ] && transcript_is "$tmp/good.tr" rrpc,getimei @"$data/device-b.txt" config,readconfig rrpc,getimei && [ "$(tail -n 1 "$tmp/err")" = "$port: done, verified" ]'

    # A device that restarts longer than --restart-wait: the read-back policy asks again until it
    # answers, as provisioning and the window do.
    start_sim slow --restart-s 3
    run write "$data/device-b.txt" --port "$port" --verify --restart-wait 1
    t "write --verify reads a slow device back by asking again" '[ $rc -eq 0 ] && [ "$(tail -n 1 "$tmp/err")" = "$port: done, verified" ] && [ $(grep -c "^config,readconfig$" "$tmp/slow.tr") -ge 1 ]'

    # Another unit on the line after the restart: its read-back proves nothing.
    start_sim swapped --restart-s 0 --swap-to 861234567890777
    run write "$data/device-b.txt" --port "$port" --verify --restart-wait 0
    t "write --verify fails when another unit answers after the restart" '[ $rc -eq 1 ] && grep -qxF "$port: failed: reading back: a different unit answered (IMEI 861234567890777)" "$tmp/err" && ! grep -q mismatch "$tmp/err"'

    # A device that answers OK but keeps its old document.
    start_sim other --config "$data/device-a.txt" --store-other --restart-s 0
    run write "$data/device-b.txt" --port "$port" --verify --restart-wait 0 --json
    t "write --verify lists each difference by page, tab and label" '[ $rc -eq 1 ] && [ $(grep -c "^$port: mismatch: " "$tmp/err") -eq 15 ] && grep -qxF "$port: mismatch: 基本参数 / 串口分帧超时： written \"120\", read back \"100\"" "$tmp/err" && grep -qxF "$port: mismatch: 网络通道参数 / 通道6 / TCP协议： written \"udp\", read back (not carried)" "$tmp/err" && grep -qxF "$port: failed: 15 fields differ from the file after the write" "$tmp/err"'
    t "a differing password is named, never shown" 'grep -qxF "$port: mismatch: 网络通道参数 / 通道2 / MQTT密码： differs (credential, values not shown)" "$tmp/err" && ! grep -q "Kx9#202" "$tmp/err" "$tmp/out"'
    t "write --verify --json carries the differences" 'grep -q "\"verified\": false" "$tmp/out" && grep -q "\"credential\": true" "$tmp/out" && [ $(grep -c "\"field\": " "$tmp/out") -eq 15 ]'
}

group_parallel() {
    # Read one device and write its file to three others at once; one of them answers nothing.
    start_sim source --config "$data/device-b.txt"
    local source=$port
    start_sim b --restart-s 1
    local pb=$port
    start_sim c --restart-s 1
    local pc=$port
    start_sim d --silent
    local pd=$port
    run read --port "$source" -o "$tmp/copy.txt"
    t "read the source device" '[ $rc -eq 0 ] && cmp -s "$tmp/copy.txt" "$data/device-b.txt"'
    run write "$tmp/copy.txt" --port "$pb" --port "$pc" --port "$pd" --verify --restart-wait 1.2 --timeout 0.5
    t "two devices succeed, the silent one fails" '[ $rc -eq 1 ] && [ "$(out)" = "summary: 2 of 3 devices written and verified
  done    $pb
  done    $pc
  FAILED  $pd: IMEI: no reply within 0.5 s" ]'
    t "each device got the whole command and the read-back, tied to its IMEI" 'transcript_is "$tmp/b.tr" rrpc,getimei @"$tmp/copy.txt" config,readconfig rrpc,getimei && transcript_is "$tmp/c.tr" rrpc,getimei @"$tmp/copy.txt" config,readconfig rrpc,getimei && transcript_is "$tmp/d.tr" rrpc,getimei'
    t "one progress line per device and step" '[ $(grep -c "^$pb: " "$tmp/err") -eq 5 ] && [ $(grep -c "^$pd: " "$tmp/err") -eq 1 ] && grep -qxF "$pd: failed: IMEI: no reply within 0.5 s" "$tmp/err"'
}

group_failures() {
    start_sim silent --silent
    local pd_silent=$port
    run query imei --port "$port" --timeout 0.3
    t "no reply within the time-out" '[ $rc -eq 1 ] && [ "$(err)" = "kx9ctl: $port: no reply within 0.3 s" ] && [ ! -s "$tmp/out" ]'
    run read --port "$port" --timeout 0.3 --baud 115200 --json
    t "no reply, in JSON" '[ $rc -eq 1 ] && [ "$(out)" = "{
  \"port\": \"$port\",
  \"ok\": false,
  \"error\": \"no reply within 0.3 s\"
}" ]'

    # A document past the device's 64 KiB limit: the device refuses it.
    LC_ALL=C sed "s/\"upprot\":\[\"/\"upprot\":[\"$(head -c 70000 /dev/zero | tr '\0' A)/" "$data/device-a.txt" >"$tmp/huge.txt"
    start_sim refusing --restart-s 0
    run write "$tmp/huge.txt" --port "$port"
    t "a device that answers ERROR" '[ $rc -eq 1 ] && grep -qxF "$port: failed: the device answered ERROR" "$tmp/err" && grep -qxF "  FAILED  $port: the device answered ERROR" "$tmp/out"'

    # The device goes away while a command waits for its reply.
    start_sim vanishing --silent
    "$ctl" query imei --port "$port" --timeout 60 >"$tmp/out" 2>"$tmp/err" &
    local pid=$!
    wait_until "the query to arrive" grep -q "rrpc,getimei" "$tmp/vanishing.tr"
    kill "$sim_pid"
    wait "$pid"
    rc=$?
    t "a port that disappears fails with one line" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl: $port: the port disappeared (device unplugged or port removed)" ]'

    # A port that another program has open: said as it is, and who it is (not a lack of rights).
    start_sim held --silent
    "$ctl" query imei --port "$port" --timeout 60 >"$tmp/held.out" 2>&1 </dev/null &
    local holder=$!
    wait_until "the first query to arrive" grep -q "rrpc,getimei" "$tmp/held.tr"
    run query imei --port "$port"
    t "a port another program holds is said to be taken, and by whom" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl: $port: 无法打开串口 $port：串口已被其他程序占用（kx9ctl，进程号 $holder）" ]'
    kill "$holder"
    wait "$holder" 2>/dev/null

    run query imei --port "$tmp/no-such-port"
    t "a port that does not open" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl: $tmp/no-such-port: 无法打开串口 $tmp/no-such-port：No such file or directory" ]'
    # A user outside the port's group is told how to get in (as root, as nobody on a pseudo-terminal
    # that only its owner and its group may use).
    if [ "$(uname)" = Linux ] && [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
        start_sim locked
        # The serial ports' group, as a USB adapter's device has it.
        chgrp dialout "$port" 2>/dev/null || chgrp 20 "$port"
        chmod 0660 "$port"
        setpriv --reuid=65534 --regid=65534 --clear-groups "$ctl" query imei --port "$port" >"$tmp/out" 2>"$tmp/err" </dev/null
        rc=$?
        port_group=$(stat -c %G "$port")
        t "a port without rights names the group to join" '[ $rc -eq 3 ] && grep -qF "请把用户加入 $port_group 组" "$tmp/err"'
    fi
    start_sim fine --restart-s 0
    run write "$data/device-a.txt" --port "$port" --port "$tmp/no-such-port"
    t "a write whose only failure is a port that does not open" '[ $rc -eq 3 ] && grep -qxF "  done    $port" "$tmp/out"'
    run write "$data/device-a.txt" --port "$port" --port "$tmp/no-such-port" --port "$pd_silent" --timeout 0.3
    t "a device that failed weighs more" '[ $rc -eq 1 ]'
}

# Units that do not answer as the simulated one does: other lines first, control characters,
# floods, replies that never end.
group_hostile() {
    local csq='+CSQ: 23,0\r\n' imei='+IMEI: 861234567890123\r\n' json
    start_sim before --answer "rrpc,getimei=$csq\p$imei"
    run query imei --port "$port" --json
    t "a line sent unasked before the answer, as a package of its own" '[ $rc -eq 0 ] && grep -qF "\"reply\": \"+IMEI: 861234567890123\"," "$tmp/out" && grep -qF "\"value\": \"861234567890123\"" "$tmp/out"'
    start_sim among --answer "rrpc,getimei=rrpc,getimei\r\n$csq\x1b[2J\r\nrrpc,getimei,861234567890123\r\nOK\r\n"
    run query imei --port "$port"
    t "an echo, other lines and a line with control characters are passed over" '[ $rc -eq 0 ] && [ "$(out)" = "rrpc,getimei,861234567890123" ]'

    # A title change and a screen clear inside the answer.
    start_sim escapes --answer 'rrpc,getimei=+IMEI: \x1b]0;owned\x07\x1b[2J\r\n'
    for json in "" --json; do
        run query imei --port "$port" $json
        t "an answer with control characters is not a reply ${json:-(plain)}" '[ $rc -eq 1 ] && ! LC_ALL=C grep -q $'"'"'[\x1b\x07]'"'"' "$tmp/out" "$tmp/err" && grep -qF "not a reply (control characters): +IMEI: \x1b]0;owned\x07\x1b[2J" "$tmp/err"'
    done

    # Text without a line end past 4 KiB, and a flood of lines that answer nothing.
    start_sim endless --answer "rrpc,getimei=$(head -c 5000 /dev/zero | tr '\0' 7)"
    run query imei --port "$port" --json
    t "a line over 4 KiB is not a reply" '[ $rc -eq 1 ] && grep -q "not a reply (a line of over 4 KiB): 777" "$tmp/err" && [ $(wc -c <"$tmp/out") -lt 400 ]'
    start_sim flood --answer 'rrpc,getimei=x9!#@\x01garbage%\r\n' --answer-repeat 20000
    run query imei --port "$port" --timeout 0.5 --json
    t "a flood of other lines is no answer" '[ $rc -eq 1 ] && [ "$(err)" = "kx9ctl: $port: no reply within 0.5 s" ] && [ $(wc -c <"$tmp/out") -lt 400 ]'

    # A document that starts and then trickles on for minutes at the line's speed.
    start_sim trickle --pace 115200 --answer 'config,readconfig={"fota":0,"uartReadTime":80,\pAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' --answer-repeat 50000
    local began=$SECONDS
    run read --port "$port" --baud 115200 --timeout 0.5
    t "a reply that never ends stops after the time-out and the line time of 64 KiB" '[ $rc -eq 1 ] && [ $((SECONDS - began)) -le 9 ] && [ "$(err)" = "kx9ctl: $port: the reply did not end within 6.204 s" ]'

    # "OK" and "ERROR" count as a line anywhere in a write's reply.
    start_sim ok-later --restart-s 0 --answer "config,writeconfig=$csq\pOK\r\n"
    run write "$data/device-a.txt" --port "$port"
    t "write takes an OK after another line" '[ $rc -eq 0 ] && grep -qxF "  done    $port" "$tmp/out"'
    start_sim ok-among --restart-s 0 --answer "config,writeconfig=${csq}OK\r\n"
    run write "$data/device-a.txt" --port "$port"
    t "write takes an OK in the same package" '[ $rc -eq 0 ]'
    start_sim error-later --restart-s 0 --answer "config,writeconfig=${csq}ERROR\r\n"
    run write "$data/device-a.txt" --port "$port"
    t "write fails on an ERROR after another line" '[ $rc -eq 1 ] && grep -qxF "$port: failed: the device answered ERROR" "$tmp/err"'
    start_sim not-ok --restart-s 0 --answer "config,writeconfig=OKAY\r\nok\r\n"
    run write "$data/device-a.txt" --port "$port" --timeout 0.3
    t "write takes nothing but a line OK" '[ $rc -eq 1 ] && grep -qxF "$port: failed: no reply within 0.3 s" "$tmp/err"'
}

# Big configurations at 9600 baud: 4096 bytes take 4.3 s, so the 2 s quiet rule must count from
# the last byte, not from the last whole package.
group_slow() {
    local template cmds i
    template=$(printf '$IMEI;$DATA;%.0s' {1..56})
    cmds='"60"'
    for i in $(seq 10 33); do cmds+=",\"0103000000${i}C40B0103000000${i}C40B\""; done
    LC_ALL=C sed "s/\"cmds\":\[\[[^]]*\],\[[^]]*\]\]/\"cmds\":[[$cmds],[$cmds]]/; s/\"upprot\":\[[^]]*\]/\"upprot\":[\"$template\",\"$template\",\"$template\",\"$template\",\"$template\",\"$template\",\"$template\"]/; s/\"dwprot\":\[[^]]*\]/\"dwprot\":[\"$template\",\"$template\",\"$template\",\"$template\",\"$template\",\"$template\",\"$template\"]/" \
        "$data/device-a.txt" >"$tmp/big.txt"
    run normalize "$tmp/big.txt"
    t "the 12 KB document is one the tool writes" '[ $rc -eq 0 ] && cmp -s "$tmp/out" "$tmp/big.txt" && [ $(wc -c <"$tmp/big.txt") -gt 12000 ]'

    start_sim slow --config "$tmp/big.txt" --pace 9600 --restart-s 0
    run read --port "$port" --baud 9600
    t "read of 12 KB paced at 9600 baud" '[ $rc -eq 0 ] && cmp -s "$tmp/out" "$tmp/big.txt"'
    run write "$tmp/big.txt" --port "$port" --baud 9600 --verify --restart-wait 0
    t "write --verify of 12 KB at 9600 baud reads it back" '[ $rc -eq 0 ] && [ "$(tail -n 1 "$tmp/err")" = "$port: done, verified" ]'
}

group_diff() {
    run diff "$data/device-a.txt" "$data/device-b.txt"
    t "diff labels each field by page, tab and label" '[ $rc -eq 1 ] && cmp -s "$tmp/out" "$data/diff-a-b.expected"'
    t "diff never shows a credential" '! grep -q "Kx9#202" "$tmp/out"'
    "$ctl" diff "$data/device-a.txt" - <"$data/device-a.txt" >"$tmp/out" 2>"$tmp/err"
    rc=$?
    t "no difference: exit 0, no output" '[ $rc -eq 0 ] && [ ! -s "$tmp/out" ]'
    LC_ALL=C sed 's/Kx9#2024/other/; s/dtu.example.net/dtu.example.org/' "$data/device-a.txt" >"$tmp/b.txt"
    run diff --json "$data/device-a.txt" "$tmp/b.txt"
    t "diff --json" '[ $rc -eq 1 ] && [ "$(out)" = "{
  \"a\": \"$data/device-a.txt\",
  \"b\": \"$tmp/b.txt\",
  \"ok\": true,
  \"equal\": false,
  \"differences\": [
    {
      \"page\": \"网络通道参数\",
      \"tab\": \"通道1\",
      \"label\": \"Socket域名：\",
      \"field\": \"NetPar[0].Socket.Addr\",
      \"a\": \"dtu.example.net\",
      \"b\": \"dtu.example.org\"
    },
    {
      \"page\": \"网络通道参数\",
      \"tab\": \"通道2\",
      \"label\": \"MQTT密码：\",
      \"field\": \"NetPar[1].Mqtt.Psw\",
      \"credential\": true
    }
  ]
}" ]'
    run diff "$data/device-a.txt" "$tmp/none.txt"
    t "diff of a missing file" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl: $tmp/none.txt: no such file" ]'
}

group_usage() {
    local expected args
    # exit status | first line of standard error | arguments
    while IFS='|' read -r expected message args; do
        eval "run $args"
        t "usage: $args" '[ $rc -eq $expected ] && [ "$(head -n 1 "$tmp/err")" = "$message" ] && [ ! -s "$tmp/out" ]'
    done <<'EOF'
2|kx9ctl query: --port P is needed (kx9ctl ports lists the ports)|query imei
2|kx9ctl query: cannot query 'imsi'; one of imei, csq, ver, iccid, project, location, vbatt|query imsi --port x
2|kx9ctl query: name one thing to query: imei, csq, ver, iccid, project, location or vbatt|query --port x
2|kx9ctl query: --parity needs NONE, ODD or EVEN, not 'MARK'|query imei --port x --parity MARK
2|kx9ctl query: --timeout needs a number of seconds above 0, not '0'|query imei --port x --timeout 0
2|kx9ctl query: --baud needs a whole number from 50 to 4000000 such as 9600, not '49'|query imei --port x --baud 49
2|kx9ctl query: --baud needs a whole number from 50 to 4000000 such as 9600, not '4000001'|query imei --port x --baud 4000001
2|kx9ctl query: --baud needs a whole number from 50 to 4000000 such as 9600, not '9600.5'|query imei --port x --baud 9600.5
2|kx9ctl query: --data needs 5, 6, 7 or 8, not '9'|query imei --port x --data 9
2|kx9ctl read: --port needs a value|read --port
2|kx9ctl read: a port name cannot hold a comma: 'a,b'|read --port a,b
2|kx9ctl read: unknown option --verify|read --port x --verify
2|kx9ctl write: --port P is needed, once per device (kx9ctl ports lists the ports)|write f.txt
2|kx9ctl write: port x given twice|write f.txt --port x --port x
2|kx9ctl write: --restart-wait goes with --verify|write f.txt --port x --restart-wait 3
2|usage: kx9ctl write FILE --port P [--port P2 ...] [--verify] [--restart-wait S] [--allow-port1-off] [--json]|write --port x
2|kx9ctl reset: this restores the factory settings and erases the device's configuration; add --yes to do it|reset --port x
2|kx9ctl diff: only one of A and B can be standard input|diff - -
2|usage: kx9ctl diff A B [--json]|diff a
EOF
    local c
    for c in ports query read write reset diff; do
        run "$c" --help
        t "$c --help" '[ $rc -eq 0 ] && head -n 1 "$tmp/out" | grep -q "^usage: kx9ctl $c"'
    done
    run --help
    t "program help names every command" '[ $rc -eq 0 ] && ! for c in ports query read write reset diff normalize check; do grep -q "^  $c" "$tmp/out" || echo missing; done | grep -q missing'
}

# The same device named twice, however it is named: nothing is sent.
group_samedevice() {
    start_sim twice --restart-s 0
    ln -s "$port" "$tmp/by-id-link"
    local second
    cd "$tmp" || return 1  # ./by-id-link is a link in the current folder
    for second in "$tmp/by-id-link" "/dev/pts/../pts/${port##*/}" "/dev//pts/${port##*/}" ./by-id-link; do
        run write "$data/device-a.txt" --port "$port" --port "$second"
        t "usage: the same device as $second" '[ $rc -eq 2 ] && [ "$(head -n 1 "$tmp/err")" = "kx9ctl write: ports $port and $second are the same device" ] && [ ! -s "$tmp/twice.tr" ]'
    done
}

"group_$group"
finish
