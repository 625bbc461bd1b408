#!/usr/bin/env bash
# Builds the third-party libraries of the browser build from Debian's own source packages with
# emscripten, as static WebAssembly libraries under one prefix:
#   tools/web/build_deps.sh OUT_DIR
# The sources come from `apt-get source`, through a private deb-src list made from the machine's apt
# sources, so nothing but Debian's archive is reached. The result is cached under
# OUT_DIR/<key>, where the key is made of every package version and this script's own hash; a second
# run with the same versions does nothing. Only the library targets are built, at -O2, with only the
# features the game uses (PNG and JPEG loading and saving, TrueType with shaping, MP3 and Ogg).
set -euo pipefail

out="$(realpath -m "${1:?usage: build_deps.sh OUT_DIR}")"
jobs="${COINKEEP_WEB_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# emscripten's own ports fetch from the internet; make sure nothing falls back to them.
export EMCC_SKIP_SANITY_CHECK=1

packages=(zlib pugixml libsodium freetype harfbuzz libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer)

mkdir -p "$out"
apt_dir="$out/apt"
mkdir -p "$apt_dir/lists/partial"
sources=/etc/apt/sources.list.d/debian.sources
if [ ! -f "$sources" ]; then
    echo "build_deps: $sources not found" >&2
    exit 1
fi
sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/src.sources"
apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/src.sources" -o Dir::Etc::sourceparts=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
mkdir -p "$apt_dir/cache/archives/partial"

if [ -z "$(ls -A "$apt_dir/lists" 2>/dev/null | grep -v partial)" ]; then
    apt-get "${apt_opts[@]}" update -q >"$apt_dir/update.log"
fi

# The newest source version of each package, the key of the cache.
declare -A version
for p in "${packages[@]}"; do
    version[$p]="$(apt-cache "${apt_opts[@]}" showsrc "$p" | sed -n 's/^Version: //p' | sort -V | tail -1)"
    if [ -z "${version[$p]}" ]; then
        echo "build_deps: no source package $p" >&2
        exit 1
    fi
done
key="$( (for p in "${packages[@]}"; do echo "$p=${version[$p]}"; done; sha256sum "$0" | cut -d' ' -f1;
    emcc --version | head -1) | sha256sum | cut -c1-16)"
prefix="$out/$key"
if [ -f "$prefix/.done" ]; then
    echo "build_deps: libraries ready in $prefix"
    exit 0
fi
rm -rf "$prefix" "$out/work"
mkdir -p "$prefix" "$out/work" "$out/sources"

# Fetches and unpacks one source package; prints the folder. A version missing from one suite (a
# security update withdrawn from a mirror) falls back to the next older one listed.
fetch() {
    local p="$1" v
    for v in $(apt-cache "${apt_opts[@]}" showsrc "$p" | sed -n 's/^Version: //p' | sort -Vr | uniq); do
        if (cd "$out/sources" && apt-get "${apt_opts[@]}" source --download-only -q "$p=$v" >/dev/null 2>&1); then
            local dsc
            dsc="$(ls "$out/sources/${p}_${v#*:}.dsc")"
            local dir="$out/work/$p"
            dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
            echo "$dir"
            return 0
        fi
    done
    echo "build_deps: cannot fetch $p" >&2
    return 1
}

flags="-O2"
cmake_lib() {
    local src="$1"
    shift
    emcmake cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS_RELEASE="$flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$flags -DNDEBUG" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" >"$src/_configure.log"
    cmake --build "$src/_build" -j "$jobs" >"$src/_build.log"
    cmake --install "$src/_build" >"$src/_install.log"
}

step() { echo "build_deps: $1 ($(date +%T))"; }

step zlib
src="$(fetch zlib)"
(cd "$src" && for f in adler32 compress crc32 deflate inflate inftrees inffast trees uncompr zutil; do
    emcc $flags -DNDEBUG -c "$f.c" -o "$f.o"
done && emar rcs libz.a ./*.o)
mkdir -p "$prefix/lib" "$prefix/include" "$prefix/lib/pkgconfig"
cp "$src/libz.a" "$prefix/lib/" && cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"

step pugixml
cmake_lib "$(fetch pugixml)" -DPUGIXML_BUILD_TESTS=OFF

step libsodium
# The Debian source has no generated configure script; the library is plain C, so it is compiled
# directly, with the one generated header written here.
src="$(fetch libsodium)"
(cd "$src/src/libsodium" &&
    sed -e 's/@VERSION@/1.0.18/' -e 's/@SODIUM_LIBRARY_VERSION_MAJOR@/10/' \
        -e 's/@SODIUM_LIBRARY_VERSION_MINOR@/3/' -e 's/@SODIUM_LIBRARY_MINIMAL_DEF@//' \
        include/sodium/version.h.in >include/sodium/version.h &&
    find . -name '*.c' -print0 | xargs -0 -P "$jobs" -I{} sh -c \
        'emcc $0 -DNDEBUG -DCONFIGURED=1 -DNATIVE_LITTLE_ENDIAN=1 -DHAVE_SYS_PARAM_H -Iinclude/sodium -c "$1" -o "${1%.c}.o"' \
        "$flags" {} &&
    find . -name '*.o' -print0 | xargs -0 emar rcs libsodium.a)
cp "$src/src/libsodium/libsodium.a" "$prefix/lib/"
cp -r "$src/src/libsodium/include/sodium" "$src/src/libsodium/include/sodium.h" "$prefix/include/"

step freetype
cmake_lib "$(fetch freetype)" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

step harfbuzz
cmake_lib "$(fetch harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF

step SDL2
cmake_lib "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF

step SDL2_image
cmake_lib "$(fetch libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_JPG_SAVE=ON -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF

step SDL2_ttf
cmake_lib "$(fetch libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON

step SDL2_mixer
cmake_lib "$(fetch libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_WAVE=ON

for p in "${packages[@]}"; do echo "$p ${version[$p]}"; done >"$prefix/versions.txt"
touch "$prefix/.done"
ln -sfn "$key" "$out/current"
rm -rf "$out/work"
# Libraries of other versions are not used again.
find "$out" -mindepth 1 -maxdepth 1 -type d -regextype posix-extended -regex '.*/[0-9a-f]{16}' ! -name "$key" \
    -exec rm -rf {} +
step "done: $prefix"
