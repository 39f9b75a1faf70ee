#!/usr/bin/env bash
# Runs every fuzz_* executable of a build tree for a bounded time, a few at a time; fails on any crash.
# scripts/run-fuzzers.sh TREE SECONDS [AT_ONCE]   (AT_ONCE: targets running together, default 4)
set -uo pipefail
tree=$1
seconds=$2
at_once=${3:-4}
dir="$tree/fuzz-runs"
mkdir -p "$dir"
names=()
for exe in "$tree"/tests/fuzz/fuzz_*; do
    [[ -x $exe && -f $exe ]] || continue
    name=$(basename "$exe")
    mkdir -p "$dir/$name/corpus"
    corpus_seed="tests/fuzz/corpus/$name"
    seeds=()
    [[ -d $corpus_seed ]] && seeds=("$corpus_seed")
    # At most at_once targets run together: each one fills a processor for its whole time.
    while (($(jobs -rp | wc -l) >= at_once)); do
        wait -n
    done
    rm -f "$dir/$name/status"
    (cd "$dir/$name" && "$OLDPWD/$exe" -max_total_time="$seconds" -seed=1 -rss_limit_mb=2048 \
        -print_final_stats=1 corpus "${seeds[@]/#/$OLDPWD/}" >log.txt 2>&1
    echo $? >status) &
    names+=("$name")
done
wait
failed=0
for name in "${names[@]}"; do
    if [[ $(cat "$dir/$name/status" 2>/dev/null) == 0 ]]; then
        echo "fuzz $name: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$name/log.txt" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz $name: FAILED"
        tail -40 "$dir/$name/log.txt"
        failed=1
    fi
done
echo "fuzz: ${#names[@]} targets"
exit $failed
