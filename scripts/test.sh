#!/usr/bin/env bash
# Installs what is missing, builds the optimised and the sanitized trees, runs every test in both,
# checks the layering rules, builds and installs as a user would (no preset), then runs each fuzz
# target for a bounded time. Every step runs even when an earlier one failed (a tree that did not
# build is not tested); the summary at the end names the failed steps, and the exit code is 1 when
# there is one.
#   JOBS=N          build and test jobs (default: the number of processors)
#   FUZZ_SECONDS=S  seconds per fuzz target (default 20)
#   FUZZ_JOBS=N     fuzz targets run at once (default: a quarter of JOBS, at least 1)
set -uo pipefail
cd "$(dirname "$0")/.."

export JOBS=${JOBS:-$(nproc)}
export FUZZ_SECONDS=${FUZZ_SECONDS:-20}
export FUZZ_JOBS=${FUZZ_JOBS:-$(((JOBS + 3) / 4))}
failed=()
start=$SECONDS

# step NAME COMMAND...: runs the command and says how long it took; records NAME when it fails.
step() {
    local name=$1 began=$SECONDS
    shift
    echo "== $name"
    if ! "$@"; then
        echo "== $name: FAILED after $((SECONDS - began)) s"
        failed+=("$name")
        return 1
    fi
    echo "== $name: $((SECONDS - began)) s"
}

# quiet COMMAND...: the command with its standard output dropped (errors still print).
quiet() { "$@" >/dev/null; }

step deps scripts/deps.sh || exit 1 # nothing else can run without the packages
step layering scripts/check-layers.sh
step format scripts/check-format.sh

for preset in release asan; do
    if step "configure ($preset)" quiet cmake --preset "$preset" &&
        step "build ($preset)" cmake --build --preset "$preset" -j "$JOBS"; then
        step "test ($preset)" ctest --preset "$preset" -j "$JOBS"
    fi
done

step "plain build and install (as a user builds)" scripts/check-install.sh

echo "== fuzz (${FUZZ_SECONDS}s per target, $FUZZ_JOBS at a time)"
if step "configure (fuzz)" quiet cmake --preset fuzz &&
    step "build (fuzz)" cmake --build --preset fuzz -j "$JOBS"; then
    step fuzz scripts/run-fuzzers.sh build/fuzz "$FUZZ_SECONDS" "$FUZZ_JOBS"
fi

# failed_tests PRESET: the tests of the tree that failed, each with the end of its output, so that the
# end of the log (all that some viewers keep) says what failed.
failed_tests() {
    local dir=build/$1/Testing/Temporary
    [[ -s $dir/LastTestsFailed.log ]] || return 0
    local line name
    while IFS= read -r line; do
        name=${line#*:}
        echo "== failed in $1: $name"
        awk -v t="$name" '$0 ~ "Testing: " t "$" {on = 1} on {print} on && /^Test (Passed|Failed)|^".*" end time/ {on = 0}' \
            "$dir/LastTest.log" | tail -n 25
    done <"$dir/LastTestsFailed.log"
}

minutes=$(((SECONDS - start + 59) / 60))
if ((${#failed[@]})); then
    for preset in release asan; do
        [[ " ${failed[*]} " == *" test ($preset) "* ]] && failed_tests "$preset"
    done
    echo "== FAILED after $minutes min: ${failed[*]}"
    exit 1
fi
echo "== all steps passed in $minutes min"
