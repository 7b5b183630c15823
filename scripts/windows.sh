#!/bin/sh
# Cross-builds Frothlet for 64-bit Windows on Debian 12 with MinGW-w64 and
# packages it: build-windows/frothlet-VERSION-win64.exe (an NSIS installer) and
# build-windows/frothlet-VERSION-win64.zip (runs unpacked).
#
# The libraries the game links are built from source for Windows: SFML, Box2D,
# FreeType, Ogg, Vorbis and FLAC from Debian's source packages (with Debian's
# patches), GoogleTest from /usr/src/googletest, and ENet and OpenAL Soft from
# release tarballs in a dependency folder (FROTHLET_DEPS_DIR, default
# ../shared/deps), checked against the hashes below. They are kept in a cache
# outside the checkout (FROTHLET_WINDOWS_CACHE, default
# /var/cache/frothlet-windows) under a key made of their versions and the build
# flags, so later runs reuse them.
set -eu
cd "$(dirname "$0")/.."
checkout=$(pwd)

as_root=""
[ "$(id -u)" -ne 0 ] && as_root="sudo"

# --- what this machine needs -------------------------------------------------
sh scripts/setup.sh   # the host build: the resource generator runs here
packages="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
wine64 wine nsis dpkg-dev zip unzip libgtest-dev libgmock-dev cmake ninja-build xvfb xauth xdotool \
imagemagick"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done

