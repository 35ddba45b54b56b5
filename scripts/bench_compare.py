#!/usr/bin/env python3
"""Each headless frame against its floor, measured side by side (run by scripts/bench --compare).

Time: every round runs each frame benchmark of bench_game_frame once (the order turns from round
to round, so a change in the machine's load falls on all of them alike), pinned to one core with
taskset; each run times game frames and their floor replays interleaved in one process and gives
the median of each. Printed: the median over rounds of the game's and the floor's medians, the
median ratio and its spread (lowest to highest round). The bot's 30 levels run once a round too
(game seconds per wall second on the same core).

Instructions: one run of each benchmark under callgrind for a fixed number of frames, counting
only inside the game's frame and inside the floor's replay (the two out-of-line functions the
benchmark names for it).

Environment: PAINTLINE_BENCH_ROUNDS (7), PAINTLINE_BENCH_CORE (the last core),
PAINTLINE_BENCH_CALLGRIND_FRAMES (300; 0 skips the instruction counts).
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "build/profile/bench/bench_game_frame")
APP = os.path.join(ROOT, "build/profile/app/paintline")

# (label, benchmark name, time target, instruction target)
FRAMES = [
    ("level 6 + bot", "BM_AutoplayLevelVsFloor/level:6", 1.3, 1.2),
    ("level 6 held", "BM_HeldLevelVsFloor/level:6", 1.5, None),
    ("level 30 + bot", "BM_AutoplayLevelVsFloor/level:30", 1.3, None),
    ("stress", "BM_StressFrameVsFloor", 1.1, None),
]
AUTOPLAY_TARGET = 300.0


def env_int(name, default):
    value = os.environ.get(name, "")
    if not value:
        return default
    try:
        return int(value)
    except ValueError:
        sys.exit(f"bench_compare: {name}={value!r} is not a whole number")


def run_frame(core, name, extra_env=None, wrapper=()):
    env = dict(os.environ)
    env.update(extra_env or {})
    cmd = ["taskset", "-c", str(core), *wrapper, BENCH,
           f"--benchmark_filter=^{re.escape(name)}(/iterations:[0-9]+)?/manual_time$",
           "--benchmark_format=json", "--benchmark_min_time=1"]
    out = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"bench_compare: {name} failed ({out.returncode}):\n{out.stderr[-2000:]}")
    doc = json.loads(out.stdout)
    runs = [b for b in doc["benchmarks"] if "error_occurred" not in b]
    if len(runs) != 1:
        sys.exit(f"bench_compare: {name}: expected one result, got {len(runs)}: {out.stdout[-2000:]}")
    return runs[0]


def run_autoplay(core):
    with tempfile.TemporaryDirectory(prefix="paintline-bench-") as data:
        out = subprocess.run(["taskset", "-c", str(core), APP, "--headless", "--autoplay",
                              "--levels", "30", "--seed", "1", "--data-dir", data,
                              "--log-level", "off"], capture_output=True, text=True)
    m = re.search(r"^autoplay .*ratio=([0-9.]+)", out.stdout, re.M)
    if out.returncode != 0 or not m:
        sys.exit(f"bench_compare: autoplay failed ({out.returncode}):\n{out.stderr[-2000:]}")
    return float(m.group(1))


def instructions(core, name, frames):
    """Instructions per game frame and per floor frame, from one callgrind run."""
    with tempfile.TemporaryDirectory(prefix="paintline-callgrind-") as tmp:
        outfile = os.path.join(tmp, "callgrind.out")
        result = run_frame(core, name, {"PAINTLINE_BENCH_FRAMES": str(frames)},
                           ("valgrind", "--tool=callgrind", f"--callgrind-out-file={outfile}",
                            "--toggle-collect=*TimedGameFrame*",
                            "--toggle-collect=*TimedFloorFrame*"))
        ann = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100",
                              outfile], capture_output=True, text=True, check=True).stdout
    totals = {"TimedGameFrame": 0, "TimedFloorFrame": 0}
    for line in ann.splitlines():
        m = re.match(r"\s*([0-9,]+)\s+(?:\([^)]*\)\s+)?(.*)$", line)
        if not m:
            continue
        for key in totals:
            # The outermost entry of each (the function itself, not what it calls).
            if re.search(rf"\b{key}\b", m.group(2)) and totals[key] == 0:
                totals[key] = int(m.group(1).replace(",", ""))
    game_frames = result.get("frames", 0.0)
    floor_frames = result.get("floor_frames", 0.0)
    if not game_frames or not floor_frames or not all(totals.values()):
        sys.exit(f"bench_compare: {name}: no instruction counts found ({totals})")
    return totals["TimedGameFrame"] / game_frames, totals["TimedFloorFrame"] / floor_frames


def load():
    try:
        return os.getloadavg()[0]
    except OSError:
        return float("nan")


def main():
    rounds = env_int("PAINTLINE_BENCH_ROUNDS", 7)
    core = env_int("PAINTLINE_BENCH_CORE", os.cpu_count() - 1)
    cg_frames = env_int("PAINTLINE_BENCH_CALLGRIND_FRAMES", 300)
    if rounds < 1:
        sys.exit("bench_compare: PAINTLINE_BENCH_ROUNDS must be at least 1")

    started = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    loads = [load()]
    samples = {label: [] for label, *_ in FRAMES}
    autoplay = []
    for r in range(rounds):
        order = FRAMES[r % len(FRAMES):] + FRAMES[:r % len(FRAMES)]
        for label, name, *_ in order:
            b = run_frame(core, name)
            samples[label].append((b["frame_median_us"], b["floor_median_us"], b["ratio"]))
        autoplay.append(run_autoplay(core))
        loads.append(load())
        print(f"round {r + 1}/{rounds} done (load {loads[-1]:.1f})", file=sys.stderr)

    counts = {}
    if cg_frames > 0:
        for label, name, *_ in FRAMES:
            counts[label] = instructions(core, name, cg_frames)

    uname = os.uname()
    print(f"scripts/bench --compare, {started}: {uname.machine} {os.cpu_count()} cores, "
          f"one core pinned ({core}), {rounds} interleaved rounds, load average "
          f"{min(loads):.1f}-{max(loads):.1f}")
    print(f"{'frame':<16} {'game us':>8} {'floor us':>9} {'ratio':>6} {'spread':>11} "
          f"{'target':>6} {'game Ir':>9} {'floor Ir':>9} {'Ir ratio':>8} {'target':>6}")
    failed = []
    for label, name, t_time, t_ir in FRAMES:
        s = samples[label]
        game = statistics.median(x[0] for x in s)
        floor = statistics.median(x[1] for x in s)
        ratios = [x[2] for x in s]
        ratio = statistics.median(ratios)
        line = (f"{label:<16} {game:8.1f} {floor:9.1f} {ratio:5.2f}x "
                f"{min(ratios):4.2f}-{max(ratios):4.2f}x {t_time:5.1f}x")
        if ratio > t_time:
            failed.append(f"{label} time {ratio:.2f}x > {t_time}x")
        if label in counts:
            gi, fi = counts[label]
            line += f" {gi / 1000:8.1f}k {fi / 1000:8.1f}k {gi / fi:7.2f}x"
            if t_ir is not None:
                line += f" {t_ir:5.1f}x"
                if gi / fi > t_ir:
                    failed.append(f"{label} instructions {gi / fi:.2f}x > {t_ir}x")
        print(line)
    ap = statistics.median(autoplay)
    print(f"autoplay 30 levels, seed 1: {ap:.0f}x real time (rounds {min(autoplay):.0f}-"
          f"{max(autoplay):.0f}x), target {AUTOPLAY_TARGET:.0f}x")
    if ap < AUTOPLAY_TARGET:
        failed.append(f"autoplay {ap:.0f}x < {AUTOPLAY_TARGET:.0f}x")
    print("targets met" if not failed else "targets missed: " + "; ".join(failed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
