#!/usr/bin/env bash
# Measures, in one run and under one virtual X server, the game drawing without a cap (--fps 0,
# as every frame was drawn before frames were paced) and paced (the default): the process's CPU
# time per second of play (its threads, llvmpipe's among them, included), the frames it shows a
# second, at 400 x 400, and the time from a key press to the frame that shows it.
# Variables: BUILD (build folder, default build), SECONDS_OF_PLAY (default 30), PRESSES (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
play=${SECONDS_OF_PLAY:-30}
presses=${PRESSES:-20}

if [[ -z "${KESTRION_MEASURE_INNER:-}" ]]; then
    make configure BUILD="$build" >/dev/null
    cmake --build "$build" --target kestrion kestrion_swap_counter key_latency -j "$(nproc)" >/dev/null
    exec env KESTRION_MEASURE_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

source scripts/measure-common.sh pacing
counter_library="$(pwd)/$build/bench/libkestrion_swap_counter.so"
swaps() {
    od -An -t u8 "$1" | tr -d ' '
}

echo "Kestrion frame pacing, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "renderer: $(glxinfo -B 2>/dev/null | sed -n 's/.*OpenGL renderer string: //p')"
# Starts the game with the given options at its own place on the screen; sets game and window.
start_game() {
    local left=$1
    shift
    (cd "$data" && exec 2>>"$scratch/stderr" env LD_PRELOAD="$counter_library" KESTRION_SWAP_COUNT_FILE="$count_file" \
        XDG_STATE_HOME="$scratch" KESTRION_MUTE=1 ../kestrion -geometry "400x400+$left+40" "$@") &
    game=$!
    window=""
    for _ in $(seq 200); do
        for id in $(xdotool search --name '^Kestrion$' 2>/dev/null); do
            geometry=$(xdotool getwindowgeometry --shell "$id" | tr '\n' ' ')
            [[ "$geometry" == *"X=$left Y=40 WIDTH=400 HEIGHT=400"* ]] && window=$id
        done
        [[ -n "$window" ]] && return
        sleep 0.1
    done
    echo "the game's window did not open" >&2
    exit 1
}
stop_game() {
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=""
}

printf '%-16s %12s %12s   %s\n' "mode" "CPU s/s" "frames/s" "key press to frame shown"
run=0
for mode in "--fps 0" "paced"; do
    options=()
    [[ "$mode" == "--fps 0" ]] && options=(--fps 0)
    left=$((40 + 440 * run))
    run=$((run + 1))
    count_file="$scratch/swaps-$run"
    start_game "$left" "${options[@]}"
    sleep 2 # past the first frames
    cpu0=$(cpu_ticks "$game") swaps0=$(swaps "$count_file") t0=$(date +%s.%N)
    sleep "$play"
    cpu1=$(cpu_ticks "$game") swaps1=$(swaps "$count_file") t1=$(date +%s.%N)
    stop_game
    # A fresh game for the key presses, while its ship is alive to turn round.
    start_game "$left" "${options[@]}"
    sleep 1
    latency=$("$build/bench/key_latency" "$window" "$presses")
    stop_game
    awk -v m="$mode" -v c0="$cpu0" -v c1="$cpu1" -v s0="$swaps0" -v s1="$swaps1" -v t0="$t0" \
        -v t1="$t1" -v hz="$ticks" -v l="${latency#key to frame: }" \
        'BEGIN { w = t1 - t0; printf "%-16s %12.3f %12.1f   %s\n", m, (c1 - c0) / hz / w, (s1 - s0) / w, l }'
done
