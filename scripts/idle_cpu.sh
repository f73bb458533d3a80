#!/usr/bin/env bash
# Idle CPU of the game's window: the share of one core the process burns while a screen waits for the
# player (no input at all), read from the kernel's own accounting (/proc/PID/stat user + system time)
# over a measured interval after a warm-up. That is what a player's laptop pays while the game sits open.
#
#   scripts/idle_cpu.sh [--runs N] [--seconds S] [--warmup W] [--returning] [--display :N] [--binary PATH]...
#                       [-- GAME ARGS]
#
# Defaults: 5 runs of 8 s after 8 s of warm-up (a level's entrance, the loading screen, the board
# built and scrolled into view, takes about 5.5 s and is not idle), build/dev/bin/glimmer, game
# arguments `--level 1`. --returning: each data directory first gets a little progress (level 3
# opened headless, past the loading screen, which unlocks it) and the game gets no arguments unless
# given, so it opens the map, the other screen that waits for the player; without game arguments a
# run whose log does not show the map's first frame by the end of the warm-up fails.
# Several --binary options are measured side by side, alternating run by run, so a busy machine
# weighs on each of them alike; the median of the runs is printed for each. With no --display an
# Xvfb server is started on :83 (and stopped again) unless one already answers there. Sound is off
# (SDL's dummy audio driver); each run gets a fresh data directory so no progress is touched.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5 seconds=8 warmup=8 display="" returning=0 binaries=() game=()
while (($#)); do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --warmup) warmup="$2"; shift 2 ;;
        --display) display="$2"; shift 2 ;;
        --returning) returning=1; shift ;;
        --binary) binaries+=("$2"); shift 2 ;;
        --) shift; game=("$@"); break ;;
        -h|--help) sed -n 2,18p "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "idle_cpu.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    esac
done
((${#binaries[@]})) || binaries=(build/dev/bin/glimmer)
check_chooser=$((${#game[@]} == 0))
((${#game[@]} || returning)) || game=(--level 1)
for b in "${binaries[@]}"; do
    [[ -x "$b" ]] || { echo "idle_cpu.sh: no executable '$b' (build first)" >&2; exit 2; }
done

source scripts/window_measure.sh
ensure_display idle_cpu.sh 83

measure() {  # binary -> percent of one core
    local data pid t0 t1
    data=$(mktemp -d)
    # Three seconds of game time (the virtual clock: a moment of wall time) take the set-up run past
    # the loading screen into the level, which stores it as unlocked; a run stopped on the loading
    # screen stores nothing and the next start opens level 1 again.
    if ((returning)); then "$1" --backend headless --assets assets --data-dir "$data" --level 3 --seconds 3 >/dev/null 2>&1; fi
    DISPLAY="$display" SDL_AUDIODRIVER=dummy "$1" --assets assets --data-dir "$data" "${game[@]}" \
        >/dev/null 2>&1 &
    pid=$!
    sleep "$warmup"
    if ! kill -0 "$pid" 2>/dev/null; then echo "idle_cpu.sh: '$1' ended before the measurement" >&2; exit 1; fi
    if ((returning && check_chooser)) && ! grep -q "First interactive frame (map)" "$data/glimmer.log"; then
        kill "$pid" 2>/dev/null || true
        echo "idle_cpu.sh: '$1' did not open the map within the ${warmup} s warm-up (see $data/glimmer.log)" >&2
        exit 1
    fi
    t0=$(cpu_ticks "$pid")
    sleep "$seconds"
    t1=$(cpu_ticks "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$data"
    awk -v a="$t0" -v b="$t1" -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / s }'
}

declare -A results
for ((r = 1; r <= runs; ++r)); do
    for b in "${binaries[@]}"; do
        v=$(measure "$b")
        results[$b]+="$v "
        echo "run $r  $b  $v %" >&2
    done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for b in "${binaries[@]}"; do
    median=$(tr ' ' '\n' <<<"${results[$b]}" | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    echo "$b: idle CPU median ${median} % of a core over ${runs} runs of ${seconds} s (runs: ${results[$b]% })"
done
