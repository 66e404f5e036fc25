#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does nothing when all are present.
set -euo pipefail

packages=(g++ make cmake pkg-config freeglut3-dev libglu1-mesa-dev libopenal-dev libgl1-mesa-dri mesa-utils
          xvfb xauth xdotool imagemagick x11-utils libgtest-dev libbenchmark-dev
          clang libclang-rt-14-dev libpng-dev libx11-dev file dpkg-dev lintian
          desktop-file-utils appstream man-db groff-base)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

line="apt-get update && apt-get install -y ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        sudo sh -c "$line"
        exit 0
    fi
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root: $line" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
