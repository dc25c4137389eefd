#!/usr/bin/env bash
# kx9ctl normalize / check on the fixtures: exit codes, standard output byte for byte, messages.
# usage: kx9ctl_test.sh KX9CTL DATA_DIR
set -u
ctl=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# expect NAME RC STDOUT_FILE STDERR_TEXT -- ARGS...   (STDOUT_FILE "-" means empty output;
# STDERR_TEXT "*" means any, else the exact first line)
expect() {
    local name=$1 rc=$2 out=$3 err=$4
    shift 5
    "$ctl" "$@" >"$tmp/out" 2>"$tmp/err" <"${STDIN:-/dev/null}"
    local got=$?
    local ok=1
    [ "$got" -eq "$rc" ] || { echo "FAIL $name: exit $got, expected $rc"; ok=0; }
    if [ "$out" = "-" ]; then
        [ ! -s "$tmp/out" ] || { echo "FAIL $name: unexpected output:"; head -c 300 "$tmp/out"; echo; ok=0; }
    elif ! cmp -s "$tmp/out" "$out"; then
        echo "FAIL $name: output differs from $out"; head -c 300 "$tmp/out"; echo; ok=0
    fi
    if [ "$err" != "*" ] && [ "$(head -n 1 "$tmp/err")" != "$err" ]; then
        echo "FAIL $name: stderr '$(head -n 1 "$tmp/err")', expected '$err'"; ok=0
    fi
    [ $ok -eq 1 ] && echo "ok   $name" || failures=$((failures + 1))
}

incomplete='配置数据不完整，未读取任何参数！'

expect "normalize gives the first example back" 0 "$data/doc-first-example.txt" "" -- normalize "$data/doc-first-example.txt"
expect "normalize of the bare document prints the command" 0 "$data/doc-first-example.txt" "" -- normalize "$data/doc-first-example-bare.txt"
expect "normalize gives every kind back byte for byte" 0 "$data/doc-all-kinds.txt" "" -- normalize "$data/doc-all-kinds.txt"
STDIN="$data/doc-all-kinds.txt" expect "normalize reads standard input" 0 "$data/doc-all-kinds.txt" "" -- normalize -
expect "normalize of a cut-off document fails" 1 - "$incomplete" -- normalize "$data/doc-truncated.txt"
expect "normalize of a bad number fails" 1 - "'1x' is not a valid integer value" -- normalize "$data/doc-bad-number.txt"

expect "check passes the first example" 0 - "" -- check "$data/doc-first-example.txt"
expect "check lists every problem" 1 "$data/doc-problems.expected" "" -- check "$data/doc-problems.txt"
expect "check of a cut-off document fails" 1 - "$incomplete" -- check "$data/doc-truncated.txt"

printf 'x%.0s' $(seq 1 1100000) >"$tmp/big.txt"
expect "a file over 1 MiB is refused" 3 - "kx9ctl: $tmp/big.txt: larger than 1024 KiB, not a configuration file" -- normalize "$tmp/big.txt"
STDIN="$tmp/big.txt" expect "standard input over 1 MiB is refused" 3 - "kx9ctl: standard input: larger than 1024 KiB, not a configuration file" -- check -
expect "a missing file" 3 - "kx9ctl: $tmp/none.txt: no such file" -- check "$tmp/none.txt"
expect "a directory" 3 - "kx9ctl: $data: not a regular file" -- normalize "$data"
: >"$tmp/empty.txt"
expect "an empty file" 1 - "$incomplete" -- normalize "$tmp/empty.txt"
# Names outside the ANSI code page reach the file on Windows too, and messages show them intact.
cp "$data/doc-first-example.txt" "$tmp/配置一.txt"
expect "a file named in Chinese" 0 "$data/doc-first-example.txt" "" -- normalize "$tmp/配置一.txt"
expect "a missing file named in Chinese" 3 - "kx9ctl: $tmp/配置二.txt: no such file" -- check "$tmp/配置二.txt"
cp "$data/doc-first-example.txt" "$tmp/-dash.txt"
pushd "$tmp" >/dev/null
expect "a file named like an option after --" 0 "$data/doc-first-example.txt" "" -- normalize -- -dash.txt
popd >/dev/null

