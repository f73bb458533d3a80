#!/usr/bin/env bash
# CPU of the game's window while a player aims and shoots, and the window's resident memory: a level
# (20 unless given) in a window under Xvfb with sound off, the mouse driven by xdotool — held down and
# swept across the board for a while, then released to fire, again and again — while the kernel's own
# accounting (/proc/PID/stat user + system time) is read over the measured interval. Resident memory
# (VmRSS of /proc/PID/status) is read at the end of each run's warm-up, before the first shot.
#
#   scripts/play_cpu.sh [--runs N] [--seconds S] [--warmup W] [--level L] [--display :N] [--binary PATH]...
#
# Defaults: 3 runs of 12 s after 8 s of warm-up (the loading screen and the level's entrance),
# build/ci/bin/glimmer, level 20. Several --binary options are measured side by side, alternating run
# by run; the median of the runs is printed for each. With no --display an Xvfb server is started on
# :84 (and stopped again) unless one already answers there. Each run gets a fresh data directory.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3 seconds=12 warmup=8 level=20 display="" binaries=()
while (($#)); do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --warmup) warmup="$2"; shift 2 ;;
        --level) level="$2"; shift 2 ;;
        --display) display="$2"; shift 2 ;;
        --binary) binaries+=("$2"); shift 2 ;;
        -h|--help) sed -n 2,13p "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "play_cpu.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    esac
done
((${#binaries[@]})) || binaries=(build/ci/bin/glimmer)
for b in "${binaries[@]}"; do
    [[ -x "$b" ]] || { echo "play_cpu.sh: no executable '$b' (build first)" >&2; exit 2; }
done
command -v xdotool >/dev/null || { echo "play_cpu.sh: xdotool is not installed (apt-get install xdotool)" >&2; exit 2; }

source scripts/window_measure.sh
ensure_display play_cpu.sh 84
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# Aims and fires until `seconds` have passed: each shot is the finger held for about 1.2 s while it
# sweeps over the upper board, then released.
play() {  # window id
    local end=$((SECONDS + seconds)) x
    while ((SECONDS < end)); do
        DISPLAY="$display" xdotool mousemove --window "$1" 270 560 mousedown 1
        for x in 150 200 250 300 350 400 350 300 250 200 150 200; do
            DISPLAY="$display" xdotool mousemove --window "$1" "$x" 500
            sleep 0.1
        done
        DISPLAY="$display" xdotool mouseup 1
        sleep 0.4
    done
}

measure() {  # binary -> "cpu-percent rss-mb"
    local data pid window t0 t1 rss
    data=$(mktemp -d)
    DISPLAY="$display" SDL_AUDIODRIVER=dummy "$1" --assets assets --data-dir "$data" --level "$level" \
        >/dev/null 2>&1 &
    pid=$!
    sleep "$warmup"
    if ! kill -0 "$pid" 2>/dev/null; then echo "play_cpu.sh: '$1' ended before the measurement" >&2; exit 1; fi
    window=$(DISPLAY="$display" xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -1)
    [[ -n "$window" ]] || { echo "play_cpu.sh: no window of '$1' found" >&2; kill "$pid"; exit 1; }
    rss=$(rss_mb "$pid")
    t0=$(cpu_ticks "$pid")
    play "$window"
    t1=$(cpu_ticks "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$data"
    awk -v a="$t0" -v b="$t1" -v hz="$ticks_per_second" -v s="$seconds" -v m="$rss" \
        'BEGIN { printf "%.1f %s\n", (b - a) * 100 / hz / s, m }'
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A cpu mem
for ((r = 1; r <= runs; ++r)); do
    for b in "${binaries[@]}"; do
        read -r c m < <(measure "$b")
        cpu[$b]+="$c "
        mem[$b]+="$m "
        echo "run $r  $b  $c % while playing, $m MB resident" >&2
    done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for b in "${binaries[@]}"; do
    echo "$b: level $level: CPU while playing median $(median "${cpu[$b]}") % of a core over ${runs} runs of ${seconds} s" \
         "(runs: ${cpu[$b]% }); resident memory median $(median "${mem[$b]}") MB (runs: ${mem[$b]% })"
done
