#!/usr/bin/env bash
# Builds the Debian package of a build tree into a folder of its own and unpacks it there, without
# installing it: build-package.sh <build folder> <output folder> [<cpack>].
set -euo pipefail
build=$1
out=$2
cpack=${3:-cpack}
rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" || {
    cat "$out/cpack.log"
    exit 1
}
debs=("$out"/kestrion_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "no package in $out" >&2; exit 1; }
dpkg-deb -x "${debs[0]}" "$out/root"
echo "built and unpacked ${debs[0]}"
