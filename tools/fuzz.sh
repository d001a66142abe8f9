#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, ASan and UBSan) and runs each for a
# while, two at a time. The committed seeds in fuzz/corpus/<target> are read, never written;
# what a run learns goes to build/fuzz/corpus/<target>, and a crash is kept in build/fuzz/crashes.
#
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#   tools/fuzz.sh            # CI: 10 s per target
#   tools/fuzz.sh 600        # the long run: 10 minutes per target
#   tools/fuzz.sh 60 scene font
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
shift || true
all=(scene prefab material mesh anim_clip animator settings json input_script image font sound store
     stored_values race_data)
targets=("${@:-${all[@]}}")
[ $# -eq 0 ] && targets=("${all[@]}")
jobs="${FUZZ_JOBS:-2}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p build/fuzz/crashes
run_one() {
    local t="$1" work="build/fuzz/corpus/$1" seeds=("fuzz/corpus/$1")
    mkdir -p "$work"
    # The game's own font, from the fonts-dejavu-core package, seeds the font target.
    [ "$t" = font ] && [ -d /usr/share/fonts/truetype/dejavu ] && seeds+=(/usr/share/fonts/truetype/dejavu)
    if build/fuzz/fuzz/"fuzz_$t" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$t-" \
        >"build/fuzz/$t.log" 2>&1; then
        echo "fuzz_$t: $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "build/fuzz/$t.log" | grep -Eo '[0-9]+$') runs, $(grep -Eo 'cov: [0-9]+' "build/fuzz/$t.log" | tail -1), no fault"
    else
        echo "fuzz_$t FAILED; the log is build/fuzz/$t.log:"
        grep -E "ERROR|SUMMARY|runtime error|Test unit written" "build/fuzz/$t.log" | head -5
        return 1
    fi
}

status=0
pids=()
for t in "${targets[@]}"; do
    run_one "$t" &
    pids+=($!)
    if [ "${#pids[@]}" -ge "$jobs" ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
