# A throwaway PostgreSQL server for the kx9ctl tests (sourced after harness.sh): a cluster in the
# scratch folder on a port of its own, listening on 127.0.0.1 only, run as an unprivileged user
# when the test runs as root. start_postgres starts it (exit 77 where the server programs are not
# installed) and sets $url, $pg_port and PGPASSFILE; pg_start starts it again after a stop; the
# script's cleanup_more stops it with "eval $pg_stop".
pg_bin=""
pg_as=()
pg_port=""
pg_password="kx9-pg-$RANDOM$RANDOM"

pg_start() {
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$tmp/pg/data" -l "$tmp/pg/log" -w -t 30 \
        -o "-p $pg_port -k $tmp/pg -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
}

start_postgres() {
    pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
        pg_bin=$(dirname "$(command -v initdb 2>/dev/null || echo /none/initdb)")
    fi
    if [ ! -x "$pg_bin/initdb" ] || [ ! -x "$pg_bin/pg_ctl" ] || [ ! -x "$pg_bin/createdb" ]; then
        echo "SKIP: the PostgreSQL server programs (initdb, pg_ctl, createdb) are not installed"
        exit 77
    fi
    mkdir -p "$tmp/pg"
    printf '%s\n' "$pg_password" >"$tmp/pg/pwfile"
    if [ "$(id -u)" -eq 0 ]; then
        # The server refuses to run as root.
        pg_as=(runuser -u nobody --)
        chmod 755 "$tmp"
        chown -R nobody "$tmp/pg"
    fi
    "${pg_as[@]}" "$pg_bin/initdb" -D "$tmp/pg/data" -U kx9 --pwfile="$tmp/pg/pwfile" --no-sync \
        --auth-host=scram-sha-256 --auth-local=trust >"$tmp/pg/initdb.log" 2>&1 ||
        { echo "FAIL initdb"; cat "$tmp/pg/initdb.log"; exit 1; }
    rm -f "$tmp/pg/pwfile"
    local try
    for try in 1 2 3 4 5; do
        pg_port=$((20000 + RANDOM % 20000))
        if pg_start; then
            pg_stop="${pg_as[*]} $pg_bin/pg_ctl -D $tmp/pg/data -m immediate stop"
            break
        fi
        pg_port=""
    done
    [ -n "$pg_port" ] || { echo "FAIL the PostgreSQL server does not start"; cat "$tmp/pg/log"; exit 1; }
    # The clients find the password where libpq looks for it.
    printf '127.0.0.1:%s:*:kx9:%s\n' "$pg_port" "$pg_password" >"$tmp/pgpass"
    chmod 600 "$tmp/pgpass"
    export PGPASSFILE=$tmp/pgpass
    "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U kx9 line1 || { echo "FAIL createdb"; exit 1; }
    url=postgresql://kx9@127.0.0.1:$pg_port/line1
}
