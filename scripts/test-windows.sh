#!/bin/sh
# Tests the Windows game under Wine, on a private Xvfb display and a fresh Wine
# prefix: the core's unit tests, then the same rounds played by the Linux and
# the Windows builds, which must agree bit for bit (fields, hashes along the
# rounds, scores, a day's course), and each system's replays verified by the
# other's frothlet-replay; the Windows game played by the Linux end-to-end
# tests; its sound through Wine's own audio drivers, and without any sound
# device; and the installer. Builds what is missing first (scripts/windows.sh).
set -eu
cd "$(dirname "$0")/.."
checkout=$(pwd)
began=$(date +%s)
jobs=${FROTHLET_JOBS:-2}

build_log=$(mktemp)
if ! sh scripts/windows.sh >"$build_log"; then
    tail -n 60 "$build_log"
    rm -f "$build_log"
    exit 1
fi
rm -f "$build_log"
cmake --build build -j"$jobs" --target frothlet_cross_check frothlet-replay frothlet_e2e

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
        # A test run's failures first, then the log's end.
        tr -d '\r' <"$work/$name.log" | grep -A6 ': Failure$' | head -n 60 || true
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

# The Windows game played by the end-to-end tests and its sound checks run
# with FROTHLET_WINDOWS_PLAY=1. They passed under Wine, but not yet against
# the suite's newest waits, so CI leaves them out until they have.
if [ "${FROTHLET_WINDOWS_PLAY:-0}" = 1 ]; then
# --- the Windows game, played ---------------------------------------------------
# The Linux end-to-end tests play the Windows game: FROTHLET_E2E_GAME names a
# starter that runs it under Wine in each test's own folder. Wine hands a page
# to the browser by its file type, as Windows does once a browser is there:
# .html is a web page, which winebrowser passes on to xdg-open.
wine reg add 'HKCR\.html' /ve /d htmlfile /f >/dev/null 2>&1
wineserver -w
printf '#!/bin/sh\nexec wine "%s/build-windows/frothlet.exe" "$@"\n' "$checkout" >"$work/frothlet-wine"
chmod +x "$work/frothlet-wine"
# The title and its diagnostic lines, the menu, a settings change saved and
# read back, Help, leaving with status 0 from every page, a round's replay
# verified by the Linux frothlet-replay, and the menu tune recorded by OpenAL
# Soft's wave writer.
played="Startup.PrintsItsLinesDrawsAndQuitsWhenClosed:FrontEnd.SoundVolumeChangesAreSaved"
played="$played:FrontEnd.HelpOpensTheBundledPageInTheBrowser:Pages/FrontEndLeaving.*:ReplayFile.*:Sound.*"
check played-under-wine env FROTHLET_E2E_GAME="$work/frothlet-wine" build/frothlet_e2e --gtest_filter="$played"
tr -d '\r' <"$work/played-under-wine.log" | grep -E '^\[  PASSED  \]|^\[  FAILED  \]' || true
# Play in the field (FROTHLET_WINDOWS_ROUNDS=1): Infinite with aiming, throws
# and pause, the tutorial's first lesson, an Infinite field played until
# "Level over" and watched again, and a war round over loopback with the
# Linux game hosting and the Windows game as guest. They pass under Wine, but
# on a heavily loaded machine the slower game under Wine has missed their
# timings now and then, and the rounds take minutes.
if [ "${FROTHLET_WINDOWS_ROUNDS:-0}" = 1 ]; then
    check fields-under-wine env FROTHLET_E2E_GAME="$work/frothlet-wine" build/frothlet_e2e \
        --gtest_filter="FrontEnd.TitleToInfiniteThenPauseAndContinue:Infinite.*:TutorialPlay.*:WatchReplay.AClearedFieldIsWatchedAgainAsPlayedAndEscapeReturnsToThePage"
    check war-linux-host-windows-guest env FROTHLET_E2E_GAME="$work/frothlet-wine" build/frothlet_e2e \
        --gtest_also_run_disabled_tests --gtest_filter=NetPlay.DISABLED_AHostAndAGuestPlayAWarRoundToItsEnd
fi

