#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the hosts need, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build clang-14 clang-format libclang-rt-14-dev git
    libgtest-dev libgmock-dev libbenchmark-dev
    libbox2d-dev libtinyxml2-dev libopenal-dev libalut-dev libsdl2-dev libstb-dev
    libegl-dev libgles-dev libpng-dev libosmesa6-dev mesa-utils
    openjdk-17-jdk-headless fonts-dejavu-core xvfb xauth sox
    librsvg2-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "deps: installing ${missing[*]}"
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
