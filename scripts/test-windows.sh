#!/bin/sh
# Tests the Windows game under Wine, on a private Xvfb display and a fresh Wine
# prefix: the core's unit tests, then the same rounds played by the Linux and
# the Windows builds, which must agree bit for bit (fields, hashes along the
# rounds, scores, a day's course), and each system's replays verified by the
# other's frothlet-replay. Builds what is missing first (scripts/windows.sh).
set -eu
cd "$(dirname "$0")/.."
checkout=$(pwd)
jobs=${FROTHLET_JOBS:-2}

sh scripts/windows.sh >/dev/null
cmake --build build -j"$jobs" --target frothlet_cross_check frothlet-replay

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A display of our own: Xvfb picks a free number and writes it to the fd.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
while [ ! -s "$work/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; exit 1; }
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY
export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# No sound device: the game's tests and checks play silently.
export ALSOFT_DRIVERS=null
start=$(date +%s)
wineboot --init >/dev/null 2>&1
wineserver -w
echo "wine: prefix ready in $(( $(date +%s) - start )) s"

failed=0
check() {  # name command...
    name=$1
    shift
    if "$@" >"$work/$name.log" 2>&1; then
        echo "ok   $name"
    else
        echo "FAIL $name"
        tail -n 40 "$work/$name.log"
        failed=$((failed + 1))
    fi
}

# --- the core's tests ---------------------------------------------------------
check core-tests env -C build-windows wine ./frothlet_core_tests.exe --gtest_brief=1
grep -E '^\[  PASSED  \]|^\[  FAILED  \]' "$work/core-tests.log" || true

# --- the same game on both systems ----------------------------------------------
mkdir -p "$work/linux" "$work/windows"
# Each in a folder of its own: the tutorial's end saves the settings file.
check cross-linux env -C "$work/linux" "$checkout/build/frothlet_cross_check" .
check cross-windows env -C "$work/windows" wine "$checkout/build-windows/frothlet_cross_check.exe" .
tr -d '\r' <"$work/cross-windows.log" >"$work/cross-windows.txt"
if diff -u "$work/cross-linux.log" "$work/cross-windows.txt" >"$work/cross.diff"; then
    echo "ok   same fields, rounds and course on both systems ($(grep -c . "$work/cross-linux.log") lines)"
else
    echo "FAIL the Windows build plays differently:"
    head -n 40 "$work/cross.diff"
    failed=$((failed + 1))
fi
for replay in "$work"/windows/*.replay; do
    check "linux-verifies-$(basename "$replay" .replay)" build/frothlet-replay "$replay"
done
for replay in "$work"/linux/*.replay; do
    check "windows-verifies-$(basename "$replay" .replay)" wine build-windows/frothlet-replay.exe "$replay"
done

if [ "$failed" -ne 0 ]; then
    echo "windows tests: $failed failed"
    exit 1
fi
echo "windows tests: all passed"
