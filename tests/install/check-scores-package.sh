#!/usr/bin/env bash
# Checks the score server's package: its control fields, its files, lintian, its manual page and
# systemd unit, and the server itself started from the package beside the game's data, taking a
# replay with curl. check-scores-package.sh <its package folder> <the game's package folder> <replay>
set -euo pipefail
out=$1
game=$2
replay=$3
deb=$(ls "$out"/kestrion-scores_*_amd64.deb)
gamedeb=$(ls "$game"/kestrion_*_amd64.deb)
fail=0

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in "kestrion (= $(dpkg-deb -f "$gamedeb" Version))" libsqlite3 libpq5 libssl3 libcpp-httplib; do
    [[ $depends == *"$needed"* ]] || { echo "FAIL: Depends lacks $needed"; fail=1; }
done
# The server plays replays with the simulation alone: no sound, pad or image library of its own.
for unneeded in libopenal libsdl2 libpng; do
    [[ $depends != *"$unneeded"* ]] || { echo "FAIL: Depends names $unneeded"; fail=1; }
done
[[ $(dpkg-deb -f "$deb" Section) == net ]] || { echo "FAIL: section is not net"; fail=1; }

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/kestrion-scores ./usr/share/man/man1/kestrion-scores.1.gz \
    ./usr/lib/systemd/system/kestrion-scores.service ./usr/share/doc/kestrion-scores/copyright \
    ./usr/share/doc/kestrion-scores/changelog.Debian.gz; do
    grep -qx "$path" <<<"$listing" || { echo "FAIL: the package lacks $path"; fail=1; }
done

report=$(lintian --no-cfg --display-info "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[[ -n $report ]] && echo "$report"
if grep -q '^E:' <<<"$report"; then
    echo "FAIL: lintian reports errors"
    fail=1
fi

# Both packages in one tree, as an install lays them out.
root=$out/installed
rm -rf "$root"
dpkg-deb -x "$gamedeb" "$root"
dpkg-deb -x "$deb" "$root"

page=$root/usr/share/man/man1/kestrion-scores.1.gz
warnings=$( { LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >/dev/null; } 2>&1)
[[ -z $warnings ]] || { echo "FAIL: the manual page renders with warnings: $warnings"; fail=1; }

unit=$root/usr/lib/systemd/system/kestrion-scores.service
for setting in DynamicUser=yes StateDirectory=kestrion-scores ProtectSystem=strict \
    NoNewPrivileges=yes 'WantedBy=multi-user.target'; do
    grep -qx "$setting" "$unit" || { echo "FAIL: the unit lacks $setting"; fail=1; }
done
if command -v systemd-analyze >/dev/null; then
    # Verified as it stands, but for the program's place in this tree.
    sed "s|/usr/bin/kestrion-scores|$root/usr/bin/kestrion-scores|" "$unit" >"$out/kestrion-scores.service"
    systemd-analyze verify --man=no "$out/kestrion-scores.service" ||
        { echo "FAIL: systemd-analyze does not verify the unit"; fail=1; }
    systemd-analyze security --offline=true --no-pager "$out/kestrion-scores.service" | tail -n 1
fi

# The packaged server finds the game's data where the game's package puts it.
"$root/usr/bin/kestrion-scores" --listen 127.0.0.1:0 --db "sqlite:$out/scores.db" \
    >"$out/server.out" 2>"$out/server.err" &
server=$!
for _ in $(seq 100); do
    grep -q listening "$out/server.out" 2>/dev/null && break
    kill -0 $server 2>/dev/null || break
    sleep 0.1
done
port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\).*|\1|p' "$out/server.out")
if [[ -z $port ]]; then
    echo "FAIL: the packaged server did not start: $(cat "$out/server.err")"
    exit 1
fi
answer=$(curl -s -w ' %{http_code}' --data-binary @"$replay" "http://127.0.0.1:$port/v1/games?name=packaged")
echo "POST /v1/games: $answer"
[[ $answer == *'"score":'*' 201' ]] || { echo "FAIL: the packaged server did not take the replay"; fail=1; }
listed=$(curl -s "http://127.0.0.1:$port/v1/scores")
[[ $listed == *'"name":"packaged"'* ]] || { echo "FAIL: the table does not list it: $listed"; fail=1; }
kill -TERM $server
wait $server || { echo "FAIL: the server did not end well on SIGTERM"; fail=1; }
exit $fail
