#!/usr/bin/env bash
# A credential holding a separator shifts the reader, which then fails at a later number. No output
# of any command may carry a byte of the credential: the distinctive "Zq7781x" must never appear.
# usage: kx9ctl_secrets_test.sh KX9CTL KX9SIM DATA_DIR
set -u
. "$(dirname "$0")/harness.sh" "$1" "$2" "$3"
mark=Zq7781x

# One file per credential field of device-a.txt, each value shifting the members after it.
# Only the password's shift is valid JSON (a device stores and returns it); the others are files.
shift_file() {  # NAME FROM TO
    local from=$2 to=$3
    python3 - "$data/device-a.txt" "$tmp/$1.txt" "$from" "$to" <<'PY'
import sys
src, dst, old, new = sys.argv[1:]
text = open(src, 'rb').read()
assert text.count(old.encode()) == 1, old
open(dst, 'wb').write(text.replace(old.encode(), new.encode()))
PY
}
shift_file psw '"Kx9#2024"' '"pw\",'"$mark"'"'  # JSON: the text pw",Zq7781x
shift_file basic '2,"","Content-Type' "2,\"u\",\"h\",$mark\",\"Content-Type"
shift_file accessid '"kx9AccessId"' "\"i\",\"s\",\"v\",$mark\""
shift_file accesssecr '"kx9AccessSecret0001"' "\"s\",\"v\",$mark\""
shift_file apikey '"Kx9ApiKeyDemo0123456789"' "\"k\",\"i\",$mark\""

# verdict NAME RC CONDITION: after a command whose output is in $tmp/out and $tmp/err.
verdict() {
    if eval "$3"; then
        echo "ok   $1"
    else
        echo "FAIL $1 (exit $2)"
        sed 's/^/  out: /' "$tmp/out" | head -n 20
        sed 's/^/  err: /' "$tmp/err" | head -n 20
        failures=$((failures + 1))
    fi
}

# never_shown NAME ARGS... : the command fails and its output holds no byte of the credential.
never_shown() {
    local name=$1
    shift
    "$ctl" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
    local rc=$?
    verdict "$name" $rc '[ $rc -ne 0 ] && ! grep -q "$mark" "$tmp/out" "$tmp/err"'
}

for f in psw basic accessid accesssecr apikey; do
    grep -q "$mark" "$tmp/$f.txt" || { echo "FAIL $f: fixture"; failures=$((failures + 1)); }
    never_shown "$f: check" check "$tmp/$f.txt"
    never_shown "$f: normalize" normalize "$tmp/$f.txt"
    never_shown "$f: diff" diff "$tmp/$f.txt" "$data/device-a.txt"
    never_shown "$f: diff --json" diff "$data/device-a.txt" "$tmp/$f.txt" --json
    never_shown "$f: write refuses before sending" write "$tmp/$f.txt" --port /dev/null
    never_shown "$f: write --json" write "$tmp/$f.txt" --port /dev/null --json
done

# An entry of a kind the reader does not know: the document reads, the channel's page gets nothing
# of it, standard error says so, and nothing of its values shows.
python3 - "$data/device-a.txt" "$tmp/kind.txt" "$mark" <<'PY'
import sys
src, dst, mark = sys.argv[1:]
text = open(src, 'rb').read()
assert text.count(b'["mqtt",') == 1 and text.count(b'"Kx9#2024"') == 1
open(dst, 'wb').write(text.replace(b'["mqtt",', b'["MQTT",').replace(b'"Kx9#2024"', b'"' + mark.encode() + b'"'))
PY
noted() {  # NAME ARGS... : the command succeeds, says it could not read the kind, shows no value of it
    local name=$1
    shift
    "$ctl" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
    local rc=$?
    verdict "$name" $rc '[ $rc -eq 0 ] && ! grep -q "$mark" "$tmp/out" "$tmp/err" && grep -qF "kx9ctl: 网络通道参数 / 通道2：类型“MQTT”无法识别，此通道的参数未读取" "$tmp/err"'
}
noted "kind: check" check "$tmp/kind.txt"
start_sim kinds --config "$tmp/kind.txt"
noted "kind: device read" read --port "$port" --timeout 2
noted "kind: device read --json" read --port "$port" --timeout 2 --json

# A device whose stored document holds the shifting password: read, and the read-back of a write.
start_sim holder --config "$tmp/psw.txt"
never_shown "device: read" read --port "$port" --timeout 2
never_shown "device: read --json" read --port "$port" --timeout 2 --json
never_shown "device: read -o" read --port "$port" --timeout 2 -o "$tmp/copy.txt"
start_sim keeper --config "$tmp/psw.txt" --store-other --restart-s 0
never_shown "device: write --verify" write "$data/device-b.txt" --port "$port" --verify --restart-wait 0 --timeout 2
never_shown "device: write --verify --json" write "$data/device-b.txt" --port "$port" --verify --restart-wait 0 --timeout 2 --json

# The same document as another writer of JSON lays it out: the reader refuses it, and nothing of it
# shows in the message.
python3 - "$tmp/psw.txt" "$tmp/pretty.txt" <<'PY'
import json, sys
text = open(sys.argv[1], 'rb').read().decode('gbk')
prefix = 'config,writeconfig,'
doc = json.loads(text[len(prefix):])
open(sys.argv[2], 'wb').write(json.dumps(doc, indent=2, ensure_ascii=False).encode('gbk'))
PY
start_sim pretty --config "$tmp/pretty.txt"
never_shown "device: pretty-printed read" read --port "$port" --timeout 2
never_shown "device: pretty-printed read --json" read --port "$port" --timeout 2 --json

# Answers that hold a channel entry: shown with the credential masked where it stands.
entry='["mqtt","300","1800","h","1883","u","'"$mark"'",0,"s","p",0,0,1,"","","tcp",""]'
start_sim entry --answer "rrpc,getimei=+IMEI: 861234567890123 $entry\\r\\n"
for json in "" --json; do
    "$ctl" query imei --port "$port" $json >"$tmp/out" 2>"$tmp/err" </dev/null
    if [ $? -eq 0 ] && ! grep -q "$mark" "$tmp/out" "$tmp/err" && grep -qF '******' "$tmp/out"; then
        echo "ok   device: an answer holding an entry ${json:-(plain)}"
    else
        echo "FAIL device: an answer holding an entry ${json:-(plain)}"
        sed 's/^/  out: /' "$tmp/out"
        failures=$((failures + 1))
    fi
done
start_sim entry2 --answer "rrpc,getimei=+IMEI: $entry\x01\r\n"
never_shown "device: not a reply holding an entry" query imei --port "$port" --timeout 1

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
