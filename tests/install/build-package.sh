#!/usr/bin/env bash
# Builds the Debian package of a build tree into a folder of its own and unpacks it there, without
# installing it: build-package.sh <build folder> <output folder> [<cpack> [<config> <name>]], the
# game's package by default, the score server's with CPackScoresConfig.cmake kestrion-scores.
set -euo pipefail
build=$1
out=$2
cpack=${3:-cpack}
config=${4:-CPackConfig.cmake}
name=${5:-kestrion}
rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB --config "$build/$config" -B "$out" >"$out/cpack.log" || {
    cat "$out/cpack.log"
    exit 1
}
debs=("$out"/"$name"_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "no package in $out" >&2; exit 1; }
dpkg-deb -x "${debs[0]}" "$out/root"
echo "built and unpacked ${debs[0]}"
