#!/usr/bin/env bash
# kx9ctl provision and records against simulated units (kx9sim on pseudo-terminals), with the
# records in SQLite or in a throwaway PostgreSQL server.
# usage: kx9ctl_provision_test.sh KX9CTL KX9SIM DATA_DIR GROUP
# GROUP: values, failures, restart, station, skipdone, postgres
set -u
. "$(dirname "$0")/harness.sh" "$1" "$2" "$3"
group=$4
pg_stop=""
cleanup_more() { [ -z "$pg_stop" ] || eval "$pg_stop" >/dev/null 2>&1; }
cd "$tmp" || exit 1
template=$data/provision-template.txt
values=$data/provision-values.csv
# Every credential value of the template and the values file: none may show anywhere.
secrets=(pw-one pw,two pw-three aliSecret kx9AccessId Kx9ApiKeyDemo)

# expected NAME IMEI PASSWORD SECRET SERVER SITE: the template as the unit must receive it, in
# $tmp/NAME.expected (the site name turned into GBK; the simulated unit's ICCID and firmware).
expected() {
    local gbk_site
    gbk_site=$(printf '%s' "$6" | iconv -f utf-8 -t gbk)
    LC_ALL=C sed -e "s|\${imei}|$2|g; s|\${mqtt_password}|$3|; s|\${ali_secret}|$4|; s|\${server}|$5|" \
        -e "s|\${site}|$gbk_site|; s|\${iccid}|89860123456789012345|; s|\${ver}|KX9-LA V1.2.7|" -e 's|\$\$5|$5|' \
        "$template" >"$tmp/$1.expected"
}

# No credential value in the files given.
no_secret_in() {
    local s
    for s in "${secrets[@]}"; do
        if grep -aqF -- "$s" "$@"; then
            echo "  credential '$s' found in: $(grep -alF -- "$s" "$@" | tr '\n' ' ')"
            return 1
        fi
    done
    return 0
}

queries=(rrpc,getimei rrpc,geticcid rrpc,getver)

# written_then_read TRANSCRIPT EXPECTED: the three queries, the write command exactly, then the read
# command (sent again each second until the unit answers: on a loaded machine more than once),
# then the IMEI again, which ties the read-back to the unit.
written_then_read() {
    local lines
    lines=$(wc -l <"$1")
    [ "$lines" -ge 6 ] && transcript_is <(head -n 4 "$1") "${queries[@]}" @"$2" &&
        [ "$(tail -n +5 "$1" | head -n -1 | sort -u)" = config,readconfig ] && [ "$(tail -n 1 "$1")" = rrpc,getimei ]
}

