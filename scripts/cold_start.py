#!/usr/bin/env python3
"""Cold start of the game in a window: seconds from the process start to its first interactive
frame, the median over several runs, and how long the window stood empty once shown.

Each run starts `glimmer` afresh (a new process, nothing of an earlier run in memory) and stamps
the lines it prints: "Scene N (...) loaded" and "First interactive frame (...)". Two kinds of start:

  returning   a data folder where levels beyond 1 are unlocked: loading, then the map
  first       a fresh data folder: loading, then level 1 (its first frame, and the first frame
              that waits for a shot, after the level's own entrance)
  chooser     a returning start, whose map (the run's first visit) opens the highest unlocked
              level, 3, by itself half a second after its first interactive frame: the seconds from
              that frame to level 3's first shot awaited ("map to shot", wall clock) and the game's
              own figure from the transition screen covering the map ("covered to shot")

Needs a display: run it under Xvfb, e.g.
  Xvfb :85 -screen 0 720x1100x24 &
  DISPLAY=:85 SDL_AUDIODRIVER=dummy scripts/cold_start.py build/dev/bin/glimmer --runs 7
Options it does not know go to the game, e.g. --network online (the ads' interstitial is then
waited for too).
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SCENE = re.compile(r"Scene (\d+) \(([^)]*)\) loaded")
INTERACTIVE = re.compile(r"First interactive frame \(([^)]*)\)")
# The window is made hidden and shown with the first frame; the game says how long that frame took
# to reach the screen once the window was shown (what the player sees of an empty window).
SHOWN = re.compile(r"window shown with its first frame on screen (\d+) ms later")
READY = re.compile(r"Level ready for its first shot ([0-9.]+) s after the transition screen covered")
def one_run(glimmer, data_dir, extra, limit, choose=False):
    """Seconds from the start of the process to each line of interest (None when never seen).
    With `choose`, the run lasts until the level the map opens by itself awaits its first shot."""
    args = [glimmer, "--data-dir", data_dir, "--seconds", str(limit), "--log-level", "info"] + extra
    start = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seen = {}
    try:
        for line in proc.stderr:
            now = time.monotonic() - start
            m = SCENE.search(line)
            if m:
                seen.setdefault("scene " + m.group(1), now)
            m = SHOWN.search(line)
            if m:
                seen.setdefault("window shown", now)
                seen.setdefault("shown to first frame", int(m.group(1)) / 1000.0)
            m = INTERACTIVE.search(line)
            if m:
                seen["interactive"] = now
                if not choose:
                    break
                shown = time.monotonic()
            m = READY.search(line)
            if m and choose:
                seen["map to shot"] = time.monotonic() - shown
                seen["covered to shot"] = float(m.group(1))
                break
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return seen


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("glimmer", help="the game executable")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--kind", choices=["returning", "first", "chooser", "both", "all"], default="both")
    parser.add_argument("--limit", type=float, default=20, help="seconds a run may take")
    # Anything else is handed to the game (--network online, --ads off, ...).
    opts, opts.extra = parser.parse_known_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("cold_start: no DISPLAY: run it under Xvfb (see --help)")

    kinds = {"both": ["returning", "first"], "all": ["returning", "first", "chooser"]}.get(opts.kind, [opts.kind])
    folder = tempfile.mkdtemp(prefix="glimmer-cold-start-")
    try:
        for kind in kinds:
            marks = {}
            for run in range(opts.runs):
                data = os.path.join(folder, f"{kind}-{run}")
                shutil.rmtree(data, ignore_errors=True)
                if kind in ("returning", "chooser"):
                    # A player who has been here before: level 3 unlocked, a start counted.
                    one_run(opts.glimmer, data, ["--level", "3", "--seconds", "1.5"] + opts.extra, opts.limit)
                seen = one_run(opts.glimmer, data, opts.extra, opts.limit, choose=kind == "chooser")
                if kind in ("returning", "chooser") and "scene 1" not in seen:
                    sys.exit(f"cold_start: the returning start did not open the map: {seen}")
                for key, value in seen.items():
                    marks.setdefault(key, []).append(value)
                print(f"{kind} run {run + 1}: " + ", ".join(f"{k} {v:.3f} s" for k, v in sorted(seen.items())))
            for key in sorted(marks):
                values = marks[key]
                print(f"{kind}: {key}: median {statistics.median(values):.3f} s over {len(values)} runs "
                      f"(min {min(values):.3f}, max {max(values):.3f})")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
