#!/usr/bin/env bash
# Builds as a user builds (a plain Release configure, no preset: GCC's default -O3, warnings not fatal)
# in a fresh folder, installs into a fresh prefix, and runs the installed programs from another folder:
# they must find the installed asset pack by themselves.
# scripts/check-install.sh [WORK_DIR]   (default: a new temporary folder, removed afterwards)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
work=${1:-}
if [[ -z $work ]]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
build=$work/build
prefix=$work/prefix

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/gravlin bin/gravlin-headless lib/libgravlin_native.so share/gravlin/Shared share/gravlin/Gravlin; do
    if [[ ! -e $prefix/$file ]]; then
        echo "install: $prefix/$file is missing"
        exit 1
    fi
done

cd /
export ALSOFT_DRIVERS=null
"$prefix/bin/gravlin-headless" --help >/dev/null
summary=$("$prefix/bin/gravlin-headless" --demo --frames 420)
echo "installed gravlin-headless: $summary"
[[ $summary == *"frames=420 "*"fail_matches=0"* ]]
"$prefix/bin/gravlin" --help >/dev/null
SDL_VIDEODRIVER=offscreen "$prefix/bin/gravlin" --demo --frames 30 --screenshot "$work/window.png"
[[ -s $work/window.png ]]
echo "install: ok ($prefix)"
