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
    exec "$tree/hosts/headless/gravlin-headless" --frames 600 --gles2 --capture "$tree/frames" \
        --capture-frames 1,60,600 "$@"
else
    echo "play: the hosts are not built yet; this would run:"
    echo "  $tree/hosts/desktop/gravlin                   (with a display)"
    echo "  $tree/hosts/headless/gravlin-headless --frames 600 --gles2 --capture $tree/frames"
fi
