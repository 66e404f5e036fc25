#!/usr/bin/env bash
# A private PostgreSQL server for the score server's tests, in a folder of its own with its socket
# there and no TCP port: postgres.sh start FOLDER, postgres.sh restart FOLDER (the data kept),
# postgres.sh stop FOLDER.
# Starting always succeeds: FOLDER/status says "ready", or "unavailable: WHY" for the tests to skip
# with (or to fail with, where KESTRION_REQUIRE_POSTGRES is set, as in CI).
set -uo pipefail
action=$1
folder=$2

bindir=""
if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
    bindir=$(dirname "$(command -v initdb)")
else
    # Debian keeps the server's programs out of PATH, one folder a major version.
    for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V); do
        [[ -x $candidate/initdb ]] && bindir=$candidate
    done
fi

# PostgreSQL refuses to run as root: as root, its own user runs it.
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
    as_owner=(runuser -u postgres --)
fi

unavailable() {
    echo "unavailable: $1" >"$folder/status"
    echo "PostgreSQL cannot be started for the tests: $1"
    exit 0
}

case $action in
start)
    if [[ -d $folder/data ]]; then
        "${as_owner[@]}" "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1
    fi
    rm -rf "$folder"
    mkdir -p "$folder"
    [[ -n $bindir ]] || unavailable "no initdb (Debian's package postgresql installs it)"
    if [[ ${#as_owner[@]} -gt 0 ]]; then
        id postgres >/dev/null 2>&1 || unavailable "running as root and there is no user postgres"
        chown postgres "$folder"
    fi
    chmod 700 "$folder"
    "${as_owner[@]}" "$bindir/initdb" -D "$folder/data" -U kestrion --auth=trust -E UTF8 \
        --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 ||
        unavailable "initdb failed: $(tail -n 1 "$folder/initdb.log")"
    # Only the folder's socket: nothing listens on the network, and clusters of several build
    # folders do not meet.
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 120 \
        -o "-k $folder -c listen_addresses= -c max_connections=300" start >/dev/null 2>&1 ||
        unavailable "the server did not start: $(tail -n 1 "$folder/server.log" 2>/dev/null)"
    echo ready >"$folder/status"
    echo "PostgreSQL ($("$bindir/postgres" --version)) is ready in $folder"
    ;;
restart)
    # Stopped at once, as a crash or an operator's restart ends every connection, and started
    # again on the same data.
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 120 \
        -m immediate -o "-k $folder -c listen_addresses= -c max_connections=300" restart \
        >/dev/null 2>&1 || { echo "PostgreSQL did not start again in $folder" >&2; exit 1; }
    ;;
stop)
    # The data goes with the folder: nothing needs writing out first.
    if [[ -n $bindir && -d $folder/data ]]; then
        "${as_owner[@]}" "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1
    fi
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 start|restart|stop FOLDER" >&2
    exit 2
    ;;
esac
