# Shared by the scripts that measure the game's window (sourced, not run): an Xvfb server when no
# display is given, and the kernel's accounting of a process's CPU time.

# Sets `display` to :$2 and starts Xvfb there (stopped at exit) unless `display` is set already or a
# server answers there; $1 names the calling script in its messages.
ensure_display() {
    xvfb_pid=""
    trap '[[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
    [[ -n "$display" ]] && return 0
    display=:$2
    xdpyinfo -display "$display" >/dev/null 2>&1 && return 0
    command -v Xvfb >/dev/null || { echo "$1: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }
    Xvfb "$display" -screen 0 720x1100x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
}

ticks_per_second=$(getconf CLK_TCK)
# utime + stime, fields 14 and 15 of /proc/PID/stat (the name in field 2 may hold spaces: cut after ')').
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