# Four units at once: two get their values, one has a row that leaves ${server} empty, one has no row.
group_values() {
    start_sim u1 --imei 861234567890001 --restart-s 1
    local p1=$port
    start_sim u2 --imei 861234567890002 --restart-s 1
    local p2=$port
    start_sim u3 --imei 861234567890003 --restart-s 1
    local p3=$port
    start_sim u4 --imei 861234567890004 --restart-s 1
    local p4=$port
    expected u1 861234567890001 'pw-one#1' aliSecretOne0001 dtu1.example.net 北京一号线
    expected u2 861234567890002 'pw,two2' aliSecretTwo0002 dtu2.example.net 上海,二
    run provision "$template" --values "$values" --port "$p1" --port "$p2" --port "$p3" --port "$p4" --restart-wait 1.1
    t "per-unit values reach each unit exactly, then the read-back" '[ $rc -eq 1 ] && written_then_read u1.tr u1.expected && written_then_read u2.tr u2.expected'
    t "a row that leaves a placeholder empty fails at check, nothing sent" 'transcript_is u3.tr "${queries[@]}" && grep -qxF "$p3: 861234567890003: check: failed: 网络通道参数 / 通道1 / Socket域名：\${server} has no value for this unit" err'
    t "a unit without a row fails at lookup, nothing sent" 'transcript_is u4.tr "${queries[@]}" && grep -qxF "$p4: 861234567890004: lookup: failed: no row for imei 861234567890004 in $values" err'
    # The port column is as wide as the longest name (/dev/pts/9 and /dev/pts/10 may both be there).
    local w=0 p
    for p in "$p1" "$p2" "$p3" "$p4"; do [ ${#p} -gt $w ] && w=${#p}; done
    t "the summary table lists every unit in port order" '[ "$(out)" = "summary: 4 units, 2 done or skipped, 2 not
$(printf "%-*s" $((w + 2)) PORT)IMEI             RESULT  STAGE   REASON
$(printf "%-*s" $w "$p1")  861234567890001  done    -       verified
$(printf "%-*s" $w "$p2")  861234567890002  done    -       verified
$(printf "%-*s" $w "$p3")  861234567890003  failed  check   网络通道参数 / 通道1 / Socket域名：\${server} has no value for this unit
$(printf "%-*s" $w "$p4")  861234567890004  failed  lookup  no row for imei 861234567890004 in $values" ]'
    t "one progress line per stage of a done unit" '[ "$(grep "^$p1: " err | sed "s|^$p1: 861234567890001: ||; s/:.*//; s/^done in .*/done/" | paste -sd " ")" = "query lookup check write restart verify done" ]'

    run records --csv
    t "records --csv: a header and one row per unit, with its facts" '[ $rc -eq 0 ] && [ "$(head -n 1 out)" = "attempt,started_at,ended_at,station,port,imei,iccid,firmware,template_sha256,document_sha256,result,stage,reason,duration_ms,work_order,operator$(printf "\r")" ] && [ $(grep -c "^" out) -eq 5 ] && grep -q ",$p1,861234567890001,89860123456789012345,KX9-LA V1.2.7,$(sha256sum "$template" | cut -c1-64),[0-9a-f]\{64\},done,,verified,[0-9]*,,.$" out && grep -q ",$p4,861234567890004,.*,failed,lookup,no row for imei 861234567890004 in $values,[0-9]*,,.$" out'
    t "no credential in any output or record" 'no_secret_in out err kx9-records.sqlite'
    run records --imei 861234567890002
    t "records --imei lists one unit" '[ $rc -eq 0 ] && [ $(grep -c "^" out) -eq 2 ] && grep -q "861234567890002.*done" out && head -n 1 out | grep -q "^STARTED (UTC) .*REASON$"'
    run records --summary --json
    t "records --summary: the run's figures" '[ $rc -eq 0 ] && grep -q "\"done\": 2," out && grep -q "\"failed\": 2," out && grep -q "\"first_pass_yield\": 0.5," out && grep -q "\"name\": \"lookup\"" out && grep -q "\"name\": \"check\"" out'
    run records --summary --since 2000-01-01 --until 2000-01-02
    t "records --summary of a span without a unit" '[ $rc -eq 0 ] && grep -q "^Attempts: 0 (done 0, failed 0, interrupted 0)$" out && grep -q "^First-pass yield: - " out'

    # The same values again, as JSON: one object per unit and line.
    : >u1.tr
    run provision "$template" --values "$values" --port "$p1" --restart-wait 1.1 --json --records other.sqlite
    t "--json: one object per unit" '[ $rc -eq 0 ] && [ $(grep -c "^" out) -eq 1 ] && grep -q "^{\"port\":\"$p1\",\"imei\":\"861234567890001\",\"iccid\":\"89860123456789012345\",\"firmware\":\"KX9-LA V1.2.7\",\"result\":\"done\",\"stage\":null,\"reason\":\"verified\"," out && grep -q "\"record_stored\":true,\"record_spooled\":false,\"record_refused\":false}$" out && [ -s other.sqlite ]'

    # The units' labels, for a line with a barcode scanner: each unit must be the one its label names.
    printf '861234567890002\n' >labels.txt
    : >u1.tr
    run provision "$template" --values "$values" --port "$p1" --restart-wait 1.1 --label-imei-from labels.txt
    t "a unit whose label names another IMEI fails at query, untouched" '[ $rc -eq 1 ] && grep -q "  failed  query  the label'"'"'s IMEI 861234567890002 is not the unit'"'"'s$" out && ! grep -q "^config,writeconfig" u1.tr'
    : >u1.tr
    printf '861234567890001\r\n' | timeout 120 "$ctl" provision "$template" --values "$values" --port "$p1" \
        --restart-wait 1.1 --label-imei-from - >out 2>err
    rc=$?
    t "labels from standard input, a line at a time: the unit of its label is written" '[ $rc -eq 0 ] && grep -q "861234567890001  done  " out && grep -qxF "$p1: 861234567890001: query: the label'"'"'s IMEI is the unit'"'"'s" err && grep -q "^config,writeconfig" u1.tr'
    : >u1.tr
    : >no-labels.txt
    run provision "$template" --values "$values" --port "$p1" --label-imei-from no-labels.txt
    t "no label left: the unit fails untouched" '[ $rc -eq 1 ] && grep -q "  failed  query  no label IMEI left for this unit$" out && ! grep -q "^config,writeconfig" u1.tr'
    printf '861234567890001\n86123\n' >labels.txt
    run provision "$template" --values "$values" --port "$p1" --label-imei-from labels.txt
    t "a labels file with a line that is no IMEI is refused before any port opens" '[ $rc -eq 1 ] && grep -qxF "kx9ctl provision: labels.txt: line 2: '"'"'86123'"'"' is not an IMEI (15 digits)" err'
}

group_failures() {
    # A unit that answers OK but keeps its old document.
    start_sim other --imei 861234567890001 --store-other --restart-s 0
    local po=$port
    run provision "$template" --values "$values" --port "$po" --restart-wait 0
    t "a unit that stores something else fails at verify, the fields named in its record" '[ $rc -eq 1 ] && grep -q "^$po  861234567890001  failed  verify  10 fields differ from the configuration written: 基本参数 / 注册包, 基本参数 / 串口分帧超时, 网络通道参数 / 通道1 / Socket域名, 网络通道参数 / 通道2 / MQTT密码, 网络通道参数 / 通道2 / 订阅消息主题 and 5 more$" out && "$ctl" records --csv | grep -qF ",failed,verify,\"10 fields differ from the configuration written: 基本参数 / 注册包, 基本参数 / 串口分帧超时, " '
    t "its differences name fields, and credentials only as differing" 'grep -qxF "$po: 861234567890001: verify: mismatch: 网络通道参数 / 通道2 / MQTT密码： differs (credential, values not shown)" err && grep -qxF "$po: 861234567890001: verify: mismatch: 网络通道参数 / 通道1 / Socket域名： written \"dtu1.example.net\", read back \"dtu.example.net\"" err && no_secret_in out err kx9-records.sqlite'

    # Placeholders that no unit can fill refuse the run before any port opens.
    start_sim quiet --imei 861234567890001
    LC_ALL=C sed 's/"kx9dev"/"${user_name}"/' "$template" >typo.txt
    run provision typo.txt --values "$values" --port "$port"
    t "an unknown placeholder refuses the whole run, naming its field" '[ $rc -eq 1 ] && [ "$(err)" = "kx9ctl provision: typo.txt cannot be provisioned; nothing sent:
  网络通道参数 / 通道2 / MQTT账号：\${user_name} is no column of $values and not imei, iccid or ver" ] && [ ! -s quiet.tr ]'
    run provision "$template" --port "$port"
    t "without a values file only the unit's answers are known" '[ $rc -eq 1 ] && grep -qF "\${server} is not imei, iccid or ver, and no --values file gives it" err && [ ! -s quiet.tr ]'
    printf 'imei,server\n861234567890001,a\n8.61235E+14,b\n' >bad.csv
    run provision "$template" --values bad.csv --port "$port"
    t "a values file with a fault is refused whole" '[ $rc -eq 1 ] && [ "$(err)" = "kx9ctl provision: bad.csv: line 3: '"'"'8.61235E+14'"'"' is not an IMEI (15 digits)" ] && [ ! -s quiet.tr ]'

    # A value that would shift the document's separators, and one GBK cannot carry.
    printf 'imei,mqtt_password,ali_secret,server,site\n861234567890001,"a"",""b",s,d,x\n' >shift.csv
    run provision "$template" --values shift.csv --port "$port"
    t "a value with a quote is refused at its field, not shown" '[ $rc -eq 1 ] && grep -qxF "$port: 861234567890001: check: failed: 网络通道参数 / 通道2 / MQTT密码：含有未转义的双引号！" err && ! grep -qF "a\",\"b" err out && [ "$(cat quiet.tr)" = "$(printf "%s\n" "${queries[@]}")" ]'
    printf 'imei,mqtt_password,ali_secret,server,site\n861234567890001,p,s,d,\xf0\x9f\x98\x80\n' >emoji.csv
    : >quiet.tr
    run provision "$template" --values emoji.csv --port "$port"
    t "a value GBK cannot carry is refused at its field" '[ $rc -eq 1 ] && grep -qxF "$port: 861234567890001: check: failed: 数据流 / 通道1 / 发送数据流模板：the value of \${site} holds a character that GBK cannot carry" err && [ $(wc -l <quiet.tr) -eq 3 ]'

    # Spreadsheets write IMEI: column names match without regard to case.
    printf 'IMEI,Mqtt_Password,ALI_SECRET,Server,Site\n861234567890001,p,s,d.example,x\n' >upper.csv
    start_sim upper --imei 861234567890001 --restart-s 0
    run provision "$template" --values upper.csv --port "$port" --restart-wait 0
    t "a values header in capitals is read" '[ $rc -eq 0 ] && grep -q "\"d.example\"" upper.tr && grep -q "  done  .*verified$" out'

    # Two units that report one IMEI: the second is refused, nothing written to it.
    start_sim twin1 --imei 861234567890001 --restart-s 0
    local t1=$port
    start_sim twin2 --imei 861234567890001 --restart-s 0
    local t2=$port
    run provision "$template" --values "$values" --port "$t1" --port "$t2" --restart-wait 0
    t "the same IMEI on two ports: one is refused as a duplicate" '[ $rc -eq 1 ] && [ $(grep -c "  done  .*verified$" out) -eq 1 ] && grep -q "  failed  query  *duplicate: a unit with IMEI 861234567890001 is on /dev/pts/[0-9]* as well$" out && [ $(cat twin1.tr twin2.tr | grep -c "^config,writeconfig") -eq 1 ]'

    # A field without a placeholder that no unit can pass refuses the run before a port opens.
    LC_ALL=C sed 's/"mqtt.example.net","1883"/"mqtt.example.net","1883\"x"/' "$template" >quote.txt
    : >quiet.tr
    run provision quote.txt --values "$values" --port "$port"
    t "a template field refused for every unit refuses the run, nothing sent" '[ $rc -eq 1 ] && [ "$(head -n 1 err)" = "kx9ctl provision: quote.txt cannot be provisioned; nothing sent:" ] && grep -qxF "  网络通道参数 / 通道2 / MQTT端口号：含有未转义的双引号！" err && [ ! -s quiet.tr ]'

    local args
    while IFS='|' read -r message args; do
        eval "run $args"
        t "usage: $args" '[ $rc -eq 2 ] && [ "$(head -n 1 err)" = "$message" ]'
    done <<'EOF'
kx9ctl provision: --port P is needed, once per station port (kx9ctl ports lists the ports)|provision t.txt
kx9ctl provision: --restart-wait goes with the read-back, which --no-verify leaves out|provision t.txt --port x --no-verify --restart-wait 3
kx9ctl provision: --records: a password does not go into the URL's parameters; set PGPASSWORD or use ~/.pgpass (postgresql://user@host:port/dbname)|provision t.txt --port x --records 'postgresql://h/db?password=x'
kx9ctl records: --imei needs the 15 digits of an IMEI, not '12'|records --imei 12
kx9ctl records: --records: the user name or password holds a / or @: write it percent-encoded (%2F for /, %40 for @) (postgresql://user@host:port/dbname)|records --records 'postgresql://kx9:pa/ss@127.0.0.1:5432/line1'
EOF
    run records --records none.sqlite
    t "records of a file that does not exist" '[ $rc -eq 3 ] && [ "$(err)" = "kx9ctl records: none.sqlite: no such records file" ] && [ ! -e none.sqlite ]'
}

group_restart() {
    # The unit restarts for 3 s; the first read-back comes after 1 s: polling finds it.
    start_sim slow --imei 861234567890001 --restart-s 3
    expected slow 861234567890001 'pw-one#1' aliSecretOne0001 dtu1.example.net 北京一号线
    run provision "$template" --values "$values" --port "$port" --restart-wait 1
    t "a unit that restarts slower than --restart-wait is verified by polling" '[ $rc -eq 0 ] && written_then_read slow.tr slow.expected && grep -q "^$port: 861234567890001: verify: every field reads back as written$" err'

    # --no-verify: written, no read-back.
    start_sim nv --imei 861234567890002 --restart-s 3
    expected nv 861234567890002 'pw,two2' aliSecretTwo0002 dtu2.example.net 上海,二
    run provision "$template" --values "$values" --port "$port" --no-verify
    t "--no-verify writes and reads nothing back" '[ $rc -eq 0 ] && transcript_is nv.tr "${queries[@]}" @nv.expected && grep -q "  done  *-  *written, not verified (--no-verify)$" out'

    # A station killed while its unit restarts leaves a record that names the stage.
    start_sim killed --imei 861234567890002 --restart-s 600
    "$ctl" provision "$template" --values "$values" --port "$port" --records killed.sqlite >k.out 2>k.err </dev/null &
    local pid=$!
    restart_recorded() { "$ctl" records --records killed.sqlite --csv 2>/dev/null | grep -q ",interrupted,restart,"; }
    wait_until "the restart stage" grep -q "861234567890002: restart: " k.err
    wait_until "the record of the restart stage" restart_recorded
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    run records --records killed.sqlite --csv
    t "a kill during a stage leaves its row interrupted at that stage" '[ $rc -eq 0 ] && grep -q ",861234567890002,.*,interrupted,restart,the station stopped while the unit restarted after its OK," out'

}

group_station() {
    start_sim first --imei 861234567890001 --restart-s 1 --link "$tmp/station-port"
    local first_pid=$sim_pid
    "$ctl" provision "$template" --values "$values" --port "$tmp/station-port" --station --restart-wait 1.1 \
        >out 2>err </dev/null &
    local station=$!
    wait_until "the first unit" grep -q "done — replace the unit" out
    t "the station provisions the unit in place" '[ "$(out)" = "$tmp/station-port: IMEI 861234567890001 done — replace the unit" ]'
    sleep 1.5
    t "and leaves it alone while it stays" '[ $(grep -c "^rrpc,getimei$" first.tr) -ge 2 ] && [ $(grep -c "^config,writeconfig" first.tr) -eq 1 ]'

    # The replacement: another unit on the same line.
    kill "$first_pid"
    start_sim second --imei 861234567890002 --restart-s 1 --link "$tmp/station-port"
    expected second 861234567890002 'pw,two2' aliSecretTwo0002 dtu2.example.net 上海,二
    wait_until "the second unit" grep -q "861234567890002 done" out
    t "then the replacement unit with its own values" 'grep -qxF "$tmp/station-port: IMEI 861234567890002 done — replace the unit" out && LC_ALL=C grep -qxF -f second.expected second.tr'

    # A unit that is in its restart when the station is stopped.
    kill "$sim_pid"
    start_sim third --imei 861234567890001 --restart-s 600 --link "$tmp/station-port"
    restarts_twice() { [ "$(grep -c "861234567890001: restart: " err)" -eq 2 ]; }
    wait_until "the third unit's restart stage" restarts_twice
    kill -INT "$station"
    wait "$station"
    rc=$?
    t "Ctrl+C records the unit at hand as interrupted and ends with 0" '[ $rc -eq 0 ] && grep -q "^$tmp/station-port  861234567890001  interrupted  restart  interrupted (Ctrl+C) during the restart stage$" out'
    run records --csv
    t "the station's records: two done, one interrupted" '[ $(grep -c ",done,,verified," out) -eq 2 ] && [ $(grep -c ",861234567890001,.*,interrupted,restart,interrupted (Ctrl+C) during the restart stage," out) -eq 1 ] && [ $(grep -c "^" out) -eq 4 ]'
}

# A unit whose last record is done with the same configuration is left alone.
group_skipdone() {
    start_sim unit --imei 861234567890001 --restart-s 1
    run provision "$template" --values "$values" --port "$port" --restart-wait 1.1 --skip-done
    t "a unit without a record is provisioned" '[ $rc -eq 0 ] && grep -q "^config,writeconfig" unit.tr'
    : >unit.tr
    run provision "$template" --values "$values" --port "$port" --restart-wait 1.1 --skip-done
    t "--skip-done skips a done unit: nothing written" '[ $rc -eq 0 ] && transcript_is unit.tr "${queries[@]}" && grep -q "^$port  861234567890001  skipped  -  *done already with this configuration (" out'
    run provision "$template" --values "$values" --port "$port" --restart-wait 1.1
    t "without --skip-done it is written again" '[ $rc -eq 0 ] && [ $(grep -c "^config,writeconfig" unit.tr) -eq 1 ]'
    sed 's/dtu1.example.net/dtu9.example.net/' "$values" >changed.csv
    : >unit.tr
    run provision "$template" --values changed.csv --port "$port" --restart-wait 1.1 --skip-done
    t "a changed configuration is written even with --skip-done" '[ $rc -eq 0 ] && grep -q "dtu9.example.net" unit.tr'
    # Only a password changed (a wrong one corrected): the masked document is the same, the
    # fingerprint of the credentials is not.
    sed 's/pw-one#1/pw-one#1-corrected/' changed.csv >password.csv
    : >unit.tr
    run provision "$template" --values password.csv --port "$port" --restart-wait 1.1 --skip-done
    t "a changed password alone is written even with --skip-done" '[ $rc -eq 0 ] && grep -q "pw-one#1-corrected" unit.tr && grep -q "  done  .*verified$" out'
    : >unit.tr
    run provision "$template" --values password.csv --port "$port" --restart-wait 1.1 --skip-done
    t "and then skipped" '[ $rc -eq 0 ] && grep -q "  skipped  " out && ! grep -q "^config,writeconfig" unit.tr'
    run records --csv
    t "skips leave no record; no record holds the password" '[ $(grep -c ",done,,verified," out) -eq 4 ] && [ $(grep -c "^" out) -eq 5 ] && ! grep -aq "pw-one" out kx9-records.sqlite'
}

. "$(dirname "$0")/postgres.sh"

group_postgres() {
    start_postgres
    secrets+=("$pg_password")
    local a1 a2 b1 b2
    # Two stations at once on a database without the table yet, each with a unit of the same two
    # IMEIs: each unit is written by one station only; the other leaves it untouched, unrecorded.
    start_sim a1 --imei 861234567890001 --restart-s 3; a1=$port
    start_sim a2 --imei 861234567890002 --restart-s 3; a2=$port
    start_sim b1 --imei 861234567890001 --restart-s 3; b1=$port
    start_sim b2 --imei 861234567890002 --restart-s 3; b2=$port
    "$ctl" provision "$template" --values "$values" --port "$a1" --port "$a2" --restart-wait 3.1 --records "$url" \
        >a.out 2>a.err </dev/null &
    local pa=$!
    "$ctl" provision "$template" --values "$values" --port "$b1" --port "$b2" --restart-wait 3.1 --records "$url" \
        >b.out 2>b.err </dev/null &
    local pb=$!
    wait $pa; local ra=$?
    wait $pb; local rb=$?
    rc="$ra/$rb"
    written() { grep -c "^config,writeconfig" "$tmp/$1.tr"; }
    t "two stations on one IMEI at once: one unit written, the other told who holds it" '[ $((ra + rb)) -ge 1 ] && grep -qxF "kx9ctl provision: records go to $url" a.err && [ $(($(written a1) + $(written b1))) -eq 1 ] && [ $(($(written a2) + $(written b2))) -eq 1 ] && [ $(cat a.out b.out | grep -c "  failed  query  the unit is at work on another station ([^,]*, /dev/pts/[0-9]*)$") -eq 2 ]'
    run records --records "$url" --csv
    t "every row present once, none of the unit left alone" '[ $rc -eq 0 ] && [ $(grep -c "^" out) -eq 3 ] && [ $(grep -c ",done,,verified," out) -eq 2 ] && [ $(tail -n +2 out | cut -d, -f6 | sort -u | wc -l) -eq 2 ]'
    t "no password or credential in any output" 'no_secret_in out a.out a.err b.out b.err'
    run records --records "$url" --imei 861234567890002
    t "records --imei from the shared database" '[ $rc -eq 0 ] && [ $(grep -c "861234567890002" out) -eq 1 ]'
    in_server() { "$pg_bin/psql" -h 127.0.0.1 -p "$pg_port" -U kx9 -d line1 -Atc "$1"; }
    t "the claims are given back at the units' end" '[ "$(in_server "SELECT count(*) FROM kx9_unit_claims")" = 0 ]'

    # A role that may log in but has no grant on the table: the start is refused with the
    # database's reason, nothing is sent to the unit.
    in_server "CREATE ROLE clerk LOGIN PASSWORD 'clerk-pw-9'; GRANT CONNECT ON DATABASE line1 TO clerk" >/dev/null
    secrets+=(clerk-pw-9)
    start_sim c1 --imei 861234567890003 --restart-s 1
    PGPASSFILE=/nonexistent run provision "$template" --values "$values" --port "$port" --restart-wait 1.1 \
        --records "postgresql://clerk:clerk-pw-9@127.0.0.1:$pg_port/line1"
    t "a database that refuses the write refuses the start, with its reason" '[ $rc -eq 3 ] && grep -q "^kx9ctl provision: records: postgresql://clerk@127.0.0.1:$pg_port/line1: the database refuses \[42501\]: .*permission denied for table kx9_unit_records" err && [ $(written c1) -eq 0 ] && ! grep -q "spool" err && no_secret_in out err'

    # A password given in the URL is used, never shown; a wrong one is refused without showing it.
    PGPASSFILE=/nonexistent run provision "$template" --values "$values" --port "$a1" --no-verify \
        --records "postgresql://kx9:$pg_password@127.0.0.1:$pg_port/line1"
    t "a password in the URL works and is never printed" '[ $rc -eq 0 ] && grep -q "notice: a password on the command line can be seen" err && grep -qxF "kx9ctl provision: records go to $url" err && no_secret_in out err'
    PGPASSFILE=/nonexistent run records --records "postgresql://kx9:wrong-$pg_password@127.0.0.1:$pg_port/line1"
    t "a wrong password fails without showing it" '[ $rc -eq 3 ] && grep -q "^kx9ctl records: $url: .*password authentication failed" err && ! grep -q "wrong-" err out'

    # The database goes away under a station: the units go on, their records wait in the spool
    # beside the station and reach the database, in order, once it is back.
    start_sim s1 --imei 861234567890001 --restart-s 1 --link "$tmp/station-port"
    "$ctl" provision "$template" --values "$values" --port "$tmp/station-port" --station --restart-wait 1.1 \
        --records "$url" --work-order WO-7 --operator 张三 >st.out 2>st.err </dev/null &
    local station=$!
    wait_until "the first unit" grep -q "861234567890001 done" st.out
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$tmp/pg/data" -m fast stop >/dev/null
    kill "$sim_pid"
    start_sim s2 --imei 861234567890002 --restart-s 1 --link "$tmp/station-port"
    wait_until "the second unit" grep -q "861234567890002 done" st.out
    t "with the database gone the unit is provisioned, its record spooled" 'grep -q "^$tmp/station-port: 861234567890002: record: the database does not answer (.*): the record waits in the spool $tmp/kx9-records-spool.sqlite$" st.err && grep -q "^config,writeconfig" s2.tr'
    run records --records "$url"
    t "records cannot list while the database is away, and says that records wait in the spool" '[ $rc -eq 3 ] && grep -q "^kx9ctl records: the records of 1 more unit wait in the spool $tmp/kx9-records-spool.sqlite, not in this list: " err'
    pg_start
    kill "$sim_pid"
    start_sim s3 --imei 861234567890001 --restart-s 1 --link "$tmp/station-port"
    third_done() { [ "$(grep -c "861234567890001 done" st.out)" -eq 2 ]; }
    wait_until "the third unit" third_done
    kill -TERM $station
    wait $station
    rc=$?
    t "SIGTERM ends the station as Ctrl+C does, and says which" '[ $rc -eq 0 ] && grep -qxF "kx9ctl provision: stopping (SIGTERM): the units at hand are recorded as interrupted" st.err'
    run records --records "$url" --csv
    t "the spooled records reached the database: the second unit done, no interrupted row" '[ $rc -eq 0 ] && [ $(grep -c ",$tmp/station-port,861234567890001,.*,done,,verified,[0-9]*,WO-7,张三.$" out) -eq 2 ] && grep -q ",$tmp/station-port,861234567890002,.*,done,,verified,[0-9]*,WO-7,张三.$" out && ! grep -q ",interrupted," out && ! grep -q "spool" err'

    # The database away at the start: provision refuses to begin, unless the records may wait in
    # the spool; the next program that opens the records delivers them.
    rows_of() { in_server "SELECT count(*) FROM kx9_unit_records WHERE imei = '$1' AND result = '$2'"; }
    local done2 done1
    done2=$(rows_of 861234567890002 done)
    done1=$(rows_of 861234567890001 done)
    eval "$pg_stop" >/dev/null
    start_sim o1 --imei 861234567890002 --restart-s 1
    run provision "$template" --values "$values" --port "$port" --restart-wait 1.1 --records "$url"
    t "the database away at the start: refused, with the way out named" '[ $rc -eq 3 ] && grep -q -- "--spool-if-unreachable starts all the same" err && [ $(written o1) -eq 0 ]'
    run provision "$template" --values "$values" --port "$port" --restart-wait 1.1 --records "$url" --spool-if-unreachable
    t "--spool-if-unreachable: the unit is provisioned, its record spooled" '[ $rc -eq 0 ] && grep -q "the database does not answer: the records wait in the spool $tmp/kx9-records-spool.sqlite" err && [ $(written o1) -eq 1 ]'
    pg_start
    run records --records "$url" --imei 861234567890002
    t "records delivers the spool before it lists" '[ $rc -eq 0 ] && grep -q "^kx9ctl records: the records of 1 unit delivered from the spool" err && [ $(rows_of 861234567890002 done) -eq $((done2 + 1)) ]'

    # The database goes while a unit restarts: its row says interrupted until the spool comes,
    # and then says done, once.
    start_sim o2 --imei 861234567890001 --restart-s 3
    "$ctl" provision "$template" --values "$values" --port "$port" --restart-wait 3.1 --records "$url" \
        >o.out 2>o.err </dev/null &
    local po=$!
    wait_until "the restart" grep -q "861234567890001: restart:" o.err
    eval "$pg_stop" >/dev/null
    wait $po
    rc=$?
    pg_start
    run records --records "$url"
    t "a unit done in an outage is delivered as done, its interrupted row replaced" '[ $rc -eq 0 ] && [ $(rows_of 861234567890001 done) -eq $((done1 + 1)) ] && [ $(rows_of 861234567890001 interrupted) -eq 0 ]'
}

"group_$group"
finish
