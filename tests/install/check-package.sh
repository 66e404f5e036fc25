#!/usr/bin/env bash
# Checks a built package: its control fields, that it holds every file an install needs where
# Debian wants it, and that lintian finds no error in it. check-package.sh <package folder>.
set -euo pipefail
out=$1
deb=$(ls "$out"/kestrion_*_amd64.deb)
fail=0

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libglut libsdl2 libc6 libstdc++6; do
    [[ $depends == *"$library"* ]] || { echo "FAIL: Depends lacks $library"; fail=1; }
done
[[ $(dpkg-deb -f "$deb" Section) == games ]] || { echo "FAIL: section is not games"; fail=1; }

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/games/kestrion ./usr/share/games/kestrion/stars.bmp \
    ./usr/share/games/kestrion/ship.geo ./usr/share/games/kestrion/ship.tex \
    ./usr/share/applications/kestrion.desktop ./usr/share/icons/hicolor/32x32/apps/kestrion.png \
    ./usr/share/icons/hicolor/256x256/apps/kestrion.png ./usr/share/man/man6/kestrion.6.gz \
    ./usr/share/doc/kestrion/copyright ./usr/share/doc/kestrion/changelog.Debian.gz; do
    grep -qx "$path" <<<"$listing" || { echo "FAIL: the package lacks $path"; fail=1; }
done
grep -q '^./usr/share/metainfo/.*\.metainfo\.xml$' <<<"$listing" ||
    { echo "FAIL: the package lacks its metainfo"; fail=1; }

# lintian's warnings are printed for the record; an error fails the check.
report=$(lintian --no-cfg --display-info "$deb" 2>&1 || true)
[[ -n $report ]] && echo "$report"
if grep -q '^E:' <<<"$report"; then
    echo "FAIL: lintian reports errors"
    fail=1
fi
exit $fail
