#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing need, when any is missing.
# Sourced by play.sh and test.sh; runs apt-get update once, then apt-get install -y.

COINKEEP_PACKAGES=(
    build-essential cmake ninja-build pkg-config git
    clang clang-format libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libpugixml-dev libcurl4-openssl-dev libsodium-dev zlib1g-dev libicu-dev libfontconfig-dev picojson-dev
    python3 python3-cairo python3-gi python3-gi-cairo gir1.2-pango-1.0 python3-numpy
    fonts-noto-cjk fonts-ipaexfont-gothic
    sox libsox-fmt-mp3 lame espeak-ng mpg123
    openjdk-17-jdk-headless
    xvfb xauth xdotool x11-apps
)
# The browser page and its tests: emscripten, the source packages' unpacker, the font subsetter, and
# Node with npm to drive Chromium.
COINKEEP_WEB_PACKAGES=(emscripten dpkg-dev python3-fonttools nodejs npm chromium)

coinkeep_install_packages() {
    local missing=()
    local pkg
    for pkg in "${COINKEEP_PACKAGES[@]}" "${COINKEEP_WEB_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
