#!/bin/sh
# Frame cost in processor time or in instructions: the real game under Xvfb
# with Mesa's software renderer drawing in the game's own thread
# (LP_NUM_THREADS=0), so the cost of a frame holds the rasterizer's work as
# well as the game's. On a machine shared with other work this is far steadier
# than frames per second, which follow the machine's load.
#
#   sh bench/frame-cost.sh [build-dir] [rounds]
#
# Runs the title, the menu, Infinite while aiming and during a chain reaction,
# clean mode and local war with four computer seats, and prints per screen
# the processor milliseconds per frame (median over the rounds) and the draw
# calls. Set FROTHLET_BASELINE to the directory of another build's "frothlet"
# (with its resources/ beside it) to measure it in the same run.
#
# FRAME_COST_PROFILE=1 also samples each screen with perf (cpu-clock) and
# prints the share of the time per library: the renderer's generated shader
# code ([JIT]), the rest of Mesa, the game, SFML.
#
# FRAME_COST_CALLGRIND=1 counts instructions instead, under callgrind, of
# FRAME_COST_FRAMES frames (default 4) per screen, in the game's own thread
# only (the sound threads run by the clock, not by the frame), split into the
# generated shader code, Mesa, the game, SFML and the rest. A frame takes
# about a second there, so this mode leaves out the war screen (hundreds of
# frames of "Ready, Set, GO!") and takes some minutes per build. The callgrind
# files stay in the printed directory for callgrind_annotate.
#
# Run it inside a private network namespace like the tests:
#   unshare -n sh -c 'ip link set lo up; sh bench/frame-cost.sh build'
set -u
BUILD=$(cd "${1:-build}" && pwd)
ROUNDS=${2:-2}

if [ -z "${DISPLAY:-}" ] || [ "${FRAME_COST_INNER:-}" != 1 ]; then
    FRAME_COST_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh "$0" "$BUILD" "$ROUNDS"
fi

SHIM="$BUILD/libframe_counter.so"
for f in "$SHIM" "$BUILD/frothlet"; do
    [ -e "$f" ] || { echo "missing $f (build the frothlet and frame_counter targets)" >&2; exit 0; }
done
export ALSOFT_DRIVERS=null
WORK=$(mktemp -d /tmp/frame-cost.XXXXXX)
RESULTS="$WORK/results"
: >"$RESULTS"
PROFILE=${FRAME_COST_PROFILE:-0}
CALLGRIND=${FRAME_COST_CALLGRIND:-0}
FRAMES=${FRAME_COST_FRAMES:-4}
if [ "$CALLGRIND" = 1 ]; then
    command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 0; }
    ROUNDS=1
fi

frames_drawn() { wc -l 2>/dev/null <"$GAMELOG" || echo 0; }

# Waits $1 seconds and at least $2 frames: under callgrind a frame takes far
# longer than on its own, and the game's clock is capped per frame.
settle() {
    until=$(($(frames_drawn) + ${2:-0}))
    sleep "$1"
    while [ "$(frames_drawn)" -lt "$until" ]; do sleep 0.2; done
}

# Measures screen $1 for $2 seconds: appends "variant screen cpu-ms draws" to
# the results; under callgrind counts the next $FRAMES frames instead.
measure() {
    if [ "$CALLGRIND" = 1 ]; then
        echo "$VARIANT-$1 $FRAMES" >"$TRIGGER.tmp"
        mv "$TRIGGER.tmp" "$TRIGGER"
        while [ ! -e "$TRIGGER.done" ] && kill -0 "$GAMEPID" 2>/dev/null; do sleep 0.5; done
        rm -f "$TRIGGER.done"
        return
    fi
    from=$(frames_drawn)
    if [ "$PROFILE" = 1 ]; then
        perf record -q -e cpu-clock -F 2000 -p "$GAMEPID" -o "$WORK/$VARIANT-$ROUND-$1.perf" -- sleep "$2" \
            >/dev/null 2>&1
    else
        sleep "$2"
    fi
    awk -v from="$from" -v v="$VARIANT" -v name="$1" '
        NR == from { first = $3 }
        NR > from { n++; last = $3; draws += $2 }
        END { if (n > 0 && first) printf "%s %s %.3f %.1f\n", v, name, (last - first) / n / 1e6, draws / n }' \
        "$GAMELOG" >>"$RESULTS"
}

window_of() {
    i=0
    while [ $i -lt 3000 ]; do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
        i=$((i + 1))
    done
}

settings() {
    printf '3\n1024\n768\n32\n4\n50\n0\n1\n0\n0\n0\n1\n1\n0\n10\n1000\n3\n3\nBench\n\n'
}

start_game() {
    dir="$WORK/game-$VARIANT-$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    ln -s "$GAMEDIR/resources" "$dir/resources"
    settings >"$dir/settings.cfg"
    GAMELOG="$dir/frames.log"
    TRIGGER="$dir/trigger"
    wrap=""
    [ "$CALLGRIND" = 1 ] &&
        wrap="valgrind --tool=callgrind --instr-atstart=no --smc-check=none --separate-threads=yes --callgrind-out-file=$dir/callgrind.out"
    (cd "$dir" && FROTHLET_FRAME_LOG="$GAMELOG" FROTHLET_COST_TRIGGER="$TRIGGER" LD_PRELOAD="$SHIM" LP_NUM_THREADS=0 \
        exec $wrap "$GAMEDIR/frothlet" >/dev/null 2>"$dir/stderr.txt") &
    GAMEPID=$!
    WIN=$(window_of Frothlet)
    xdotool windowmove "$WIN" 0 0 windowfocus "$WIN" 2>/dev/null
    settle 1 10
}

