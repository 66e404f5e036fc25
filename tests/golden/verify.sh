#!/bin/sh
# Verifies a golden replay with the game and checks the score it earns against the one kept beside
# it (NAME.score, written by make golden).
# Usage: verify.sh KESTRION REPLAY
set -eu
game=$1
replay=$2
expected=$(cat "${replay%.kreplay}.score")
line=$("$game" --verify "$replay")
echo "$line"
case "$line" in
*"; $expected") ;;
*)
    echo "expected the score: $expected" >&2
    exit 1
    ;;
esac
