#!/usr/bin/env bash
# Installs what is missing, builds the optimised and the sanitized trees, runs every test in both,
# checks the layering rules, builds and installs as a user would (no preset), then runs each fuzz
# target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-20}
jobs=$(nproc)

scripts/deps.sh

echo "== layering"
scripts/check-layers.sh
echo "== format"
scripts/check-format.sh

for preset in release asan; do
    echo "== build ($preset)"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== test ($preset)"
    ctest --preset "$preset" -j "$jobs"
done

echo "== plain build and install (as a user builds)"
scripts/check-install.sh

echo "== fuzz (${FUZZ_SECONDS}s per target)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
scripts/run-fuzzers.sh build/fuzz "$FUZZ_SECONDS"
