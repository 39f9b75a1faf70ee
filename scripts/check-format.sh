#!/usr/bin/env bash
# Every C++ file follows .clang-format (fix a file with: clang-format -i FILE).
set -u
cd "$(dirname "$0")/.."
report=$(git ls-files -z '*.h' '*.cpp' | xargs -0 -P 8 -n 40 clang-format --dry-run -Werror 2>&1 | grep 'error:')
if [[ -n $report ]]; then
    echo "$report" | head -20
    echo "format: files above differ from .clang-format"
    exit 1
fi
echo "format: ok"
