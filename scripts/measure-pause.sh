#!/usr/bin/env bash
# Measures what a paused game costs, under a virtual X server: the process's CPU time (its threads,
# llvmpipe's among them, included) and how often its main thread woke (voluntary context switches)
# over SECONDS_PAUSED seconds after 'p'.
# Variables: BUILD (build folder, default build), SECONDS_PAUSED (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
paused=${SECONDS_PAUSED:-5}

if [[ -z "${KESTRION_MEASURE_INNER:-}" ]]; then
    make configure BUILD="$build" >/dev/null
    cmake --build "$build" --target kestrion -j "$(nproc)" >/dev/null
    exec env KESTRION_MEASURE_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

source scripts/measure-common.sh pause
# Times the main thread gave up the processor to wait: each is one wake-up after it.
waits() {
    awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"
}

echo "Kestrion paused, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
(cd "$data" && exec 2>>"$scratch/stderr" env XDG_STATE_HOME="$scratch" KESTRION_MUTE=1 \
    ../kestrion -geometry "400x400+40+40") &
game=$!
window=""
for _ in $(seq 200); do
    window=$(xdotool search --name '^Kestrion$' 2>/dev/null | head -n 1 || true)
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "the game's window did not open" >&2; cat "$scratch/stderr" >&2; exit 1; }
sleep 2
xdotool key --window "$window" p
sleep 1

cpu_before=$(cpu_ticks "$game")
waits_before=$(waits "$game")
sleep "$paused"
cpu_after=$(cpu_ticks "$game")
waits_after=$(waits "$game")
awk -v c=$((cpu_after - cpu_before)) -v t="$ticks" -v w=$((waits_after - waits_before)) -v s="$paused" \
    'BEGIN { printf "paused %d s: %.3f s of CPU, %d wake-ups of the main thread\n", s, c / t, w }'