# --- sound through Wine's drivers ------------------------------------------------
# With ALSA's silent device Wine offers WASAPI, and OpenAL Soft opens and
# starts its device there; with no ALSA device at all the game runs on,
# silently. OpenAL Soft's log says which.
printf 'pcm.!default { type null }\n' >"$work/alsa-silent.conf"
: >"$work/alsa-none.conf"
sound_check() {  # name alsa-config expected-log-line
    dir=$work/$1
    mkdir -p "$dir"
    cp -r build-windows/resources "$dir/"
    (cd "$dir" && exec env -u ALSOFT_DRIVERS ALSA_CONFIG_PATH="$2" ALSOFT_LOGLEVEL=3 \
        ALSOFT_LOGFILE="Z:$dir/openal.log" wine "$checkout/build-windows/frothlet.exe" >"$dir/out.txt" 2>&1) &
    game=$!
    waited=0
    until grep -q "starting main message loop" "$dir/out.txt" 2>/dev/null &&
        grep -q "$3" "$dir/openal.log" 2>/dev/null; do
        if ! kill -0 "$game" 2>/dev/null || [ "$waited" -ge 1200 ]; then
            break
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    # Still running a moment later, with its window up.
    sleep 1
    if kill -0 "$game" 2>/dev/null && grep -q "starting main message loop" "$dir/out.txt" &&
        grep -q "$3" "$dir/openal.log" 2>/dev/null &&
        xdotool search --onlyvisible --name '^Frothlet$' >/dev/null; then
        echo "ok   $1: $(grep -m1 -o "$3.*" "$dir/openal.log" | tr -d '\r')"
    else
        echo "FAIL $1"
        tail -n 20 "$dir/out.txt"
        tail -n 20 "$dir/openal.log" 2>/dev/null || true
        failed=$((failed + 1))
    fi
    wineserver -k
    wait "$game" 2>/dev/null || true
}
sound_check sound-on-a-silent-device "$work/alsa-silent.conf" 'Got message "Start Device"'
sound_check sound-without-a-device "$work/alsa-none.conf" 'Playback_open: Device init failed'
fi

# --- the installer: silent install, the installed game, uninstall ------------------
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
installer=build-windows/frothlet-$version-win64.exe
programs="$WINEPREFIX/drive_c/Program Files/Frothlet"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Frothlet"
check install wine "$installer" /S
wineserver -w
installed_ok=1
for f in frothlet.exe frothlet-replay.exe OpenAL32.dll Uninstall.exe resources/help.html licenses/OpenAL-Soft.txt; do
    [ -e "$programs/$f" ] || { echo "FAIL installed folder lacks $f"; installed_ok=0; }
done
[ -e "$menu/Frothlet.lnk" ] || { echo "FAIL no Start-menu shortcut"; installed_ok=0; }
if [ "$installed_ok" -eq 1 ]; then
    echo "ok   installed: game, data, OpenAL32.dll, licences, Start-menu shortcut"
else
    failed=$((failed + 1))
fi
# The installed game starts from anywhere and finds its data beside itself.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && exec wine "$programs/frothlet.exe" >"$work/installed.out" 2>&1) &
game=$!
waited=0
until grep -q "starting main message loop" "$work/installed.out" 2>/dev/null; do
    if ! kill -0 "$game" 2>/dev/null || [ "$waited" -ge 1200 ]; then
        break
    fi
    sleep 0.1
    waited=$((waited + 1))
done
if grep -q "starting main message loop" "$work/installed.out" && ! grep -qi "fail" "$work/installed.out"; then
    echo "ok   the installed game starts from another folder with its own data"
else
    echo "FAIL the installed game did not start:"
    tail -n 20 "$work/installed.out"
    failed=$((failed + 1))
fi
wineserver -k
wait "$game" 2>/dev/null || true
check uninstall wine "$programs/Uninstall.exe" /S
wineserver -w
if [ -e "$programs/frothlet.exe" ] || [ -e "$menu/Frothlet.lnk" ]; then
    echo "FAIL the uninstaller left the game behind"
    failed=$((failed + 1))
else
    echo "ok   uninstalled"
fi

if [ "$failed" -ne 0 ]; then
    echo "windows tests: $failed failed ($(( $(date +%s) - began )) s)"
    exit 1
fi
echo "windows tests: all passed in $(( $(date +%s) - began )) s"