# Line breaks as the window's import makes them: a lone LF or CR inside a template becomes CR LF.
LC_ALL=C sed 's/"upprot":\["/"upprot":["a\r\nb\r\nc/' "$data/doc-first-example.txt" >"$tmp/crlf.txt"
LC_ALL=C sed 's/"upprot":\["/"upprot":["a\nb\nc/' "$data/doc-first-example.txt" >"$tmp/lf.txt"
LC_ALL=C sed 's/"upprot":\["/"upprot":["a\rb\rc/' "$data/doc-first-example.txt" >"$tmp/cr.txt"
grep -q $'a\r\nb' "$tmp/crlf.txt" || { echo "FAIL the CR LF fixture"; failures=$((failures + 1)); }
expect "normalize turns lone LF into CR LF" 0 "$tmp/crlf.txt" "" -- normalize "$tmp/lf.txt"
expect "normalize turns lone CR into CR LF" 0 "$tmp/crlf.txt" "" -- normalize "$tmp/cr.txt"
STDIN="$tmp/lf.txt" expect "standard input too" 0 "$tmp/crlf.txt" "" -- normalize -
expect "a file edited on Linux is the same configuration" 0 - "" -- diff "$tmp/lf.txt" "$tmp/crlf.txt"
expect "and checks alike" 0 - "" -- check "$tmp/lf.txt"

# Control characters of a file never reach the terminal raw.
LC_ALL=C sed 's/"passon":1/"passon":1\x1b]0;owned\x07/' "$data/doc-first-example.txt" >"$tmp/esc.txt"
for c in normalize check; do
    "$ctl" $c "$tmp/esc.txt" >"$tmp/out" 2>"$tmp/err"
    got=$?
    if [ $got -eq 1 ] && [ -s "$tmp/err" ] && ! LC_ALL=C grep -q $'[\x1b\x07]' "$tmp/out" "$tmp/err"; then
        echo "ok   $c shows a file's control characters escaped"
    else
        echo "FAIL $c shows a file's control characters escaped (exit $got)"; cat -v "$tmp/err"; failures=$((failures + 1))
    fi
done

# Standard output that cannot be written.
if [ -w /dev/full ]; then
    "$ctl" normalize "$data/doc-first-example.txt" >/dev/full 2>"$tmp/err"
    got=$?
    [ $got -eq 3 ] && echo "ok   output that cannot be written: exit 3" || { echo "FAIL output to /dev/full: exit $got"; failures=$((failures + 1)); }
fi

expect "no command" 2 - "*" --
expect "unknown command" 2 - "kx9ctl: unknown command 'frob'" -- frob x
expect "no file" 2 - "usage: kx9ctl normalize FILE" -- normalize
expect "two files" 2 - "usage: kx9ctl check FILE" -- check a b
expect "unknown option" 2 - "kx9ctl normalize: unknown option --pretty" -- normalize --pretty x
"$ctl" --help >"$tmp/help" && grep -q '^  normalize FILE' "$tmp/help" && grep -q '^  check FILE' "$tmp/help" \
    && echo "ok   program help" || { echo "FAIL program help"; failures=$((failures + 1)); }
for c in normalize check; do
    "$ctl" $c --help >"$tmp/help" && head -n 1 "$tmp/help" | grep -qx "usage: kx9ctl $c FILE" \
        && echo "ok   $c help" || { echo "FAIL $c help"; failures=$((failures + 1)); }
done
# Every help names the exit statuses it gives.
for c in "" ports query read write reset diff normalize check; do
    "$ctl" $c --help >"$tmp/help"
    if grep -qi "exit status" "$tmp/help" && grep -q "2 usage error" "$tmp/help" && { [ "$c" = ports ] || grep -q "3 " "$tmp/help"; }; then
        echo "ok   ${c:-program} help names the exit statuses"
    else
        echo "FAIL ${c:-program} help names the exit statuses"; failures=$((failures + 1))
    fi
done

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
