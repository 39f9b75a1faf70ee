#!/usr/bin/env bash
# The direction rules: the engine never includes the game; neither includes a render backend or a host;
# inside the engine, core is the toolkit under everything and main (boot, loading, frame) sits on top.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
check() {
    local what=$1 pattern=$2; shift 2
    local dirs=()
    for d in "$@"; do [[ -d $d ]] && dirs+=("$d"); done
    ((${#dirs[@]})) || return 0
    if grep -rnE "$pattern" "${dirs[@]}" --include='*.h' --include='*.cpp'; then
        echo "layering: $what"
        status=1
    fi
}
check "engine/ includes game/" '#include *"game/' engine
check "engine/ or game/ includes a backend or a host" \
    '#include *"(platform/stage/(gles2|null)/|hosts/)' engine game
check "platform/ includes the engine or the game" '#include *"(engine|game|app)/' platform
check "engine/core (the toolkit) includes another engine folder" '#include *"engine/(scene|input|menu|audio|services|main)/' engine/core
check "an engine service includes the main game layer" '#include *"engine/main/' \
    engine/scene engine/input engine/menu engine/audio engine/services
check "something outside tests/ includes tests/" '#include *"tests/' platform engine game app hosts tools
check "engine/services includes more than the toolkit" '#include *"engine/(scene|input|menu|audio|main)/' engine/services
((status)) || echo "layering: ok"
exit $status
