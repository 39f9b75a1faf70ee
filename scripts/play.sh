#!/usr/bin/env bash
# Installs what is missing, builds the optimised tree and plays: a window when a display is there,
# otherwise a headless run that prints its summary and writes PNG frames.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

tree=build/release
# Both programs find the asset pack of the build tree by themselves.
if [[ -n ${DISPLAY:-} && -x $tree/hosts/desktop/gravlin ]]; then
    exec "$tree/hosts/desktop/gravlin" "$@"
elif [[ -x $tree/hosts/headless/gravlin-headless ]]; then
    mkdir -p "$tree/frames"
    # The scripted whole game: all of it on the null backend, then its start drawn on GL ES 2.
    script=hosts/headless/testdata/whole_game.script
    "$tree/hosts/headless/gravlin-headless" --frames 15000 --time-of-day 1000000000 --script "$script" "$@"
    exec "$tree/hosts/headless/gravlin-headless" --frames 1400 --time-of-day 1000000000 --script "$script" \
        --gles2 --capture "$tree/frames" --capture-frames 600,940,990,1100,1400 "$@"
else
    echo "play: the hosts are not built yet; this would run:"
    echo "  $tree/hosts/desktop/gravlin                   (with a display)"
    echo "  $tree/hosts/headless/gravlin-headless --frames 15000 --script hosts/headless/testdata/whole_game.script"
fi
