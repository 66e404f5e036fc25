#!/usr/bin/env bash
# Runs each reader's fuzz target for a while, seeded with our own small files and, when a build has
# made them, the game's generated data files. Usage: fuzz/run.sh <fuzz build dir> <data dir> <seconds>
set -euo pipefail
# Absolute: the submission target works in the data folder, as the server's verifiers do.
build=$(cd "$1" && pwd)
data=$2
seconds=$3
here=$(cd "$(dirname "$0")" && pwd)
corpus=$build/corpus
crashes=$build/crashes
mkdir -p "$corpus/bitmap" "$corpus/model" "$corpus/model-diff" "$corpus/wave" "$corpus/replay" \
    "$corpus/submission" "$corpus/settings" "$crashes"

cp "$here"/seeds/bitmap/* "$corpus/bitmap/"
cp "$here"/seeds/model/* "$corpus/model/"
cp "$here"/seeds/model/* "$corpus/model-diff/"
cp "$here"/seeds/wave/* "$corpus/wave/"
cp "$here"/../tests/golden/*.kreplay "$corpus/replay/"
# A submission: the name's length in one byte, the name, then the replay.
for replay in "$here"/../tests/golden/*.kreplay; do
    { printf '\005Ada 7'; cat "$replay"; } >"$corpus/submission/$(basename "$replay")"
done
printf '\024Zo\303\253 the tester, 20 ch' >"$corpus/submission/name-only"
cp "$here"/seeds/settings/* "$corpus/settings/"
shopt -s nullglob
for image in "$data"/*.bmp; do
    cp "$image" "$corpus/bitmap/"
done
for sound in "$data"/*.wav; do
    cp "$sound" "$corpus/wave/"
done
if [[ -f $data/ship.geo && -f $data/ship.tex ]]; then
    # The model target takes both files in one input, split at a zero byte.
    { cat "$data/ship.geo"; printf '\0'; cat "$data/ship.tex"; } > "$corpus/model/generated"
    # The differential target reads its whole input as either file.
    cp "$data/ship.geo" "$data/ship.tex" "$corpus/model-diff/"
fi

# Long enough for the largest generated image to go in whole.
max_len=1048576 # bytes
# A single allocation this large is a finding: at most max_len bytes decode to some 32 MB.
malloc_limit=64 # megabytes
rss_limit=1024  # megabytes
# The submission target plays replays with the game's data, as the server does.
KESTRION_DATA_DIR=$(cd "$data" 2>/dev/null && pwd || echo "$data")
export KESTRION_DATA_DIR
for pair in bitmap:bitmap_file_fuzzer model:ship_model_fuzzer model-diff:ship_model_diff_fuzzer \
    wave:wave_file_fuzzer replay:replay_fuzzer submission:submission_fuzzer \
    settings:settings_file_fuzzer; do
    dir=${pair%%:*}
    target=${pair#*:}
    echo "== $target for $seconds s"
    log=$build/$target.log
    status=0
    dict=()
    if [[ -f $here/$dir.dict ]]; then
        dict=(-dict="$here/$dir.dict")
    fi
    "$build/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -max_len=$max_len -timeout=10 \
        -malloc_limit_mb=$malloc_limit -rss_limit_mb=$rss_limit \
        -print_final_stats=1 -artifact_prefix="$crashes/$target-" "$corpus/$dir" >"$log" 2>&1 ||
        status=$?
    grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)|DONE|SUMMARY' "$log" || true
    if [[ $status -ne 0 ]]; then
        tail -n 40 "$log" >&2
        echo "$target failed with status $status; its input is in $crashes" >&2
        exit "$status"
    fi
done