# apt-get source needs a deb-src entry for bookworm main; add one beside the
# machine's own sources, pointing at the same mirror, when there is none.
sources_file=/etc/apt/sources.list.d/frothlet-deb-src.sources
has_deb_src() {
    grep -rqsE '^(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}
need_update=""
if ! has_deb_src; then
    mirror=$(grep -rhsE '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1 | awk '{print $2}')
    [ -n "$mirror" ] || mirror=$(grep -hsE '^deb[[:space:]]' /etc/apt/sources.list | awk '{print $2}' | head -n 1)
    [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
    echo "Adding $sources_file (deb-src bookworm main from $mirror)" >&2
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$mirror" | $as_root tee "$sources_file" >/dev/null
    need_update=1
fi
if [ -n "$missing" ] || [ -n "$need_update" ]; then
    $as_root apt-get update -qq >&2
fi
if [ -n "$missing" ]; then
    echo "Installing:$missing" >&2
    DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing >&2
fi

# --- the library sources -----------------------------------------------------
triplet=x86_64-w64-mingw32
toolchain=$checkout/cmake/mingw-w64-x86_64.cmake
debian_sources="libsfml box2d freetype libogg libvorbis flac"
enet_tarball=enet-1.3.17.tar.gz
enet_sha256=79a7e59731f0d51a3ce10026c1bfcf85ee1e09d7998c3e8db30d50aebdd8b9a7
openal_tarball=openal-soft-1.19.1.tar.gz
openal_sha256=fa7444f2ede4f06292f324372bec2b695a1608b01bb9768b84637341cac63fbd

deps_dir=${FROTHLET_DEPS_DIR:-$checkout/../shared/deps}
check_tarball() {  # name expected-sha256
    file=$deps_dir/$1
    if [ ! -f "$file" ]; then
        echo "windows.sh: $file is missing (set FROTHLET_DEPS_DIR to the folder holding $1)" >&2
        exit 1
    fi
    actual=$(sha256sum "$file" | awk '{print $1}')
    if [ "$actual" != "$2" ]; then
        echo "windows.sh: $file has SHA-256 $actual, expected $2: refusing it" >&2
        exit 1
    fi
}
check_tarball $enet_tarball $enet_sha256
check_tarball $openal_tarball $openal_sha256

# The cache key: every library's exact version, this script's library
# recipe, the toolchain file and the compiler.
versions=$(apt-get source --print-uris -qq $debian_sources 2>/dev/null | awk '/\.dsc/ {print $2}' | sort)
if [ "$(echo "$versions" | grep -c .)" -ne 6 ]; then
    echo "windows.sh: apt-get source does not know all of: $debian_sources" >&2
    exit 1
fi
gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
recipe=$(sed -n '/^# --- library recipe/,/^# --- end of library recipe/p' "$0")
key=$( { echo "$versions"; echo "gtest $gtest_version"; echo "$enet_sha256 $openal_sha256";
         echo "$recipe"; cat "$toolchain"; $triplet-g++-posix --version | head -n 1; } |
       sha256sum | cut -c1-16)
cache_root=${FROTHLET_WINDOWS_CACHE:-/var/cache/frothlet-windows}
prefix=$cache_root/$key
jobs=${FROTHLET_JOBS:-2}

# --- library recipe ------------------------------------------------------------
# Static libraries, except OpenAL Soft: LGPL, so it is shipped as OpenAL32.dll.
# The C and C++ runtimes and winpthread are linked in statically everywhere.
cmake_lib() {  # source-dir build-dir cmake-options...
    src=$1; bld=$2; shift 2
    cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DFROTHLET_WINDOWS_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_SHARED_LINKER_FLAGS=-static \
        -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$bld.log" 2>&1 ||
        { tail -n 40 "$bld.log"; exit 1; }
    cmake --build "$bld" -j"$jobs" >>"$bld.log" 2>&1 || { tail -n 60 "$bld.log"; exit 1; }
    cmake --install "$bld" >>"$bld.log" 2>&1 || { tail -n 40 "$bld.log"; exit 1; }
}

build_libraries() {
    work=$1
    cd "$work"
    echo "-- fetching Debian sources: $debian_sources" >&2
    apt-get source -qq $debian_sources >apt-source.log 2>&1 || { cat apt-source.log; exit 1; }
    tar xzf "$deps_dir/$enet_tarball"
    tar xzf "$deps_dir/$openal_tarball"
    srcdir() { find . -maxdepth 1 -type d -name "$1-*" | head -n 1; }

    echo "-- ogg" >&2
    cmake_lib "$(srcdir libogg)" b-ogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
    echo "-- vorbis" >&2
    cmake_lib "$(srcdir libvorbis)" b-vorbis -DBUILD_TESTING=OFF
    echo "-- flac" >&2
    cmake_lib "$(srcdir flac)" b-flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DINSTALL_PKGCONFIG_MODULES=OFF \
        -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
    echo "-- freetype" >&2
    cmake_lib "$(srcdir freetype)" b-freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    echo "-- openal-soft" >&2
    cmake_lib "$(srcdir openal-soft)" b-openal -DBUILD_SHARED_LIBS=ON -DLIBTYPE=SHARED \
        -DCMAKE_C_FLAGS=-fcommon -DCMAKE_CXX_FLAGS=-fcommon -DALSOFT_UTILS=OFF \
        -DALSOFT_NO_CONFIG_UTIL=ON -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF -DALSOFT_CONFIG=OFF \
        -DALSOFT_HRTF_DEFS=OFF -DALSOFT_AMBDEC_PRESETS=OFF -DALSOFT_INSTALL=ON
    # SFML's package files look for the import library in lower case.
    ln -sf libOpenAL32.dll.a "$prefix/lib/libopenal32.dll.a"
    ln -sf /usr/$triplet/lib/libopengl32.a "$prefix/lib/libOpenGL32.a"
    echo "-- enet" >&2
    cmake_lib "$(srcdir enet)" b-enet
    if [ ! -f "$prefix/lib/libenet.a" ]; then   # ENet's build installs nothing itself
        mkdir -p "$prefix/lib" "$prefix/include"
        cp b-enet/libenet.a "$prefix/lib/"
        cp -r "$(srcdir enet)/include/enet" "$prefix/include/"
    fi
    echo "-- box2d" >&2
    cmake_lib "$(srcdir box2d)" b-box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
        -DBOX2D_BUILD_DOCS=OFF
    echo "-- sfml" >&2
    cmake_lib "$(srcdir libsfml)" b-sfml -DSFML_USE_SYSTEM_DEPS=ON -DSFML_BUILD_EXAMPLES=OFF \
        -DSFML_BUILD_DOC=OFF -DSFML_INSTALL_PKGCONFIG_FILES=OFF -DSFML_GENERATE_PDB=OFF
    echo "-- googletest" >&2
    cp -r /usr/src/googletest googletest
    cmake_lib googletest b-gtest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

    # Licence texts of everything the game carries into its package.
    lic=$prefix/licenses
    mkdir -p "$lic"
    cp "$(srcdir libsfml)/license.md" "$lic/SFML.txt"
    cp "$(srcdir box2d)/LICENSE" "$lic/Box2D.txt"
    cp "$(srcdir freetype)/docs/FTL.TXT" "$lic/FreeType.txt"
    cp "$(srcdir libogg)/COPYING" "$lic/Ogg.txt"
    cp "$(srcdir libvorbis)/COPYING" "$lic/Vorbis.txt"
    cp "$(srcdir flac)/COPYING.Xiph" "$lic/FLAC.txt"
    cp "$(srcdir enet)/LICENSE" "$lic/ENet.txt"
    cp "$(srcdir openal-soft)/COPYING" "$lic/OpenAL-Soft.txt"
    for f in COPYING3 COPYING.RUNTIME; do :; done
    cd "$checkout"
}
# --- end of library recipe -------------------------------------------------------

if [ -f "$prefix/.complete" ]; then
    echo "-- Windows libraries: $prefix (cached)" >&2
else
    echo "-- building the Windows libraries into $prefix" >&2
    $as_root mkdir -p "$cache_root"
    [ -w "$cache_root" ] || $as_root chown "$(id -u):$(id -g)" "$cache_root"
    rm -rf "$prefix"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    build_libraries "$work"
    touch "$prefix/.complete"
fi

# --- the game ------------------------------------------------------------------
# The resource generator runs here: the native build's, the same program that
# makes the Linux game's files.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFROTHLET_WERROR=ON >/dev/null
cmake --build build -j"$jobs" --target frothlet_resgen

launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFROTHLET_WERROR=ON -DFROTHLET_BENCH=OFF \
    -DFROTHLET_WINDOWS_PREFIX="$prefix" -DFROTHLET_HOST_RESGEN="$checkout/build/frothlet_resgen" \
    -DWINDOWS_LICENSES_DIR="$prefix/licenses" $launcher >/dev/null
cmake --build build-windows -j"$jobs"
(cd build-windows && cpack -G "NSIS;ZIP" >cpack.log 2>&1) || { tail -n 40 build-windows/cpack.log; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
echo "Windows game: build-windows/frothlet.exe"
echo "Installer:    build-windows/frothlet-$version-win64.exe"
echo "Zip:          build-windows/frothlet-$version-win64.zip"
