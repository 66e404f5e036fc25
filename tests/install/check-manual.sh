#!/usr/bin/env bash
# Renders a manual page as man does and fails on any warning from the formatter, or on a section
# the page must have and lacks. check-manual.sh <page>.
set -euo pipefail
page=$1
warnings=$( { LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >/dev/null; } 2>&1)
if [[ -n $warnings ]]; then
    echo "$warnings"
    exit 1
fi
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS KEYS FILES ENVIRONMENT "EXIT STATUS"; do
    grep -q "^$section" <<<"$text" || { echo "the page lacks $section"; exit 1; }
done
for mention in KESTRION_DATA_DIR Esc F11 F12 XDG_PICTURES_DIR --shot ship.geo window.toml ALSOFT_LOGLEVEL \
    settings.toml; do
    grep -q -- "$mention" <<<"$text" || { echo "the page does not mention $mention"; exit 1; }
done
