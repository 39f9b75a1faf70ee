#!/usr/bin/env bash
# Runs every fuzz_* executable of a build tree for a bounded time, all at once; fails on any crash.
set -uo pipefail
tree=$1
seconds=$2
dir="$tree/fuzz-runs"
mkdir -p "$dir"
pids=()
names=()
for exe in "$tree"/tests/fuzz/fuzz_*; do
    [[ -x $exe && -f $exe ]] || continue
    name=$(basename "$exe")
    mkdir -p "$dir/$name/corpus"
    corpus_seed="tests/fuzz/corpus/$name"
    seeds=()
    [[ -d $corpus_seed ]] && seeds=("$corpus_seed")
    (cd "$dir/$name" && exec "$OLDPWD/$exe" -max_total_time="$seconds" -seed=1 -rss_limit_mb=2048 \
        -print_final_stats=1 corpus "${seeds[@]/#/$OLDPWD/}" >log.txt 2>&1) &
    pids+=($!)
    names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz ${names[$i]}: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/${names[$i]}/log.txt" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz ${names[$i]}: FAILED"
        tail -40 "$dir/${names[$i]}/log.txt"
        failed=1
    fi
done
echo "fuzz: ${#pids[@]} targets"
exit $failed