stop_game() {
    kill "$GAMEPID" 2>/dev/null
    wait "$GAMEPID" 2>/dev/null
}

click() {
    xdotool mousemove --window "$WIN" "$1" "$2" click 1
    settle "${3:-0.25}" "${4:-2}"
}
menu_line() { click 250 $(((21 * 768 + 8 * 768 * $1) / 100 + 17)); }

enter_mode() {
    click 512 600 1.6 10 # the menu comes in
    i=0
    while [ $i -lt "$1" ]; do
        menu_line 2
        i=$((i + 1))
    done
    menu_line 1 # Play
    menu_line "$2"
    settle 1.9 14 # the menu slides out and fades
}

measure_variant() {
    start_game front
    settle 1
    measure title 4
    click 512 600 1.6 10
    measure menu 4
    menu_line 2
    menu_line 1
    menu_line 1 # Casual
    settle 1.9 14
    xdotool mousemove --window "$WIN" 620 400
    settle 0.3 2
    measure infinite-aim 3
    click 620 400 0.6 24 # throw into the seed-0 cloud: the chain goes off
    measure infinite-chain 4
    stop_game

    start_game clean
    enter_mode 3 1
    xdotool mousemove --window "$WIN" 560 420
    settle 0.3 2
    click 560 420 0.6 24
    measure clean 4
    stop_game

    [ "$CALLGRIND" = 1 ] && return
    start_game war
    enter_mode 4 5 # War Local, every seat on cpu, "Start"
    settle 6       # Ready, Set, GO!
    measure war 5
    stop_game
}

ROUND=1
while [ "$ROUND" -le "$ROUNDS" ]; do
    if [ -n "${FROTHLET_BASELINE:-}" ]; then
        VARIANT=baseline GAMEDIR=$(cd "$FROTHLET_BASELINE" && pwd) measure_variant
    fi
    VARIANT=build GAMEDIR=$BUILD measure_variant
    ROUND=$((ROUND + 1))
done

if [ "$CALLGRIND" = 1 ]; then
    # The game's own thread is thread 1; a dump's file ends in "-01".
    for out in "$WORK"/*/callgrind.out.*-01; do
        [ -e "$out" ] || continue
        awk -v frames="$FRAMES" '
            /^desc: Trigger: Client Request: / { label = $5 }
            # Objects are named once in full, "(id) name", and then as "(id)".
            function object(spec,    id, name) {
                if (spec ~ /^\([0-9]+\) /) { id = spec; sub(/ .*/, "", id); name = spec; sub(/^\([0-9]+\) /, "", name); obs[id] = name; return name }
                if (spec ~ /^\([0-9]+\)$/) return obs[spec]
                return spec
            }
            /^ob=/ { ob = object(substr($0, 4)); next }
            /^cob=/ { object(substr($0, 5)); next }
            /^calls=/ { call = 1; next }
            /^[a-z]+=/ { next }
            /^[0-9+*-]/ {
                if (call) { call = 0; next }  # the cost line of a call is inclusive: counted where it runs
                if (split($0, f, " ") >= 2) cost[ob] += f[2]
                next
            }
            END {
                for (o in cost) {
                    kind = "other"
                    if (o ~ /frothlet$/) kind = "game"
                    else if (o ~ /libsfml/) kind = "sfml"
                    else if (o == "???" || o == "") kind = "jit"
                    else if (o ~ /(dri|gallium|libGL|libglapi|libLLVM)/) kind = "mesa"
                    part[kind] += cost[o]; total += cost[o]
                }
                split(label, vs, "-"); screen = substr(label, length(vs[1]) + 2)
                printf "%-15s %-9s %10.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", screen, vs[1], total / frames / 1e6,
                    part["jit"] / frames / 1e6, part["mesa"] / frames / 1e6, part["game"] / frames / 1e6,
                    part["sfml"] / frames / 1e6, part["other"] / frames / 1e6
            }' "$out"
    done >"$RESULTS"
    printf "%-15s %-9s %10s %8s %8s %8s %8s %8s\n" screen variant "Mi/frame" jit mesa game sfml other
    sort "$RESULTS"
    echo "callgrind files: $WORK"
    exit 0
fi

awk '
    function median(list,    n, a, i, j, x) {
        n = split(list, a, " ")
        for (i = 2; i <= n; i++) { x = a[i] + 0; j = i - 1; while (j >= 1 && a[j] + 0 > x) { a[j + 1] = a[j]; j-- } a[j + 1] = x }
        return a[int((n + 1) / 2)]
    }
    { key = $2 " " $1; if (!(key in cpu)) order[count++] = key; cpu[key] = cpu[key] " " $3; draws[key] = draws[key] " " $4 }
    END {
        printf "%-15s %-9s %14s %7s\n", "screen", "variant", "cpu ms/frame", "draws"
        for (i = 0; i < count; i++) { split(order[i], k, " "); printf "%-15s %-9s %14.2f %7.1f\n", k[1], k[2], median(cpu[order[i]]), median(draws[order[i]]) }
    }' "$RESULTS" | { read -r header; echo "$header"; sort; }

if [ "$PROFILE" = 1 ]; then
    echo
    echo "where the time goes (share of the samples, first round):"
    for data in "$WORK"/*-1-*.perf; do
        [ -e "$data" ] || continue
        echo "$(basename "$data" .perf):"
        perf report -i "$data" --sort dso --stdio 2>/dev/null | awk '/^ +[0-9.]+%/ && $1 + 0 >= 1 { printf "    %s\n", $0 }'
    done
fi
echo "raw figures: $RESULTS"
