#!/usr/bin/env python3
"""Runs the sprite scene through the engine (bench_sprites) and its peers (SDL2's renderer,
Allegro 5 held drawing, LOVE 11), interleaved, and prints median frame times, the ratio of the
engine to the best peer, and optionally the largest count each holds within a 60 Hz frame.

  python3 bench/peers/run_peers.py [--build build] [--reps 5] [--cpus 0,1] [--threads 2]
                                   [--filter linear|nearest|both] [--hold] [--xvfb]

Each run is pinned to --cpus with Mesa's software rasteriser on --threads threads and vsync off.
Drivers that are not built or installed are left out. Needs a display: DISPLAY, or --xvfb to
start a private Xvfb.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = [(1000, 32), (2000, 32), (10000, 32), (30000, 32), (10000, 2), (50000, 2)]
BUDGET_MS = 1000.0 / 60


def drivers(build):
    found = {}
    ours = os.path.join(build, "bench", "engine", "bench_sprites")
    if os.path.exists(ours):
        found["engine"] = [ours]
    sdl = os.path.join(build, "bench", "peers", "peer_sdl_renderer")
    if os.path.exists(sdl):
        found["sdl2_renderer"] = [sdl]
    allegro = os.path.join(build, "bench", "peers", "peer_allegro_held")
    if os.path.exists(allegro):
        found["allegro5_held"] = [allegro]
    if shutil.which("love"):
        found["love11"] = ["love", os.path.join(HERE, "love")]
    return found


def run(cmd, count, size, nearest, opts):
    args = list(cmd) + ["--count", str(count), "--size", str(size), "--frames", str(opts.frames),
                        "--warmup", str(opts.warmup)]
    if nearest:
        args.append("--nearest")
    if opts.cpus and shutil.which("taskset"):
        args = ["taskset", "-c", opts.cpus] + args
    env = dict(os.environ, LP_NUM_THREADS=str(opts.threads), vblank_mode="0", SDL_AUDIODRIVER="dummy")
    try:
        out = subprocess.run(args, env=env, capture_output=True, text=True, timeout=300)
    except subprocess.TimeoutExpired:
        return None
    lines = [l for l in out.stdout.splitlines() if l.strip()]
    if out.returncode != 0 or not lines or not lines[-1].startswith("median_frame_ms"):
        sys.stderr.write("%s failed (%d): %s\n" % (" ".join(args), out.returncode, out.stderr.strip()[-400:]))
        return None
    return float(lines[-1].split()[1])


def table(found, opts, nearest):
    names = list(found)
    times = {(n, c): [] for n in names for c in CASES}
    for rep in range(opts.reps):
        for case in CASES:
            # Rotate the order each repetition so no driver always runs first.
            order = names[rep % len(names):] + names[:rep % len(names)]
            for n in order:
                t = run(found[n], case[0], case[1], nearest, opts)
                if t is not None:
                    times[(n, case)].append(t)
    print("\n%s filtering, median frame ms over %d runs (ratio = engine / best peer)" %
          ("nearest" if nearest else "linear", opts.reps))
    head = "%-14s" % "sprites" + "".join("%15s" % n for n in names) + "%10s" % "ratio"
    print(head)
    for case in CASES:
        med = {n: statistics.median(times[(n, case)]) for n in names if times[(n, case)]}
        peers = [v for n, v in med.items() if n != "engine"]
        ratio = ("%10.2f" % (med["engine"] / min(peers))) if "engine" in med and peers else "%10s" % "-"
        row = "%-14s" % ("%d x %dpx" % case) + "".join(
            "%15s" % ("%.2f" % med[n] if n in med else "-") for n in names) + ratio
        print(row)
    sys.stdout.flush()


def hold(found, opts, nearest):
    # The largest count of 32 px sprites whose median frame stays within 16.7 ms, by bisection
    # on each driver in turn (each probe the median of --reps runs).
    print("\nlargest count of 32 px sprites within %.1f ms (%s filtering)" %
          (BUDGET_MS, "nearest" if nearest else "linear"))
    for n, cmd in found.items():
        def fits(count):
            ts = [t for t in (run(cmd, count, 32, nearest, opts) for _ in range(opts.reps)) if t is not None]
            return bool(ts) and statistics.median(ts) <= BUDGET_MS
        lo, hi = 100, 400
        while fits(hi) and hi < 200000:
            lo, hi = hi, hi * 2
        while hi - lo > max(50, lo // 50):
            mid = (lo + hi) // 2
            if fits(mid):
                lo = mid
            else:
                hi = mid
        print("%-14s %6d" % (n, lo))
        sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--frames", type=int, default=200)
    ap.add_argument("--warmup", type=int, default=30)
    ap.add_argument("--cpus", default="0,1")
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--filter", choices=["linear", "nearest", "both"], default="both")
    ap.add_argument("--cases", help="counts and sizes to run, e.g. 2000x32,50000x2 (default: the six)")
    ap.add_argument("--only", help="drivers to run, e.g. engine,allegro5_held")
    ap.add_argument("--hold", action="store_true", help="also find the largest count within 16.7 ms")
    ap.add_argument("--xvfb", action="store_true", help="start a private Xvfb for the runs")
    opts = ap.parse_args()

    xvfb = None
    if opts.xvfb:
        if not shutil.which("Xvfb"):
            sys.exit("run_peers: no Xvfb (apt-get install xvfb)")
        display = ":%d" % (90 + os.getpid() % 100)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1400x1400x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        os.environ["DISPLAY"] = display
    if not os.environ.get("DISPLAY"):
        sys.exit("run_peers: needs a display (DISPLAY, or --xvfb)")
    global CASES
    if opts.cases:
        CASES = [tuple(int(v) for v in c.split("x")) for c in opts.cases.split(",")]
    try:
        found = drivers(os.path.abspath(opts.build))
        if opts.only:
            found = {n: c for n, c in found.items() if n in opts.only.split(",")}
        if "engine" not in found:
            sys.exit("run_peers: build bench_sprites first")
        print("drivers: " + ", ".join(found) + "; cpus %s, %d rasteriser threads" % (opts.cpus, opts.threads))
        for nearest in ([False, True] if opts.filter == "both" else [opts.filter == "nearest"]):
            table(found, opts, nearest)
            if opts.hold:
                hold(found, opts, nearest)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
