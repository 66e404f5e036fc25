#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does nothing when all are present.
# With the argument "web", also those of the browser build and its tests (make web, make test-web).
set -euo pipefail

packages=(g++ make cmake pkg-config freeglut3-dev libglu1-mesa-dev libopenal-dev libgl1-mesa-dri mesa-utils
          xvfb xauth xdotool imagemagick x11-utils libgtest-dev libbenchmark-dev
          clang libclang-rt-14-dev libpng-dev libx11-dev libsdl2-dev file dpkg-dev lintian
          desktop-file-utils appstream man-db groff-base
          libtomlplusplus-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libcpp-httplib-dev
          libutf8proc-dev libseccomp-dev
          postgresql sqlite3 curl nginx-light)
if [[ "${1:-}" == web ]]; then
    # Emscripten and its node modules, GoogleTest's sources for the tests it compiles, the X11
    # misc-fixed font for the bitmap text, and the three browser engines the page is tested in:
    # Chromium, Firefox and WebKit (WebKitGTK's WebDriver with its MiniBrowser).
    packages+=(emscripten node-acorn googletest xfonts-base pcf2bdf chromium firefox-esr webkit2gtk-driver)
    # A Node.js from elsewhere may bundle npm; Debian's npm goes only beside Debian's node.
    command -v node >/dev/null || packages+=(nodejs)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if [[ "${1:-}" == web ]] && ! command -v npm >/dev/null; then
    status=$(dpkg-query -W -f='${Status}' npm 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=(npm)
fi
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
