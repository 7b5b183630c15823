#!/bin/sh
# Runs a command with a PostgreSQL server of its own: a fresh cluster in a
# temporary directory, listening only on a Unix socket there. The server
# refuses to run as root: run as root, the cluster belongs to the postgres
# user; run as anyone else, to that user. The connection string
# is in FROTHLET_TEST_POSTGRES; the server and its files are gone afterwards.
#   sh with-postgres.sh COMMAND [ARG]...
set -eu
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "with-postgres: PostgreSQL is not installed" >&2; exit 1; }
as_postgres() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
dir=$(mktemp -d /tmp/frothlet-pg.XXXXXX)
cleanup() {
    as_postgres "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
chmod 755 "$dir"
if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
as_postgres "$bindir/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
# No TCP at all: only the socket in the temporary directory.
as_postgres "$bindir/pg_ctl" -D "$dir/data" -w -t 60 -l "$dir/server.log" \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c max_connections=200" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
export FROTHLET_TEST_POSTGRES="host=$dir dbname=postgres user=postgres"
# Bounded: a server left behind by a killed run is stopped by the trap, and
# the command itself is the test's own business (ctest gives it a time-out).
status=0
"$@" || status=$?
exit $status
