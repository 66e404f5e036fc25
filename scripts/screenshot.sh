#!/usr/bin/env bash
# Renews docs/screenshot.png: builds the game, starts it under a virtual X server in its data folder,
# waits for its window to settle, fires a few shots and captures the window.
# Variables: BUILD (build folder, default build), SETTLE (seconds to wait after the window shows, default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
settle=${SETTLE:-1}
# Only the game and its data: nothing else needs to build for a picture of it.
make configure BUILD="$build"
cmake --build "$build" --target kestrion -j "$(nproc)"
mkdir -p docs
out="$(pwd)/docs/screenshot.png"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    cd "$1/data"
    # The window of a first start, not the one kept from earlier runs.
    ../kestrion --no-record -geometry 400x400 &
    game=$!
    trap "kill $game 2>/dev/null || true" EXIT
    window=$(timeout 60 xdotool search --sync --name "^Kestrion$" | head -n 1)
    sleep "$2"
    # A little play, so the picture shows shots in flight and the enemy fighters closing in.
    for shot in 1 2 3 4 5 6; do
        xdotool key --window "$window" space
        sleep 0.4
    done
    for turn in $(seq 40); do
        xdotool key --window "$window" Right
    done
    sleep 2.5
    import -window "$window" "$3"
' screenshot "$build" "$settle" "$out"
echo "wrote $out"
