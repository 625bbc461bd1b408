#!/usr/bin/env bash
# The Debian 12 packages of each use, and a function that installs those of the named sets that are
# missing. Sourced by play.sh and test.sh:
#     coinkeep_install_packages COINKEEP_PLAY_PACKAGES COINKEEP_TEST_PACKAGES
# runs apt-get update once, then apt-get install -y for what is missing of every set named.

# Building the game and its assets, and playing it (./play.sh).
COINKEEP_PLAY_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libpugixml-dev libcurl4-openssl-dev libsodium-dev zlib1g-dev libicu-dev libfontconfig-dev picojson-dev
    python3 python3-cairo python3-gi python3-gi-cairo gir1.2-pango-1.0 python3-numpy fontconfig
    fonts-noto-cjk fonts-ipaexfont-gothic
    sox libsox-fmt-mp3 lame espeak-ng
)

# What ./test.sh adds: the test and benchmark libraries, Clang for the fuzz targets and the formatting,
# the JDK of the phone bridge's tests, an X server for the window runs, an MP3 decoder for the sound
# checks, and the checkers of the licences, the metainfo, the desktop entry and the manual page.
COINKEEP_TEST_PACKAGES=(
    git
    libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev
    openjdk-17-jdk-headless
    xvfb xauth xdotool x11-apps
    mpg123
    reuse appstream desktop-file-utils groff-base
)

# What the installed program needs to run (for packagers; the development packages above bring the
# libraries along): its shared libraries, and the font the traditional Chinese texts are drawn with.
COINKEEP_RUNTIME_PACKAGES=(
    libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0
    libpugixml1v5 libcurl4 libsodium23 zlib1g libicu72 libfontconfig1
    fonts-noto-cjk
)

# The browser page and its tests (./test.sh builds and tests it too): emscripten, the source packages'
# unpacker, the font subsetter, and Node with npm to drive Chromium.
COINKEEP_WEB_PACKAGES=(emscripten dpkg-dev python3-fonttools nodejs npm chromium)

# Whether a package is there. Node.js and npm also count as there when their commands are: a Node.js
# installed from elsewhere brings its own npm, and Debian's npm package would conflict with it.
coinkeep_package_present() {
    case "$1" in
        nodejs) command -v node >/dev/null 2>&1 && return 0 ;;
        npm) command -v npm >/dev/null 2>&1 && return 0 ;;
    esac
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# Whether every package of the named sets is installed.
coinkeep_packages_installed() {
    local set pkg
    for set in "$@"; do
        local -n packages="$set"
        for pkg in "${packages[@]}"; do
            if ! coinkeep_package_present "$pkg"; then
                return 1
            fi
        done
    done
    return 0
}

# Installs what is missing of the named sets.
coinkeep_install_packages() {
    local missing=()
    local set pkg
    for set in "$@"; do
        local -n packages="$set"
        for pkg in "${packages[@]}"; do
            if ! coinkeep_package_present "$pkg"; then
                missing+=("$pkg")
            fi
        done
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
