#!/usr/bin/env bash
# Renews docs/screenshot.png: builds the game, starts it under a virtual X server in its data folder,
# waits for its window to settle and captures the window.
# Variables: BUILD (build folder, default build), SETTLE (seconds to wait after the window shows, default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
settle=${SETTLE:-2}
# Only the game and its data: nothing else needs to build for a picture of it.
make configure BUILD="$build"
cmake --build "$build" --target kestrion -j "$(nproc)"
mkdir -p docs
out="$(pwd)/docs/screenshot.png"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    cd "$1/data"
    ../kestrion &
    game=$!
    trap "kill $game 2>/dev/null || true" EXIT
    window=$(timeout 60 xdotool search --sync --name "^Kestrion$" | head -n 1)
    sleep "$2"
    import -window "$window" "$3"
' screenshot "$build" "$settle" "$out"
echo "wrote $out"
